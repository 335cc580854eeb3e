// nitscope's main against scripted machines: exact report and failure text, exit status, the
// platform calls made and the references released.

#include "fake/program_run.h"
#include "host/machines.h"
#include "report/whole_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdio_ext.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The host windows.h declares only a few HRESULTs, so the DXGI ones the cases need are spelled out
// here. SUCCEEDED tests for a value of zero or more, so 0x887A0001 as a 32-bit LONG is negative
// and fails, while 0x087A0001 and 1 are positive and succeed.
const HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001);
const HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004);
const HRESULT DXGI_STATUS_OCCLUDED = static_cast<HRESULT>(0x087A0001);
const HRESULT S_FALSE = 1;

// Each test scripts a fake machine, runs nitscope's main once against it, and then reads the trace
// the fake recorded: calls in order, stream writes and flushes, device requests and faults.
class walk : public ::testing::Test {
protected:
    // The machine must be installed before run_nitscope, which reads it. full_device makes the
    // report's writes fail, and file is the plain case.
    program_run run(const fake_machine& machine, stdout_destination destination = stdout_destination::file)
    {
        install_fake_machine(machine);
        return run_nitscope(destination);
    }

    // Runs after every test. Besides each test's own checks, it requires that every reference the
    // fake handed out came back and that the fake noted no fault, such as a fill handed a record
    // that was not zeroed.
    void TearDown() override
    {
        check_all_released();
        EXPECT_THAT(trace().faults, IsEmpty());
    }
};

// An output attached to the desktop whose mode search answers with mode_format. The name is what
// its Device Name line shows, and the outline tests match on it.
fake_output named_output(const char16_t* name, DXGI_FORMAT mode_format = DXGI_FORMAT_B8G8R8A8_UNORM)
{
    fake_output output;
    set_name(output.desc.DeviceName, name);
    output.desc.AttachedToDesktop = 1;
    output.mode_format = mode_format;
    return output;
}

// The outputs are moved in, and EnumOutputs on this adapter walks them in vector order.
fake_adapter named_adapter(const char16_t* name, std::vector<fake_output> outputs)
{
    fake_adapter adapter;
    set_name(adapter.desc.Description, name);
    adapter.outputs = std::move(outputs);
    return adapter;
}

// Two adapters with two outputs each.
fake_machine two_by_two()
{
    // A2's format differs from the others, so the outline proves that each output's Desktop mode
    // line comes from its own search.
    fake_machine machine;
    machine.adapters = {
        named_adapter(u"GPU A", {named_output(u"A1"), named_output(u"A2", DXGI_FORMAT_R16G16B16A16_FLOAT)}),
        named_adapter(u"GPU B", {named_output(u"B1"), named_output(u"B2")}),
    };
    return machine;
}

// The header, name and desktop-mode lines of a report, in order.
std::vector<std::string> outline(const std::string& report)
{
    // Splits on LF alone, so any CR stays at the end of a line. A line is kept only if it starts
    // with one of the labels, so Device ID, LUID and other detail lines drop out.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < report.size()) {
        const size_t end = report.find('\n', start);
        // When no LF is left, end is npos and substr clamps the count, so the last unterminated
        // line is taken whole.
        const std::string line = report.substr(start, end - start);
        for (const char* label : {"Adapter ", "    Output ", "  Device Name: ", "      Device Name: ",
                                  "      Desktop mode: "}) {
            // rfind with position 0 is a prefix test. "  Device Name: " cannot match an output's "
            // Device Name: ", because the third character differs.
            if (line.rfind(label, 0) == 0) {
                lines.push_back(line);
                break;
            }
        }
        start = end == std::string::npos ? report.size() : end + 1;
    }
    return lines;
}

// Pins the full call order: each output reference is released before its IDXGIOutput6, the adapter
// before its device, and the factory last, before the console window is asked for.
TEST_F(walk, one_adapter_one_output_prints_the_whole_report)
{
    const program_run result = run(example_machine());
    EXPECT_EQ(result.out, example_report());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(trace().calls,
                ElementsAre("CreateDXGIFactory1 IID_IDXGIFactory5",
                            "factory.EnumAdapters1 0",
                            "adapter 0.GetDesc1",
                            "D3D11CreateDevice adapter 0",
                            "adapter 0.EnumOutputs 0",
                            "output 0.0.QueryInterface IID_IDXGIOutput6",
                            "output6 0.0.GetDesc1",
                            "output6 0.0.FindClosestMatchingMode1 device 0",
                            "output 0.0.Release",
                            "output6 0.0.Release",
                            "adapter 0.EnumOutputs 1",
                            "adapter 0.Release",
                            "device 0.Release",
                            "factory.EnumAdapters1 1",
                            "factory.Release",
                            "GetConsoleWindow"));
}

// Cuts the expected report where the output header and the Desktop mode line begin, which gives
// three pieces. The trace must show exactly those three writes, and exactly those three flushes.
TEST_F(walk, each_report_piece_leaves_in_one_write)
{
    const program_run result = run(example_machine());
    const std::string report = example_report();
    const size_t output_at = report.find("    Output 0:");
    const size_t mode_at = report.find("      Desktop mode:");
    const std::vector<std::string> pieces = {report.substr(0, output_at),
                                             report.substr(output_at, mode_at - output_at), report.substr(mode_at)};
    // Each handed to the stream in one call, and flushed before the next one.
    EXPECT_EQ(trace().stdout_writes, pieces);
    EXPECT_EQ(flushed_texts(), pieces);
    EXPECT_EQ(result.out, report);
}

// __fbufsize and __flbf are glibc's stdio_ext queries. Each stream must end the run with a buffer
// of whole_write_size and not be line buffered.
TEST_F(walk, both_streams_are_fully_buffered_for_the_run)
{
    // msvcrt.dll gives a console stream no buffer; a full one makes each flush a whole write.
    run(example_machine());
    for (FILE* stream : {stdout, stderr}) {
        EXPECT_EQ(__fbufsize(stream), whole_write_size);
        EXPECT_EQ(__flbf(stream), 0);
    }
}

// Exactly one device request for the single adapter. No driver type, software module, flags or
// feature levels are given, and only the device slot is passed, not the feature level or immediate
// context ones.
TEST_F(walk, device_is_asked_for_on_the_adapter_with_no_extras)
{
    run(example_machine());
    ASSERT_EQ(trace().device_requests.size(), 1u);
    const device_request& request = trace().device_requests[0];
    EXPECT_EQ(request.adapter, "adapter 0");
    EXPECT_EQ(request.driver_type, D3D_DRIVER_TYPE_UNKNOWN);
    EXPECT_EQ(request.software, nullptr);
    EXPECT_EQ(request.flags, 0u);
    EXPECT_EQ(request.feature_levels, nullptr);
    EXPECT_EQ(request.feature_level_count, 0u);
    EXPECT_EQ(request.sdk_version, 7u);
    EXPECT_TRUE(request.device_slot_given);
    EXPECT_FALSE(request.chosen_feature_level_given);
    EXPECT_FALSE(request.immediate_context_given);
}

// The adapters' devices are numbered from the fake's creation order, so device 1 on adapter 1's
// outputs shows that a fresh device is made per adapter. The releases show each adapter and its
// device freed before the next adapter is enumerated.
TEST_F(walk, two_adapters_with_two_outputs_each_in_order)
{
    const program_run result = run(two_by_two());
    EXPECT_THAT(outline(result.out),
                ElementsAre("Adapter 0:", "  Device Name: GPU A",
                            "    Output 0:", "      Device Name: A1",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)",
                            "    Output 1:", "      Device Name: A2",
                            "      Desktop mode: DXGI_FORMAT_R16G16B16A16_FLOAT (10)",
                            "Adapter 1:", "  Device Name: GPU B",
                            "    Output 0:", "      Device Name: B1",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)",
                            "    Output 1:", "      Device Name: B2",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // A new device for every adapter, and each output's search is given its own adapter's.
    EXPECT_THAT(calls_containing("FindClosestMatchingMode1"),
                ElementsAre("output6 0.0.FindClosestMatchingMode1 device 0",
                            "output6 0.1.FindClosestMatchingMode1 device 0",
                            "output6 1.0.FindClosestMatchingMode1 device 1",
                            "output6 1.1.FindClosestMatchingMode1 device 1"));
    EXPECT_THAT(calls_containing(".Release"),
                ElementsAre("output 0.0.Release", "output6 0.0.Release",
                            "output 0.1.Release", "output6 0.1.Release",
                            "adapter 0.Release", "device 0.Release",
                            "output 1.0.Release", "output6 1.0.Release",
                            "output 1.1.Release", "output6 1.1.Release",
                            "adapter 1.Release", "device 1.Release",
                            "factory.Release"));
}

// EnumAdapters1 0 already reports the end, so no adapter line is written. The run still succeeds
// and still releases the factory.
TEST_F(walk, no_adapters_writes_nothing_and_succeeds)
{
    const program_run result = run(fake_machine{});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(trace().calls, ElementsAre("CreateDXGIFactory1 IID_IDXGIFactory5", "factory.EnumAdapters1 0",
                                           "factory.Release", "GetConsoleWindow"));
}

// An empty outputs vector makes EnumOutputs 0 report the end at once. Adapter 0 keeps its two
// lines and the walk moves on to adapter 1.
TEST_F(walk, an_adapter_without_outputs_is_listed_and_the_walk_goes_on)
{
    fake_machine machine;
    machine.adapters = {named_adapter(u"Render only", {}), named_adapter(u"GPU", {named_output(u"D1")})};
    const program_run result = run(machine);
    EXPECT_THAT(outline(result.out),
                ElementsAre("Adapter 0:", "  Device Name: Render only", "Adapter 1:", "  Device Name: GPU",
                            "    Output 0:", "      Device Name: D1",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)"));
    EXPECT_EQ(result.status, 0);
}

// With device creation failing on adapter 0, its outputs still print name lines, but there is no
// mode search and no Desktop mode line. The status stays 0.
TEST_F(walk, an_adapter_without_a_device_has_no_desktop_mode_lines)
{
    fake_machine machine = two_by_two();
    // Only adapter 0's device fails, so adapter 1's outputs must still get their searches, with
    // device 1.
    machine.adapters[0].device_fails = true;
    const program_run result = run(machine);
    EXPECT_THAT(outline(result.out),
                ElementsAre("Adapter 0:", "  Device Name: GPU A",
                            "    Output 0:", "      Device Name: A1",
                            "    Output 1:", "      Device Name: A2",
                            "Adapter 1:", "  Device Name: GPU B",
                            "    Output 0:", "      Device Name: B1",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)",
                            "    Output 1:", "      Device Name: B2",
                            "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)"));
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(calls_containing("FindClosestMatchingMode1"),
                ElementsAre("output6 1.0.FindClosestMatchingMode1 device 1",
                            "output6 1.1.FindClosestMatchingMode1 device 1"));
}

// When the fake's GetDesc1 and mode search leave their records untouched, the report can only show
// zeros if main zeroed each record first. Every field prints as zero, and the format prints as
// DXGI_FORMAT_UNKNOWN (0).
TEST_F(walk, fills_that_do_nothing_show_as_zeros)
{
    fake_output output = named_output(u"ignored");
    output.fills_desc = false;
    output.mode_search_writes = false;
    fake_adapter adapter = named_adapter(u"ignored", {output, output});
    adapter.fills_desc = false;
    fake_machine machine;
    machine.adapters = {adapter, adapter};
    const program_run result = run(machine);

    const std::string zero_output = std::string(zero_output_fields()) + "      Desktop mode: DXGI_FORMAT_UNKNOWN (0)\n";
    std::string expected;
    // Two identical adapters, each with two identical outputs, so the expected text is one block
    // repeated with indexes 0 and 1.
    for (const char* index : {"0", "1"}) {
        expected += std::string("Adapter ") + index + ":\n"
                    "  Device Name: \n"
                    "  Device ID: 0000:0000 (rev 00)\n"
                    "  Subsystem ID: 0000:0000\n"
                    "  LUID: 0000000000000000\n"
                    "    Output 0:\n" + zero_output + "    Output 1:\n" + zero_output;
    }
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
}

TEST_F(walk, records_reused_between_items_are_cleared_before_each_fill)
{
    // Each record is dirty from the item before; the fake notes any fill or search that is
    // handed a record that is not all zero bytes (checked in TearDown).
    const program_run result = run(two_by_two());
    EXPECT_EQ(result.status, 0);
    // 6 GetDesc1 calls are 2 adapters plus 4 outputs, and 4 mode searches are one per output. Each
    // fill was checked for a zeroed record when it was made.
    EXPECT_EQ(calls_containing("GetDesc1").size(), 6u);
    EXPECT_EQ(calls_containing("FindClosestMatchingMode1").size(), 4u);
}

// Every status set here is non-negative, so each counts as success and the report matches the
// plain example.
TEST_F(walk, success_statuses_other_than_zero_are_success)
{
    fake_machine machine = example_machine();
    machine.factory_status = S_FALSE;
    machine.adapters[0].enum_status = DXGI_STATUS_OCCLUDED;
    machine.adapters[0].outputs[0].enum_status = S_FALSE;
    machine.adapters[0].outputs[0].query_status = DXGI_STATUS_OCCLUDED;
    const program_run result = run(machine);
    EXPECT_EQ(result.out, example_report());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// One scripted failure. failure_line is the exact standard error text with its LF, and outline is
// the part of the report printed before the stop.
struct failure_case {
    const char* what;
    fake_machine machine;
    const char* failure_line;
    std::vector<std::string> outline;
    // The releases after the failing call: main's release of every slot it still holds, in
    // slot order.
    std::vector<std::string> finish_releases;
};

// Every case fails at a different step of the walk and so holds a different set of references when
// main stops.
std::vector<failure_case> failure_cases()
{
    std::vector<failure_case> cases;

    fake_machine no_factory = two_by_two();
    // The failure line prints the status as 0x and eight lowercase hex digits:
    // DXGI_ERROR_UNSUPPORTED 0x887A0004 becomes 0x887a0004. Nothing is held afterward, so no
    // releases are expected.
    no_factory.factory_status = DXGI_ERROR_UNSUPPORTED;
    cases.push_back({"factory creation", no_factory, "Failed to create DXGI factory: 0x887a0004\n", {}, {}});

    fake_machine second_adapter_fails = two_by_two();
    // Adapter 0 is fully reported and released before index 1 is asked for, so only the factory is
    // still held.
    second_adapter_fails.adapters[1].enum_status = E_FAIL;
    cases.push_back({"second adapter enumeration", second_adapter_fails, "Failed get adapter: 0x80004005\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1",
                      "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)", "    Output 1:",
                      "      Device Name: A2", "      Desktop mode: DXGI_FORMAT_R16G16B16A16_FLOAT (10)"},
                     {"factory.Release"}});

    fake_machine adapter_end_fails = two_by_two();
    adapter_end_fails.adapters.resize(1);
    // adapters_end_status replaces the end-of-list answer for the index past the last adapter. A
    // failing status there is treated as a failure, not as the end.
    adapter_end_fails.adapters_end_status = DXGI_ERROR_INVALID_CALL;
    cases.push_back({"adapter enumeration past the last adapter", adapter_end_fails,
                     "Failed get adapter: 0x887a0001\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1",
                      "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)", "    Output 1:",
                      "      Device Name: A2", "      Desktop mode: DXGI_FORMAT_R16G16B16A16_FLOAT (10)"},
                     {"factory.Release"}});

    fake_machine second_output_fails = two_by_two();
    // Adapter 0 and its device are still held when its second output fails. Output 0 was already
    // released.
    second_output_fails.adapters[0].outputs[1].enum_status = DXGI_ERROR_INVALID_CALL;
    cases.push_back({"second output enumeration", second_output_fails, "Failed get output: 0x887a0001\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1",
                      "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)"},
                     {"factory.Release", "adapter 0.Release", "device 0.Release"}});

    fake_machine output_end_fails = two_by_two();
    output_end_fails.adapters[1].outputs_end_status = E_FAIL;
    // With no device on adapter 1, only the factory and the adapter are left to release.
    output_end_fails.adapters[1].device_fails = true;
    cases.push_back({"output enumeration past the last output, no device", output_end_fails,
                     "Failed get output: 0x80004005\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1",
                      "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)", "    Output 1:",
                      "      Device Name: A2", "      Desktop mode: DXGI_FORMAT_R16G16B16A16_FLOAT (10)",
                      "Adapter 1:", "  Device Name: GPU B", "    Output 0:", "      Device Name: B1",
                      "    Output 1:", "      Device Name: B2"},
                     {"factory.Release", "adapter 1.Release"}});

    fake_machine no_output6 = two_by_two();
    // The query fails after EnumOutputs handed back output 0.1, so that output reference must also
    // be released. The appended third output checks that nothing after the failure is visited.
    no_output6.adapters[0].outputs[1].query_status = E_NOINTERFACE;
    no_output6.adapters[0].outputs.push_back(named_output(u"never visited"));
    cases.push_back({"IDXGIOutput6 query on the second output", no_output6,
                     "DXGI 1.6 not supported: 0x80004002\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1",
                      "      Desktop mode: DXGI_FORMAT_B8G8R8A8_UNORM (87)"},
                     {"factory.Release", "adapter 0.Release", "device 0.Release", "output 0.1.Release"}});

    // Copies the case above and also drops the device: Output 0 loses its Desktop mode line, and
    // device 0 leaves the release list.
    fake_machine no_output6_no_device = no_output6;
    no_output6_no_device.adapters[0].device_fails = true;
    cases.push_back({"IDXGIOutput6 query without a device", no_output6_no_device,
                     "DXGI 1.6 not supported: 0x80004002\n",
                     {"Adapter 0:", "  Device Name: GPU A", "    Output 0:", "      Device Name: A1"},
                     {"factory.Release", "adapter 0.Release", "output 0.1.Release"}});
    return cases;
}

// The releases made after the failing call: main's release of every slot it still holds, in
// slot order.
std::vector<std::string> releases_after_failing_call()
{
    // The failing call is taken to be the last one that is neither a Release nor GetConsoleWindow,
    // because main makes no other call after a failure.
    const std::vector<std::string>& calls = trace().calls;
    // If no call qualifies, failing_call stays 0. For factory creation, CreateDXGIFactory1 sits at
    // index 0 and nothing follows it but GetConsoleWindow.
    size_t failing_call = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].find(".Release") == std::string::npos && calls[i] != "GetConsoleWindow") {
            failing_call = i;
        }
    }
    std::vector<std::string> releases;
    for (size_t i = failing_call + 1; i < calls.size(); ++i) {
        if (calls[i].find(".Release") != std::string::npos) {
            releases.push_back(calls[i]);
        }
    }
    return releases;
}

TEST_F(walk, each_failure_writes_its_line_stops_and_releases_what_is_held)
{
    // Each case runs again in the same test, so the release and fault checks TearDown makes are
    // also made here after every run, not only after the last.
    for (const failure_case& c : failure_cases()) {
        SCOPED_TRACE(c.what);
        const program_run result = run(c.machine);
        EXPECT_EQ(result.err, c.failure_line);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(outline(result.out), c.outline);
        // The failure line leaves in one write, after every piece written before it.
        ASSERT_FALSE(trace().flushes.empty());
        EXPECT_TRUE(trace().flushes.back().to_stderr);
        // flushed_texts(true) is taken as standard error's flushes. Exactly one is expected,
        // carrying the whole line.
        EXPECT_THAT(flushed_texts(true), ElementsAre(c.failure_line));
        EXPECT_EQ(releases_after_failing_call(), c.finish_releases);
        EXPECT_THAT(calls_containing("never visited"), IsEmpty());
        EXPECT_EQ(trace().calls.back(), "GetConsoleWindow");
        check_all_released();
        EXPECT_THAT(trace().faults, IsEmpty());
    }
}

// A failure on output 0.1 stops both loops: there is no EnumOutputs 2 and no EnumAdapters1 1.
TEST_F(walk, a_failure_visits_nothing_after_it)
{
    fake_machine machine = two_by_two();
    machine.adapters[0].outputs[1].query_status = E_NOINTERFACE;
    run(machine);
    EXPECT_THAT(calls_containing("EnumOutputs"), ElementsAre("adapter 0.EnumOutputs 0", "adapter 0.EnumOutputs 1"));
    EXPECT_THAT(calls_containing("EnumAdapters1"), ElementsAre("factory.EnumAdapters1 0"));
}

// Each enumeration asks for one index past its last item, 2 here, and that not-found answer ends
// it with nothing on standard error.
TEST_F(walk, not_found_ends_an_enumeration_without_a_failure_line)
{
    fake_machine machine = two_by_two();
    const program_run result = run(machine);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(calls_containing("EnumOutputs"),
                ElementsAre("adapter 0.EnumOutputs 0", "adapter 0.EnumOutputs 1", "adapter 0.EnumOutputs 2",
                            "adapter 1.EnumOutputs 0", "adapter 1.EnumOutputs 1", "adapter 1.EnumOutputs 2"));
    EXPECT_THAT(calls_containing("EnumAdapters1"),
                ElementsAre("factory.EnumAdapters1 0", "factory.EnumAdapters1 1", "factory.EnumAdapters1 2"));
}

// On a device that refuses writes, the report fails only at the end. The line is written once, and
// the factory's release comes before it.
TEST_F(walk, a_report_that_cannot_be_written_fails_the_run)
{
    const program_run result = run(example_machine(), stdout_destination::full_device);
    EXPECT_EQ(result.err, "Failed to write report\n");
    EXPECT_THAT(flushed_texts(true), ElementsAre("Failed to write report\n"));
    EXPECT_EQ(result.status, 1);
    // The check comes after every release.
    EXPECT_EQ(calls_containing(".Release").back(), "factory.Release");
}

// The walk's own failure line is the only one; the failed report write adds no second line.
TEST_F(walk, a_walk_failure_and_a_write_failure_give_one_failure_line)
{
    fake_machine machine = two_by_two();
    machine.adapters[1].enum_status = E_FAIL;
    const program_run result = run(machine, stdout_destination::full_device);
    EXPECT_EQ(result.err, "Failed get adapter: 0x80004005\n");
    EXPECT_EQ(result.status, 1);
}

// An empty report needs no write, so a device that refuses writes gives no failure and the status
// stays 0.
TEST_F(walk, an_empty_report_on_a_full_device_is_no_failure)
{
    const program_run result = run(fake_machine{}, stdout_destination::full_device);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

} // namespace
