// Prints report pieces for fixed records. Built for the host and for every Windows build; each
// must write the bytes of report_probe.expected (probe.fixture on the host,
// tools/check-windows-build on Windows and under Wine), so every build turns the same records
// into the same bytes (exponent digits, rounding, signs, 32-bit LONG handling, UTF-8 names).

#include "report/report_text.h"

#include "host/records.h"

#include <stdint.h>
#include <string.h>

namespace {

// IEEE 754 floats by their bits: exact on every compiler, where the C library's INFINITY and NAN
// are constant expressions that some compilers warn about as overflowing.
float float_from_bits(uint32_t bits)
{
    float value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void print_adapters()
{
    DXGI_ADAPTER_DESC1 desc = example_adapter_desc();
    set_name(desc.Description, u"Example Adapter \u00e9\u2122\U0001F600");
    print_adapter_block(0, &desc);

    desc.VendorId = 0x12345;
    desc.Revision = 0x1ff;
    desc.AdapterLuid.HighPart = -2;
    desc.AdapterLuid.LowPart = 0xffffffff;
    for (WCHAR& unit : desc.Description) {
        unit = static_cast<WCHAR>(u'x');
    }
    print_adapter_block(-1, &desc);
}

void print_outputs()
{
    const float luminances[][3] = {
        {0.05f, 600.0f, 400.0f},
        {0.0001f, 149.5f, 999999.0f},
        {0.00001f, 1000000.0f, 1234567.0f},
        {0.0000123f, 3.0e38f, -0.5f},
        {float_from_bits(0x7F800000u), float_from_bits(0xFF800000u), 1e-38f},
        {float_from_bits(0x7FC00000u), float_from_bits(0xFFC00000u), 0.0f},
    };
    // LONG is 32 bits on Windows and in the host build alike; C's long is not.
    const LONG min = INT32_MIN;
    const LONG max = INT32_MAX;
    const RECT rects[] = {{-800, 60, 0, 660}, {min, min, max, max}, {1920, -1080, 3840, 0}, {0, 0, 0, 0},
                          {max, 5, min, -5}, {0, 0, 3840, 2160}};
    int index = 0;
    for (const float (&nits)[3] : luminances) {
        DXGI_OUTPUT_DESC1 desc = example_output_desc();
        set_name(desc.DeviceName, u"\\\\.\\DISPLAY1");
        desc.DesktopCoordinates = rects[index];
        desc.AttachedToDesktop = index % 2;
        desc.ColorSpace = static_cast<DXGI_COLOR_SPACE_TYPE>(index == 3 ? 0xFFFFFFFFu : 12u + index * 3);
        desc.GreenPrimary[0] = 0.2995f;
        desc.GreenPrimary[1] = 0.6005f;
        desc.BluePrimary[1] = -0.0004f;
        desc.MinLuminance = nits[0];
        desc.MaxLuminance = nits[1];
        desc.MaxFullFrameLuminance = nits[2];
        print_output_block(index, &desc);
        ++index;
    }
    const unsigned formats[] = {0u, 2u, 10u, 24u, 28u, 29u, 87u, 89u, 91u, 0xFFFFFFFFu};
    for (unsigned format : formats) {
        print_desktop_mode(static_cast<DXGI_FORMAT>(format));
    }
}

} // namespace

int main()
{
    print_adapters();
    print_outputs();
    return 0;
}
