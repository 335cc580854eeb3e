// report_maker NAME: prints one report made by nitscope's own report text for the page's
// tests, so that no second writer of the report exists. Lines end in LF here (the host's text
// mode); the tests turn them into CR LF as Windows writes them.
//   hdr      two adapters: an HDR10 and an SDR display, and a render-only adapter
//   calibrated  the same machine after a restart and an HDR calibration: new LUIDs, and other
//            primaries, luminances and bits per colour on the HDR display
//   edges    values that give no figures: a flat triangle, a vertex off the diagram, nan, inf
//   markup   names that are markup
//   largest  the most the reader holds: 32 adapters, 128 outputs, names filling their fields
//   findings one output for each finding of the page's, named for its rule, and a clean HDR10
//            display with BT.2020's primaries, which has none
// report_maker broken DIR: writes each text of the reader's broken-report table to DIR/N.txt,
// as it stands (CR LF where it has them).

#include "report/report_text.h"

#include "host/broken_reports.h"
#include "host/records.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

void set_primaries(DXGI_OUTPUT_DESC1* desc, const float (&xy)[8])
{
    FLOAT* const points[] = {desc->RedPrimary, desc->GreenPrimary, desc->BluePrimary, desc->WhitePoint};
    for (int i = 0; i < 4; ++i) {
        points[i][0] = xy[2 * i];
        points[i][1] = xy[2 * i + 1];
    }
}

void set_luminances(DXGI_OUTPUT_DESC1* desc, float min, float max, float full_frame)
{
    desc->MinLuminance = min;
    desc->MaxLuminance = max;
    desc->MaxFullFrameLuminance = full_frame;
}

DXGI_OUTPUT_DESC1 hdr_output()
{
    DXGI_OUTPUT_DESC1 desc = example_output_desc();
    set_name(desc.DeviceName, u"\\\\.\\DISPLAY1");
    desc.DesktopCoordinates = {0, 0, 3840, 2160};
    set_primaries(&desc, {0.6796875f, 0.3193359f, 0.2656250f, 0.6904297f, 0.1503906f, 0.0595703f, 0.3134766f,
                          0.3291016f});
    set_luminances(&desc, 0.0005f, 1015.5f, 603.2f);
    return desc;
}

DXGI_OUTPUT_DESC1 sdr_output()
{
    DXGI_OUTPUT_DESC1 desc = example_output_desc();
    set_name(desc.DeviceName, u"\\\\.\\DISPLAY2");
    desc.DesktopCoordinates = {3840, 200, 5760, 1280};
    desc.BitsPerColor = 8;
    desc.ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709;
    set_primaries(&desc, {0.6523438f, 0.3339844f, 0.3007813f, 0.6210938f, 0.1523438f, 0.0546875f, 0.3134766f,
                          0.3291016f});
    set_luminances(&desc, 0.25f, 270.0f, 270.0f);
    return desc;
}

// `calibrated`: the machine after a restart (new LUIDs) and an HDR calibration of its first
// display.
void print_machine(bool calibrated)
{
    DXGI_ADAPTER_DESC1 gpu = example_adapter_desc();
    set_name(gpu.Description, u"Example GPU \u00e9\u2122");
    gpu.VendorId = 0x10de;
    gpu.DeviceId = 0x2684;
    if (calibrated) {
        gpu.AdapterLuid.LowPart = 0x1a2b3;
    }
    print_adapter_block(0, &gpu);
    DXGI_OUTPUT_DESC1 output = hdr_output();
    if (calibrated) {
        // What a calibration's profile reports it measured.
        set_primaries(&output, {0.6748047f, 0.3222656f, 0.2714844f, 0.6816406f, 0.1513672f, 0.0576172f, 0.3125f,
                                0.3291016f});
        set_luminances(&output, 0.0001f, 800.2f, 600.0f);
        output.BitsPerColor = 12;
    }
    print_output_block(0, &output);
    print_desktop_mode(DXGI_FORMAT_R10G10B10A2_UNORM);
    output = sdr_output();
    print_output_block(1, &output);
    print_desktop_mode(DXGI_FORMAT_B8G8R8A8_UNORM);

    DXGI_ADAPTER_DESC1 render_only = example_adapter_desc();
    set_name(render_only.Description, u"Microsoft Basic Render Driver");
    render_only.VendorId = 0x1414;
    render_only.DeviceId = 0x8c;
    render_only.SubSysId = 0;
    render_only.Revision = 0;
    render_only.AdapterLuid.LowPart = calibrated ? 0x1d1e2 : 0xd1e2;
    print_adapter_block(1, &render_only);
}

void print_hdr()
{
    print_machine(false);
}

void print_calibrated()
{
    print_machine(true);
}

float not_a_number()
{
    return nanf("");
}

void print_edges()
{
    DXGI_ADAPTER_DESC1 gpu = example_adapter_desc();
    print_adapter_block(0, &gpu);
    // Primaries on one line, a white point that is not a number, and luminances that are not
    // finite.
    DXGI_OUTPUT_DESC1 flat = example_output_desc();
    set_primaries(&flat, {0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, not_a_number(), not_a_number()});
    set_luminances(&flat, not_a_number(), HUGE_VALF, -HUGE_VALF);
    print_output_block(0, &flat);
    // A red primary beyond every real colour, and a minimum that nothing reported.
    DXGI_OUTPUT_DESC1 beyond = example_output_desc();
    set_primaries(&beyond, {1.2f, 0.3f, 0.3f, 0.6f, 0.15f, 0.06f, 0.3127f, 0.329f});
    set_luminances(&beyond, 0.0f, 500.0f, 0.0f);
    print_output_block(1, &beyond);
    // The green primary and the white point not reported, the rest as usual.
    DXGI_OUTPUT_DESC1 partial = example_output_desc();
    set_primaries(&partial, {0.64f, 0.33f, 0.0f, 0.0f, 0.15f, 0.06f, 0.0f, 0.0f});
    print_output_block(2, &partial);
}

void print_markup()
{
    DXGI_ADAPTER_DESC1 gpu = example_adapter_desc();
    set_name(gpu.Description, u"<img src=x onerror=alert(1)>");
    print_adapter_block(0, &gpu);
    DXGI_OUTPUT_DESC1 output = example_output_desc();
    set_name(output.DeviceName, u"<script>alert(2)</script>");
    print_output_block(0, &output);
}

void print_largest()
{
    DXGI_ADAPTER_DESC1 adapter = example_adapter_desc();
    for (WCHAR& unit : adapter.Description) {
        unit = u'\u20ac';
    }
    adapter.VendorId = adapter.DeviceId = adapter.SubSysId = adapter.Revision = 0xFFFFFFFFu;
    DXGI_OUTPUT_DESC1 output = hdr_output();
    for (WCHAR& unit : output.DeviceName) {
        unit = u'\u20ac';
    }
    for (int a = 0; a < 32; ++a) {
        print_adapter_block(a, &adapter);
        for (int o = 0; o < 4; ++o) {
            // Each output a little further out, so that no two diagrams are alike.
            output.RedPrimary[0] = 0.64f + 0.001f * static_cast<float>(4 * a + o);
            print_output_block(o, &output);
            print_desktop_mode(DXGI_FORMAT_R16G16B16A16_FLOAT);
        }
    }
}

// One output a finding: each a clean HDR10 display with BT.2020's primaries and D65, changed in
// the one way that its rule finds, and named for it.
void print_findings()
{
    DXGI_ADAPTER_DESC1 gpu = example_adapter_desc();
    set_name(gpu.Description, u"Findings GPU");
    print_adapter_block(0, &gpu);
    struct finding_output {
        const char16_t* name;
        void (*change)(DXGI_OUTPUT_DESC1*);
    };
    const finding_output outputs[] = {
        {u"clean", [](DXGI_OUTPUT_DESC1*) {}},
        {u"hdr-low-bit-depth", [](DXGI_OUTPUT_DESC1* d) { d->BitsPerColor = 8; }},
        {u"hdr-no-peak", [](DXGI_OUTPUT_DESC1* d) { set_luminances(d, 0.05f, 0.0f, 0.0f); }},
        {u"peak-beyond-pq", [](DXGI_OUTPUT_DESC1* d) { set_luminances(d, 0.05f, 10000.1f, 600.0f); }},
        {u"full-frame-above-peak", [](DXGI_OUTPUT_DESC1* d) { set_luminances(d, 0.05f, 400.0f, 600.0f); }},
        {u"negative-luminance", [](DXGI_OUTPUT_DESC1* d) { set_luminances(d, -0.5f, 1000.0f, 600.0f); }},
        {u"black-at-or-above-peak", [](DXGI_OUTPUT_DESC1* d) { set_luminances(d, 1000.0f, 1000.0f, 600.0f); }},
        {u"impossible-chromaticity", [](DXGI_OUTPUT_DESC1* d) { d->RedPrimary[0] = 0.75f; d->RedPrimary[1] = 0.26f; }},
        {u"white-outside-primaries", [](DXGI_OUTPUT_DESC1* d) { d->WhitePoint[0] = 0.15f; d->WhitePoint[1] = 0.7f; }},
        // 1: scRGB, linear with BT.709 primaries.
        {u"unexpected-colour-space", [](DXGI_OUTPUT_DESC1* d) { d->ColorSpace = static_cast<DXGI_COLOR_SPACE_TYPE>(1); }},
        {u"hdr-display-in-sdr", [](DXGI_OUTPUT_DESC1* d) { d->ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709; }},
        {u"no-colour-data", [](DXGI_OUTPUT_DESC1* d) { set_primaries(d, {0, 0, 0, 0, 0, 0, 0, 0}); }},
        {u"not-on-desktop", [](DXGI_OUTPUT_DESC1* d) { d->AttachedToDesktop = FALSE; }},
    };
    int index = 0;
    for (const finding_output& made : outputs) {
        DXGI_OUTPUT_DESC1 desc = example_output_desc();
        set_name(desc.DeviceName, made.name);
        set_primaries(&desc, {0.708f, 0.292f, 0.170f, 0.797f, 0.131f, 0.046f, 0.3127f, 0.329f});
        set_luminances(&desc, 0.05f, 1000.0f, 600.0f);
        made.change(&desc);
        print_output_block(index++, &desc);
    }
}

} // namespace

int write_broken_reports(const char* folder)
{
    const std::vector<broken_report> reports = broken_reports();
    for (size_t i = 0; i < reports.size(); ++i) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%02zu.txt", folder, i);
        FILE* file = fopen(path, "wb");
        if (file == nullptr || fwrite(reports[i].text.data(), 1, reports[i].text.size(), file) != reports[i].text.size()) {
            perror(path);
            return 1;
        }
        fclose(file);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "broken") == 0) {
        return write_broken_reports(argv[2]);
    }
    struct named_report {
        const char* name;
        void (*print)();
    };
    const named_report reports[] = {
        {"hdr", print_hdr},       {"calibrated", print_calibrated}, {"edges", print_edges},
        {"markup", print_markup}, {"largest", print_largest},       {"findings", print_findings}};
    for (const named_report& report : reports) {
        if (argc == 2 && strcmp(argv[1], report.name) == 0) {
            report.print();
            return 0;
        }
    }
    fputs("usage: report_maker hdr|calibrated|edges|markup|largest|findings, or report_maker broken DIR\n", stderr);
    return 2;
}
