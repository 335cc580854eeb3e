// The checker's own walk and its judgements, fed with nitscope's own report for fake machines:
// agreement with the platform records (the same machine seen by the checker's walk against the
// fake platform), and whole writes.

#include "checker/platform_agreement.h"
#include "checker/whole_messages.h"
#include "checker/windows_platform_walk.h"

#include "fake/program_run.h"
#include "host/machines.h"
#include "host/text_mode.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The checker's own walk of the same machine, against the fake platform: what it records on
// Windows. Every reference it took must be released, and every record zeroed before it is filled.
std::unique_ptr<platform_view> view_of(const fake_machine& machine)
{
    // The fake platform answers as this machine from here on, so the walk below sees it; a later
    // install replaces it.
    install_fake_machine(machine);
    auto view = std::make_unique<platform_view>();
    walk_platform(view.get());
    // Checked only after the walk has finished, since every reference the walk took must by then
    // have been released.
    check_all_released();
    // Any fault the fake platform traced during the walk fails the test; an empty list is what is
    // due.
    EXPECT_EQ(trace().faults, std::vector<std::string>{});
    return view;
}

// Three adapters: one with the example output, one with values at the edges of every format,
// and an all-zero one; the second has no Direct3D device, so no desktop-mode lines.
fake_machine varied_machine()
{
    // Adapter 0 stays the example adapter with its one example output, so the cases below that
    // name adapter 0 use the example values.
    fake_machine machine = example_machine();
    fake_adapter edges;
    edges.desc = example_adapter_desc();
    set_name(edges.desc.Description, u"Edges");
    // Wider than four hex digits, so the report prints the vendor as "12345" rather than cutting
    // it to four.
    edges.desc.VendorId = 0x12345;
    edges.desc.Revision = 0x1ff;
    edges.desc.SubSysId = 0xFFFF0001u;
    // With LowPart all ones, the LUID is printed as the 64-bit value fffffffeffffffff, high part
    // first.
    edges.desc.AdapterLuid.HighPart = -2;
    edges.desc.AdapterLuid.LowPart = 0xffffffffu;
    // Direct3D makes no device for this adapter, so the report has no desktop-mode line for either
    // of its outputs.
    edges.device_fails = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The second rectangle has LONG's minimum on the left and its right and bottom before its left
    // and top: width 7 - (-2147483648) wraps to -2147483641 in 32 bits, and height -5 - 5 is -10,
    // as the coordinates case below expects.
    const RECT rects[] = {{-2560, -1440, 0, 0}, {std::numeric_limits<LONG>::min(), 5, 7, -5}};
    // Each row is one output's minimum, maximum and full-frame luminance, in that order, taken by
    // index i below.
    const float luminances[][3] = {{1e-5f, 1234567.0f, inf}, {nan, -inf, 0.0001f}};
    for (size_t i = 0; i < 2; ++i) {
        fake_output output;
        output.desc = example_output_desc();
        set_name(output.desc.DeviceName, i == 0 ? u"\\\\.\\DISPLAY2" : u"\\\\.\\DISPLAY3");
        output.desc.DesktopCoordinates = rects[i];
        // All bits set, printed as the unsigned 4294967295; the second output gets 25.
        output.desc.ColorSpace = static_cast<DXGI_COLOR_SPACE_TYPE>(i == 0 ? 0xFFFFFFFFu : 25u);
        // Output 0 is attached with a nonzero value other than 1; output 1 is not attached and is
        // printed as FALSE.
        output.desc.AttachedToDesktop = i == 0 ? -1 : 0;
        // 0.0005 prints as 0.001 at three decimals, which the red primary case below starts from;
        // output 1 gets NaN, printed as "nan".
        output.desc.RedPrimary[0] = i == 0 ? 0.0005f : nan;
        output.desc.GreenPrimary[1] = i == 0 ? 0.9995f : -inf;
        output.desc.MinLuminance = luminances[i][0];
        output.desc.MaxLuminance = luminances[i][1];
        output.desc.MaxFullFrameLuminance = luminances[i][2];
        // The output is copied into the adapter, so the next pass starts from a fresh example
        // description.
        edges.outputs.push_back(output);
    }
    // The third adapter keeps the defaults of fake_adapter with one default output; its report
    // shows 0 bits per color and 0 minimum luminance.
    fake_adapter zeros;
    zeros.outputs.resize(1);
    zeros.outputs[0].mode_format = DXGI_FORMAT_UNKNOWN;
    // Order matters: adapters are 0 example, 1 edges, 2 zeros, and the view's outputs run flat
    // across them, so outputs[0] is adapter 0's, outputs[1] and [2] are adapter 1's and outputs[3]
    // is adapter 2's.
    machine.adapters.push_back(edges);
    machine.adapters.push_back(zeros);
    return machine;
}

// One run of nitscope as the checker sees it: both streams with CRLF line ends, the exit status,
// and the report read from the standard output.
struct judged_run {
    std::string out;
    std::string err;
    int status;
    std::unique_ptr<report_reading> report;
};

judged_run run_on(const fake_machine& machine)
{
    install_fake_machine(machine);
    const program_run run = run_nitscope();
    // with_crlf turns the run's line ends into CRLF, which is why the failure line below is
    // expected to end in "\r\n".
    judged_run judged{with_crlf(run.out), with_crlf(run.err), run.status, std::make_unique<report_reading>()};
    // The reading is made from judged.out, the copy kept in this struct; a report that cannot be
    // read fails the test with the reader's error.
    EXPECT_TRUE(read_report(judged.out.data(), judged.out.size(), judged.report.get())) << judged.report->error;
    return judged;
}

// The first difference found, or "" when the run agrees with the view.
std::string difference(const judged_run& run, const platform_view& view)
{
    // Starts empty so that an agreement, which writes nothing, comes back as "".
    char why[1024] = "";
    // The exit status goes to the checker as unsigned long, the type it is compared in.
    const bool agrees = run_matches_platform(*run.report, run.err.data(), run.err.size(),
                                             static_cast<unsigned long>(run.status), view, why, sizeof why);
    // The verdict and the message must agree: false exactly when a difference was written.
    EXPECT_EQ(agrees, why[0] == '\0') << why;
    return why;
}

TEST(platform_agreement, nitscope_agrees_with_the_records_it_printed)
{
    // The empty machine is included too; it gives no adapter blocks and a failure line on standard
    // error.
    for (const fake_machine& machine : {example_machine(), varied_machine(), fake_machine{}}) {
        const judged_run run = run_on(machine);
        // The view is walked again after the run, against the same installed machine, so both
        // sides see one machine.
        EXPECT_EQ(difference(run, *view_of(machine)), "") << run.out;
    }
}

// Each case changes one record of a correct view and expects the first difference to name the
// item, the field and both printed values.
TEST(platform_agreement, every_printed_value_is_held_against_its_record)
{
    const fake_machine machine = varied_machine();
    const judged_run run = run_on(machine);
    struct change_case {
        const char* difference;
        void (*change)(platform_view&);
    };
    // Worked examples: swapping the subsystem halves to 0x00AD00DE turns DXGI's "00ad:00de" into
    // "00de:00ad"; right = 1 with left -800 gives width 801; the last coordinates case keeps the
    // width -2147483641 and height -10 of the edge rectangle and changes only the left edge.
    // Adapter 1 output 0's maximum luminance, 1234567, prints as 1.23457e+06, so 1234580 differs
    // at the sixth digit. Cutting output_count from 4 to 3 leaves adapter 2 with no outputs in the
    // message shown.
    const change_case cases[] = {
        {"adapter 0 Device Name: report \"Example Adapter\", DXGI \"Example Adapter 2\"",
         [](platform_view& v) { snprintf(v.adapters[0].name, sizeof v.adapters[0].name, "Example Adapter 2"); }},
        {"adapter 0 Device ID: report 0abc:001f (rev a1), DXGI 0abd:001f (rev a1)",
         [](platform_view& v) { v.adapters[0].vendor_id = 0xabd; }},
        {"adapter 1 Device ID: report 12345:001f (rev 1ff), DXGI 12345:001e (rev 1ff)",
         [](platform_view& v) { v.adapters[1].device_id = 0x1e; }},
        {"adapter 0 Device ID: report 0abc:001f (rev a1), DXGI 0abc:001f (rev a2)",
         [](platform_view& v) { v.adapters[0].revision = 0xa2; }},
        {"adapter 0 Subsystem ID: report 00ad:00de, DXGI 00de:00ad",
         [](platform_view& v) { v.adapters[0].sub_sys_id = (0xADu << 16) | 0xDEu; }},
        {"adapter 1 LUID: report fffffffeffffffff, DXGI fffffffdffffffff",
         [](platform_view& v) { v.adapters[1].luid_high = -3; }},
        {"adapter 0 LUID: report 000000000000c2f1, DXGI 000000000000c2f2",
         [](platform_view& v) { v.adapters[0].luid_low = 0xc2f2; }},
        {"adapter 0 output 0 Device Name: report \"Example Output\", DXGI \"\"",
         [](platform_view& v) { v.outputs[0].name[0] = '\0'; }},
        {"adapter 0 output 0 Coordinates: report 800x600+60-800, DXGI 801x600+60-800",
         [](platform_view& v) { v.outputs[0].desktop.right = 1; }},
        {"adapter 1 output 1 Coordinates: report -2147483641x-10+5-2147483648, DXGI -2147483641x-10+5+2147483647",
         [](platform_view& v) { v.outputs[2].desktop = {2147483647, 5, 6, -5}; }},
        // What a DPI-unaware nitscope would show on a desktop at 150 %: DXGI's virtualized
        // rectangle, where user32 gives a per-monitor aware process the physical one.
        {"adapter 1 output 0 Coordinates: report 2560x1440-1440-2560, GetMonitorInfoW 3840x2160-2160-3840",
         [](platform_view& v) { v.outputs[1].monitor = {-3840, -2160, 0, 0}; }},
        {"adapter 0 output 0: GetMonitorInfoW failed for the output's monitor",
         [](platform_view& v) { v.outputs[0].has_monitor = false; }},
        {"adapter 1 output 1 Attached to desktop: report FALSE, DXGI 1",
         [](platform_view& v) { v.outputs[2].attached = 1; }},
        {"adapter 2 output 0 Bits-per-color: report 0, DXGI 8",
         [](platform_view& v) { v.outputs[3].bits_per_color = 8; }},
        {"adapter 1 output 0 Color space: report 4294967295, DXGI 2147483647",
         [](platform_view& v) { v.outputs[1].color_space = 0x7FFFFFFF; }},
        {"adapter 0 output 0 White point x: report 0.313, DXGI 0.31400001",
         [](platform_view& v) { v.outputs[0].chromaticities[3][0] = 0.314f; }},
        {"adapter 1 output 0 Red primary x: report 0.001, DXGI 0.00159999996",
         [](platform_view& v) { v.outputs[1].chromaticities[0][0] = 0.0016f; }},
        {"adapter 1 output 1 Red primary x: report nan, DXGI 0.638999999",
         [](platform_view& v) { v.outputs[2].chromaticities[0][0] = 0.639f; }},
        {"adapter 1 output 1 Green primary y: report -inf, DXGI inf",
         [](platform_view& v) { v.outputs[2].chromaticities[1][1] = std::numeric_limits<float>::infinity(); }},
        // A NaN from DXGI where the report prints a number, beside the reverse above; a NaN
        // with its sign set is "nan" all the same, whatever the C runtime writes for it.
        {"adapter 0 output 0 Blue primary y: report 0.060, DXGI nan",
         [](platform_view& v) { v.outputs[0].chromaticities[2][1] = -std::numeric_limits<float>::quiet_NaN(); }},
        {"adapter 0 output 0 Max luminance: report 600, DXGI nan",
         [](platform_view& v) { v.outputs[0].luminances[1] = -std::numeric_limits<float>::quiet_NaN(); }},
        {"adapter 1 output 1 Min luminance: report nan, DXGI 0.00100000005",
         [](platform_view& v) { v.outputs[2].luminances[0] = 0.001f; }},
        {"adapter 0 output 0 Max full-frame luminance: report 400, DXGI -inf",
         [](platform_view& v) { v.outputs[0].luminances[2] = -std::numeric_limits<float>::infinity(); }},
        {"adapter 0 output 0 Min luminance: report 0.05, DXGI 0.0500099994",
         [](platform_view& v) { v.outputs[0].luminances[0] = 0.05001f; }},
        {"adapter 1 output 0 Max luminance: report 1.23457e+06, DXGI 1234580",
         [](platform_view& v) { v.outputs[1].luminances[1] = 1234580.0f; }},
        {"adapter 1 output 0 Max full-frame luminance: report inf, DXGI 3.40282347e+38",
         [](platform_view& v) { v.outputs[1].luminances[2] = std::numeric_limits<float>::max(); }},
        {"adapter 2 output 0 Min luminance: report 0, DXGI 1.40129846e-45",
         [](platform_view& v) { v.outputs[3].luminances[0] = std::numeric_limits<float>::denorm_min(); }},
        {"3 adapter blocks, but DXGI's walk visits 4 adapters", [](platform_view& v) { v.adapter_count = 4; }},
        {"adapter 2: 1 output blocks, but DXGI's walk visits 0 outputs", [](platform_view& v) { v.output_count = 3; }},
        {"DXGI lists more than 32 adapters",
         [](platform_view& v) { snprintf(v.problem, sizeof v.problem, "DXGI lists more than 32 adapters"); }},
    };
    // A fresh view for each case, so the changes do not pile up; the one run is shared because the
    // cases change only the view.
    for (const change_case& c : cases) {
        std::unique_ptr<platform_view> view = view_of(machine);
        c.change(*view);
        EXPECT_EQ(difference(run, *view), c.difference);
    }
}

// Each change stays within the rounding of the printed text, so the checker must count it as
// agreeing.
TEST(platform_agreement, values_agree_to_the_precision_printed)
{
    const fake_machine machine = example_machine();
    const judged_run run = run_on(machine);
    struct close_case {
        const char* what;
        void (*change)(platform_view&);
    };
    const close_case cases[] = {
        // 0.3127 prints as 0.313; so does anything that rounds to it.
        {"white point x half a thousandth below",
         [](platform_view& v) { v.outputs[0].chromaticities[3][0] = 0.3125f; }},
        {"white point x just under 0.3135", [](platform_view& v) { v.outputs[0].chromaticities[3][0] = 0.31349f; }},
        {"max luminance at the sixth digit", [](platform_view& v) { v.outputs[0].luminances[1] = 600.0025f; }},
    };
    for (const close_case& c : cases) {
        std::unique_ptr<platform_view> view = view_of(machine);
        c.change(*view);
        EXPECT_EQ(difference(run, *view), "") << c.what;
    }
}

// A second copy of the output is added to adapter 0, and its enumeration returns the given code,
// so nitscope stops there and writes the failure line.
TEST(platform_agreement, the_end_of_the_walk_decides_standard_error_and_the_exit_status)
{
    fake_machine machine = example_machine();
    machine.adapters[0].outputs.push_back(machine.adapters[0].outputs[0]);
    machine.adapters[0].outputs[1].enum_status = static_cast<HRESULT>(0x887A0022);
    const judged_run failed = run_on(machine);
    // An ASSERT, since every step below depends on this exact failure line.
    ASSERT_EQ(failed.err, "Failed get output: 0x887a0022\r\n");
    // Back to one output, so the walked records match the one output block the failed run printed;
    // the failure line is then put into the view by hand.
    machine.adapters[0].outputs.resize(1);
    std::unique_ptr<platform_view> failed_view = view_of(machine);
    snprintf(failed_view->failure_line, sizeof failed_view->failure_line, "Failed get output: 0x887a0022");
    EXPECT_EQ(difference(failed, *failed_view), "");

    // The one-output machine runs through with empty standard error, against a view that expects
    // the failure line.
    const judged_run complete = run_on(machine);
    EXPECT_EQ(difference(complete, *failed_view),
              "standard error \"\", but DXGI's walk ends with \"Failed get output: 0x887a0022\"");
    // A fresh view that goes through, against the failed run's standard error.
    EXPECT_EQ(difference(failed, *view_of(machine)),
              "standard error \"Failed get output: 0x887a0022\r\n\", but DXGI's walk goes through");

    // Only the code in the expected line differs, and that is enough for a difference.
    snprintf(failed_view->failure_line, sizeof failed_view->failure_line, "Failed get output: 0x887a0021");
    EXPECT_EQ(difference(failed, *failed_view),
              "standard error \"Failed get output: 0x887a0022\r\n\", but DXGI's walk ends with "
              "\"Failed get output: 0x887a0021\"");

    // A run that printed everything but exited with 1, against a walk that goes through.
    judged_run wrong_status = run_on(machine);
    wrong_status.status = 1;
    EXPECT_EQ(difference(wrong_status, *view_of(machine)), "exit status 1, but 0 is due");
}

// The report without its desktop-mode lines from the `first`-th on.
judged_run without_desktop_modes(const judged_run& whole, size_t first)
{
    // The report is read again from the shortened text, since the pieces of the whole run's
    // reading hold offsets into the full text.
    judged_run run{whole.out, whole.err, whole.status, std::make_unique<report_reading>()};
    size_t at = 0;
    // Each match is one desktop-mode line; seen counts them whether they are kept or erased.
    for (size_t seen = 0; (at = run.out.find("      Desktop mode:", at)) != std::string::npos; ++seen) {
        if (seen >= first) {
            // The line is erased with its newline, so the next search starts at the same place, on
            // what followed it.
            run.out.erase(at, run.out.find('\n', at) + 1 - at);
        } else {
            // A kept line is stepped past so that the next search does not find it again.
            ++at;
        }
    }
    EXPECT_TRUE(read_report(run.out.data(), run.out.size(), run.report.get())) << run.report->error;
    return run;
}

// Each case keeps the first lines_kept desktop-mode lines of the run and changes the view, so
// either side can lack a line.
TEST(platform_agreement, a_desktop_mode_line_is_due_exactly_when_direct3d_made_a_device_with_the_format_found)
{
    fake_machine machine = example_machine();
    // Two outputs on one adapter with a device give two desktop-mode lines, so one can be dropped
    // and the other kept.
    machine.adapters[0].outputs.push_back(machine.adapters[0].outputs[0]);
    const judged_run run = run_on(machine);
    struct mode_case {
        const char* what;
        size_t lines_kept;
        void (*change)(platform_view&);
        const char* difference;
    };
    // One change used twice: with the lines kept the report shows a mode where no device was made,
    // and with none kept the run and the view agree.
    void (*const no_device)(platform_view&) = [](platform_view& v) {
        v.adapters[0].has_device = false;
        v.adapters[0].device_status = 0x887A0004u;
    };
    // Keeping 1 line drops output 1's line, and keeping 0 reports output 0 first, the first
    // missing line found.
    const mode_case cases[] = {
        {"as nitscope printed it", 2, [](platform_view&) {}, ""},
        {"a line left out", 1, [](platform_view&) {},
         "adapter 0 output 1 Desktop mode: report none, DXGI DXGI_FORMAT_R10G10B10A2_UNORM (24) (D3D11CreateDevice "
         "0x00000000, FindClosestMatchingMode1 0x00000000)"},
        {"every line left out", 0, [](platform_view&) {},
         "adapter 0 output 0 Desktop mode: report none, DXGI DXGI_FORMAT_R10G10B10A2_UNORM (24) (D3D11CreateDevice "
         "0x00000000, FindClosestMatchingMode1 0x00000000)"},
        {"another format", 2, [](platform_view& v) { v.outputs[1].desktop_mode = 87; },
         "adapter 0 output 1 Desktop mode: report DXGI_FORMAT_R10G10B10A2_UNORM (24), DXGI DXGI_FORMAT_B8G8R8A8_UNORM "
         "(87) (D3D11CreateDevice 0x00000000, FindClosestMatchingMode1 0x00000000)"},
        {"a search that found nothing", 2,
         [](platform_view& v) {
             // A search that found nothing records format 0 with its status, which the checker
             // prints as DXGI_FORMAT_UNKNOWN (0).
             v.outputs[0].desktop_mode = 0;
             v.outputs[0].mode_status = 0x80004001u;
         },
         "adapter 0 output 0 Desktop mode: report DXGI_FORMAT_R10G10B10A2_UNORM (24), DXGI DXGI_FORMAT_UNKNOWN (0) "
         "(D3D11CreateDevice 0x00000000, FindClosestMatchingMode1 0x80004001)"},
        {"lines where Direct3D made no device", 2, no_device,
         "adapter 0 output 0 Desktop mode: report DXGI_FORMAT_R10G10B10A2_UNORM (24), DXGI none (D3D11CreateDevice "
         "made no device: 0x887a0004)"},
        {"no lines where Direct3D made no device", 0, no_device, ""},
    };
    for (const mode_case& c : cases) {
        std::unique_ptr<platform_view> view = view_of(machine);
        c.change(*view);
        EXPECT_EQ(difference(without_desktop_modes(run, c.lines_kept), *view), c.difference) << c.what;
    }
}

// Adapters 0 and 1 are swapped in the view; the first difference is still reported, with the note
// that the report holds DXGI's adapters in another order.
TEST(platform_agreement, adapters_in_another_order_are_named_as_such)
{
    const fake_machine machine = varied_machine();
    const judged_run run = run_on(machine);
    std::unique_ptr<platform_view> view = view_of(machine);
    const adapter_record first = view->adapters[0];
    view->adapters[0] = view->adapters[1];
    view->adapters[1] = first;
    EXPECT_EQ(difference(run, *view),
              "adapter 0 Device Name: report \"Example Adapter\", DXGI \"Edges\"; the report holds DXGI's adapters in "
              "another order, and Windows can order adapters differently for each program (its per-app graphics "
              "preference on machines with two GPUs)");
}

// The messages of a report: each one the given number of its pieces.
std::vector<size_t> messages_of_pieces(const report_reading& report, const std::vector<size_t>& pieces_per_message)
{
    // Each message runs from the begin of its first piece to the end of its last. For {2, 1} over
    // pieces [0,a), [a,a+o) and [a+o,n), the sizes are a+o and n-(a+o). Every count must be at
    // least one, and together they must not go past the report's pieces.
    std::vector<size_t> sizes;
    size_t piece = 0;
    for (size_t count : pieces_per_message) {
        const size_t begin = report.pieces[piece].begin;
        piece += count;
        sizes.push_back(report.pieces[piece - 1].end - begin);
    }
    return sizes;
}

std::string whole_writes_fault(const report_reading& report, const std::vector<size_t>& out,
                               const std::vector<size_t>& err = {})
{
    char why[1024] = "";
    // Standard output's and standard error's messages are given as byte sizes in the order
    // written.
    const bool whole = writes_are_whole(report, out.data(), out.size(), err.data(), err.size(), why, sizeof why);
    EXPECT_EQ(whole, why[0] == '\0') << why;
    return why;
}

TEST(whole_messages, messages_may_hold_whole_pieces_only)
{
    const judged_run run = run_on(example_machine());
    const report_reading& report = *run.report;
    // The example report has three pieces: the adapter block, the output block and the
    // desktop-mode line, named in the messages below.
    ASSERT_EQ(report.piece_count, 3u);
    const size_t adapter = report.pieces[0].end;
    const size_t output = report.pieces[1].end - adapter;
    // The desktop-mode line is what remains of the output after the two blocks.
    const size_t mode = run.out.size() - adapter - output;

    // Allowed: one message per piece, two pieces in one message, the whole report in one message,
    // and an empty message between pieces.
    EXPECT_EQ(whole_writes_fault(report, messages_of_pieces(report, {1, 1, 1})), "");
    EXPECT_EQ(whole_writes_fault(report, messages_of_pieces(report, {2, 1})), "");
    EXPECT_EQ(whole_writes_fault(report, {run.out.size()}), "");
    EXPECT_EQ(whole_writes_fault(report, {adapter, 0, output, mode}), "");

    // Each line is one message, with its newline; the last line ends in '\n', so find never misses
    // here.
    std::vector<size_t> lines;
    for (size_t start = 0; start < run.out.size();) {
        const size_t end = run.out.find('\n', start) + 1;
        lines.push_back(end - start);
        start = end;
    }
    ASSERT_EQ(lines.size(), 19u);
    const std::string split = whole_writes_fault(report, lines);
    // rfind from position 0 checks only that the fault starts with this text; the first line is 12
    // bytes, so message 1 ends 12 bytes into the adapter block.
    EXPECT_EQ(split.rfind("standard output: message 1 ends inside the adapter block at bytes 0-" +
                              std::to_string(adapter) + ", at byte 12; 19 messages of 12, 32, ",
                          0),
              0u)
        << split;

    // Moving one byte from the output block into the first message makes message 1 end one byte
    // into the output block.
    EXPECT_EQ(whole_writes_fault(report, {adapter + 1, output - 1, mode}),
              "standard output: message 1 ends inside the output block at bytes " + std::to_string(adapter) + "-" +
                  std::to_string(adapter + output) + ", at byte " + std::to_string(adapter + 1) + "; 3 messages of " +
                  std::to_string(adapter + 1) + ", " + std::to_string(output - 1) + " and " + std::to_string(mode) +
                  " bytes");
    // Message 2 stops two bytes before the end, inside the desktop-mode line, and the last two
    // bytes are a third message.
    EXPECT_EQ(whole_writes_fault(report, {adapter, output + mode - 2, 2}),
              "standard output: message 2 ends inside the desktop-mode line at bytes " +
                  std::to_string(adapter + output) + "-" + std::to_string(run.out.size()) + ", at byte " +
                  std::to_string(run.out.size() - 2) + "; 3 messages of " + std::to_string(adapter) + ", " +
                  std::to_string(output + mode - 2) + " and 2 bytes");
}

TEST(whole_messages, the_failure_line_is_one_message)
{
    // The empty machine prints nothing on standard output and a 31-byte failure line on standard
    // error.
    const judged_run run = run_on(fake_machine{});
    // No messages at all, on either stream, count as whole.
    EXPECT_EQ(whole_writes_fault(*run.report, {}, {}), "");
    EXPECT_EQ(whole_writes_fault(*run.report, {}, {31}), "");
    // 19 + 12 is the same 31 bytes, but a failure line in two writes is a fault.
    EXPECT_EQ(whole_writes_fault(*run.report, {}, {19, 12}),
              "standard error: the failure line came in 2 messages of 19 and 12 bytes");
}

} // namespace
