// nitscope_check's own DXGI walk, run against the fake platform as nitscope's walk is: it visits
// what nitscope visits and ends with the failure line nitscope ends with, records user32's view
// of each monitor, converts names as Windows does, and releases every reference it takes.

#include "checker/windows_platform_walk.h"

#include "fake/program_run.h"
#include "host/machines.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The view is owned on the heap and value-initialized by walk; faults is a copy of the fake
// platform's recorded faults taken after the walk, and every test here expects it empty.
struct walked {
    std::unique_ptr<platform_view> view;
    std::vector<std::string> faults;
};

// Installs the machine, walks it into a fresh view, then runs the release check before copying the
// trace's faults, so the copied list reflects the trace as it stands after that check.
walked walk(const fake_machine& machine)
{
    install_fake_machine(machine);
    // make_unique value-initializes the view, so every count and record starts at zero; the
    // mode-search test relies on this when a search writes nothing.
    walked result{std::make_unique<platform_view>(), {}};
    walk_platform(result.view.get());
    check_all_released();
    result.faults = trace().faults;
    return result;
}

// Every D3D11CreateDevice request with its arguments, and every mode search with its device.
std::vector<std::string> device_calls()
{
    std::vector<std::string> calls;
    // Each request becomes one string holding every argument and whether each out pointer was
    // given, so any difference between nitscope's call and the walk's call makes the comparison
    // fail.
    for (const device_request& r : trace().device_requests) {
        std::ostringstream request;
        request << "D3D11CreateDevice " << r.adapter << " driver " << r.driver_type << " software " << r.software
                << " flags " << r.flags << " levels " << r.feature_levels << " count " << r.feature_level_count
                << " sdk " << r.sdk_version << " slot " << r.device_slot_given << " chosen "
                << r.chosen_feature_level_given << " context " << r.immediate_context_given;
        calls.push_back(request.str());
    }
    // Mode searches are appended after all device requests, so the list is grouped by kind rather
    // than ordered by time; both runs are built the same way, which keeps the comparison fair.
    for (const std::string& call : calls_containing(".FindClosestMatchingMode1")) {
        calls.push_back(call);
    }
    return calls;
}

TEST(checker_walk, ends_with_the_failure_line_that_ends_nitscope_s_walk)
{
    struct failure_case {
        const char* what;
        void (*change)(fake_machine&);
        size_t adapters;
        size_t outputs;
    };
    // Each case changes the example machine at one point and gives the adapter and output counts
    // the walk should end with; for example, an output whose DXGI 1.6 query fails leaves 1 adapter
    // and 0 outputs, while a failing second adapter still leaves 1 and 1.
    const failure_case cases[] = {
        {"a walk that goes through", [](fake_machine&) {}, 1, 1},
        {"no factory", [](fake_machine& m) { m.factory_status = static_cast<HRESULT>(0x887A0004); }, 0, 0},
        {"a failing adapter",
         [](fake_machine& m) { m.adapters.push_back(m.adapters[0]); m.adapters[1].enum_status = E_FAIL; }, 1, 1},
        {"adapters that end in an error", [](fake_machine& m) { m.adapters_end_status = E_FAIL; }, 1, 1},
        {"a failing output",
         [](fake_machine& m) {
             // The copy becomes output 1, and its enumeration then fails, so the walk still ends
             // with one adapter and one output counted.
             m.adapters[0].outputs.push_back(m.adapters[0].outputs[0]);
             m.adapters[0].outputs[1].enum_status = static_cast<HRESULT>(0x887A0022);
         },
         1, 1},
        {"outputs that end in an error",
         [](fake_machine& m) { m.adapters[0].outputs_end_status = static_cast<HRESULT>(0x887A0001); }, 1, 1},
        {"an output without DXGI 1.6", [](fake_machine& m) { m.adapters[0].outputs[0].query_status = E_NOINTERFACE; },
         1, 0},
        {"no Direct3D device", [](fake_machine& m) { m.adapters[0].device_fails = true; }, 1, 1},
        {"a mode search that finds nothing",
         [](fake_machine& m) { m.adapters[0].outputs[0].mode_search_writes = false; }, 1, 1},
    };
    // Each case runs nitscope first and reads its device calls before the walk, because walk
    // reinstalls the machine and its own calls then land in the trace that device_calls reads.
    for (const failure_case& c : cases) {
        fake_machine machine = example_machine();
        c.change(machine);
        install_fake_machine(machine);
        const program_run run = run_nitscope();
        const std::vector<std::string> nitscope_devices = device_calls();
        const walked walked = walk(machine);
        const std::string line = walked.view->failure_line;
        // nitscope's stderr must be exactly the walk's failure line plus a newline, or empty when
        // the walk recorded no failure line, as in the case that goes through.
        EXPECT_EQ(line.empty() ? "" : line + "\n", run.err) << c.what;
        EXPECT_EQ(walked.view->adapter_count, c.adapters) << c.what;
        EXPECT_EQ(walked.view->output_count, c.outputs) << c.what;
        // None of these machines lists more adapters or outputs than the view holds, so problem
        // stays empty.
        EXPECT_STREQ(walked.view->problem, "") << c.what;
        EXPECT_EQ(walked.faults, std::vector<std::string>{}) << c.what;
        // The same device, made the same way, and the same mode searches with it.
        EXPECT_EQ(device_calls(), nitscope_devices) << c.what;
    }
}

TEST(checker_walk, records_every_field_of_the_descriptions)
{
    fake_machine machine = example_machine();
    DXGI_OUTPUT_DESC1& desc = machine.adapters[0].outputs[0].desc;
    desc.BitsPerColor = 10;
    desc.ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020;
    // Every chromaticity and luminance distinct, so that no two fields can stand for each other.
    FLOAT* const xy[4] = {desc.RedPrimary, desc.GreenPrimary, desc.BluePrimary, desc.WhitePoint};
    // Worked values: i = 0 gives (0.1, 0.15) for red, and i = 3 gives (0.4, 0.45) for the white
    // point.
    for (size_t i = 0; i < 4; ++i) {
        xy[i][0] = 0.1f + 0.1f * static_cast<float>(i);
        xy[i][1] = 0.15f + 0.1f * static_cast<float>(i);
    }
    desc.MinLuminance = 0.01f;
    desc.MaxLuminance = 1000.0f;
    desc.MaxFullFrameLuminance = 500.0f;
    // A low part with its top bit set and a negative high part check that the low half stays
    // unsigned and the high half keeps its sign.
    machine.adapters[0].desc.AdapterLuid = {0x89abcdefu, -7};
    const walked walked = walk(machine);
    ASSERT_EQ(walked.view->adapter_count, 1u);
    ASSERT_EQ(walked.view->output_count, 1u);
    const adapter_record& adapter = walked.view->adapters[0];
    EXPECT_STREQ(adapter.name, "Example Adapter");
    EXPECT_EQ(adapter.vendor_id, 0xabcu);
    EXPECT_EQ(adapter.device_id, 0x1fu);
    EXPECT_EQ(adapter.sub_sys_id, (0xDEu << 16) | 0xADu);
    EXPECT_EQ(adapter.revision, 0xa1u);
    EXPECT_EQ(adapter.luid_high, -7);
    EXPECT_EQ(adapter.luid_low, 0x89abcdefu);
    const output_record& output = walked.view->outputs[0];
    EXPECT_EQ(output.adapter, 0u);
    EXPECT_STREQ(output.name, "Example Output");
    // These coordinates are the ones example_output_desc sets; the walk copies them unchanged.
    EXPECT_EQ((std::vector<int32_t>{output.desktop.left, output.desktop.top, output.desktop.right,
                                    output.desktop.bottom}),
              (std::vector<int32_t>{-800, 60, 0, 660}));
    EXPECT_EQ(output.attached, 1);
    EXPECT_EQ(output.bits_per_color, 10u);
    // 12 is the number that example_report prints for this colour space.
    EXPECT_EQ(output.color_space, 12u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(output.chromaticities[i][0], xy[i][0]) << i;
        EXPECT_EQ(output.chromaticities[i][1], xy[i][1]) << i;
    }
    EXPECT_EQ(output.luminances[0], 0.01f);
    EXPECT_EQ(output.luminances[1], 1000.0f);
    EXPECT_EQ(output.luminances[2], 500.0f);
    EXPECT_TRUE(output.has_monitor);
}

TEST(checker_walk, records_the_device_and_each_desktop_mode_search)
{
    fake_machine machine = example_machine();
    machine.adapters[0].outputs.push_back(machine.adapters[0].outputs[0]);
    machine.adapters[0].outputs[1].mode_search_writes = false;
    // The copy is taken after adapter 0 gained its second output, so adapter 1 also has two
    // outputs, giving four in all.
    machine.adapters.push_back(machine.adapters[0]);
    // With no device on adapter 1, its outputs 2 and 3 get no mode search.
    machine.adapters[1].device_fails = true;
    const walked walked = walk(machine);
    ASSERT_EQ(walked.view->adapter_count, 2u);
    ASSERT_EQ(walked.view->output_count, 4u);
    const adapter_record* adapters = walked.view->adapters;
    EXPECT_TRUE(adapters[0].has_device);
    EXPECT_EQ(adapters[0].device_status, 0u);
    EXPECT_FALSE(adapters[1].has_device);
    EXPECT_EQ(adapters[1].device_status, static_cast<uint32_t>(E_FAIL));
    const output_record* outputs = walked.view->outputs;
    // 24 is the format the fake's search writes, which example_report prints as
    // DXGI_FORMAT_R10G10B10A2_UNORM (24).
    EXPECT_EQ(outputs[0].desktop_mode, 24u);
    EXPECT_EQ(outputs[0].mode_status, 0u);
    // The search wrote nothing: the zeroed record's format, and the search's own status.
    EXPECT_EQ(outputs[1].desktop_mode, 0u);
    EXPECT_EQ(outputs[1].mode_status, static_cast<uint32_t>(E_NOTIMPL));
    // No device, no search.
    EXPECT_EQ(outputs[2].desktop_mode, 0u);
    EXPECT_EQ(outputs[2].mode_status, 0u);
    // Exactly two searches are made, both with adapter 0's device; adapter 1 makes none.
    EXPECT_EQ(calls_containing(".FindClosestMatchingMode1"),
              (std::vector<std::string>{"output6 0.0.FindClosestMatchingMode1 device 0",
                                        "output6 0.1.FindClosestMatchingMode1 device 0"}));
    EXPECT_EQ(walked.faults, std::vector<std::string>{});
}

TEST(checker_walk, asks_user32_for_each_output_s_monitor)
{
    fake_machine machine = example_machine();
    machine.adapters[0].outputs.push_back(machine.adapters[0].outputs[0]);
    machine.adapters[0].outputs.push_back(machine.adapters[0].outputs[0]);
    // Output 1 gets a monitor rectangle different from its desktop coordinates, so the record must
    // come from user32 and not from DXGI.
    machine.adapters[0].outputs[1].monitor_rect = RECT{0, 0, 3840, 2160};
    machine.adapters[0].outputs[2].monitor_known = false;
    const walked walked = walk(machine);
    ASSERT_EQ(walked.view->output_count, 3u);
    const output_record* outputs = walked.view->outputs;
    EXPECT_TRUE(outputs[0].has_monitor);
    EXPECT_EQ(outputs[0].monitor.left, -800);
    EXPECT_EQ(outputs[0].monitor.bottom, 660);
    EXPECT_TRUE(outputs[1].has_monitor);
    EXPECT_EQ(outputs[1].monitor.right, 3840);
    EXPECT_EQ(outputs[1].monitor.bottom, 2160);
    EXPECT_FALSE(outputs[2].has_monitor);
    // GetMonitorInfoW is called once per output, including the one user32 does not know.
    EXPECT_EQ(calls_containing("GetMonitorInfoW of"),
              (std::vector<std::string>{"GetMonitorInfoW of output 0.0", "GetMonitorInfoW of output 0.1",
                                        "GetMonitorInfoW of output 0.2"}));
    EXPECT_EQ(walked.faults, std::vector<std::string>{});
}

TEST(checker_walk, converts_names_as_nitscope_prints_them)
{
    // Beyond the BMP, an unpaired surrogate (U+FFFD, as Windows gives it), and a name that
    // fills its field without a zero.
    fake_machine machine = example_machine();
    // set_name cuts to fit and adds the terminating zero; the expected text shows the lone 0xD800
    // unit coming out as U+FFFD.
    set_name(machine.adapters[0].desc.Description, u"\u00c9cran \U0001F5A5 \xD800x");
    // All 32 units are set, so the DeviceName field has no terminator and the conversion must stop
    // at the field's end.
    for (WCHAR& unit : machine.adapters[0].outputs[0].desc.DeviceName) {
        unit = u'\u00e9';
    }
    install_fake_machine(machine);
    const program_run run = run_nitscope();
    const walked walked = walk(machine);
    EXPECT_STREQ(walked.view->adapters[0].name, "\u00c9cran \U0001F5A5 \uFFFDx");
    std::string full_field;
    for (int i = 0; i < 32; ++i) {
        full_field += "\u00e9";
    }
    EXPECT_EQ(walked.view->outputs[0].name, full_field);
    // The walk's converted names must appear verbatim in nitscope's printed report, at the adapter
    // and output indentations.
    EXPECT_NE(run.out.find("  Device Name: " + std::string(walked.view->adapters[0].name) + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("      Device Name: " + std::string(walked.view->outputs[0].name) + "\n"),
              std::string::npos)
        << run.out;
}

TEST(checker_walk, says_so_when_dxgi_lists_more_than_it_holds)
{
    fake_machine adapters = example_machine();
    // Resizing with copies of adapter 0 gives one adapter more than the view holds; the walk keeps
    // max_report_adapters of them and sets problem.
    adapters.adapters.resize(max_report_adapters + 1, adapters.adapters[0]);
    const walked many_adapters = walk(adapters);
    EXPECT_STREQ(many_adapters.view->problem, "DXGI lists more than 32 adapters, more than the checker holds");
    EXPECT_EQ(many_adapters.view->adapter_count, max_report_adapters);
    EXPECT_EQ(many_adapters.faults, std::vector<std::string>{});

    fake_machine outputs = example_machine();
    // The same holds for outputs: one past max_report_outputs, cut back to the limit, with the
    // problem text naming 128.
    outputs.adapters[0].outputs.resize(max_report_outputs + 1, outputs.adapters[0].outputs[0]);
    const walked many_outputs = walk(outputs);
    EXPECT_STREQ(many_outputs.view->problem, "DXGI lists more than 128 outputs, more than the checker holds");
    EXPECT_EQ(many_outputs.view->output_count, max_report_outputs);
    EXPECT_EQ(many_outputs.faults, std::vector<std::string>{});
}

} // namespace
