/*
 * Holds nitscope's parsed report, standard error and exit status against the checker's
 * platform_view and names the first difference. run_matches_platform goes in a fixed order: the
 * view's problem, the adapter count, each adapter's fields and output count, every output with its
 * desktop-mode line, then standard error and exit status. Each helper writes its message through a
 * why_text into the caller's buffer and returns false, so the first failure ends the run.
 */
#include "checker/platform_agreement.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "reader/printed_numbers.h"
#include "report/value_names.h"

namespace {

// The platform's 32-bit arithmetic for the width and height.
int32_t difference_32(int32_t high, int32_t low)
{
    // Subtracting as unsigned wraps instead of overflowing a signed int, and the cast back gives
    // the two's-complement result: right 100 and left -50 give 150, and extreme edges wrap rather
    // than being undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low));
}

} // namespace

void rectangle_text(const rectangle& r, char* text, size_t text_size)
{
    // Width and height come from the edges, then top and left with %+ld so each carries its sign:
    // left -1920, top 0, right 0 and bottom 1080 give "1920x1080+0-1920".
    snprintf(text, text_size, "%ldx%ld%+ld%+ld", static_cast<long>(difference_32(r.right, r.left)),
             static_cast<long>(difference_32(r.bottom, r.top)), static_cast<long>(r.top), static_cast<long>(r.left));
}

namespace {

bool same_rectangle(const output_lines& printed, const rectangle& r)
{
    return printed.width == difference_32(r.right, r.left) && printed.height == difference_32(r.bottom, r.top) &&
           printed.top == r.top && printed.left == r.left;
}

bool same_special(const printed_number& printed, double value)
{
    // A NaN never equals itself, so a NaN record agrees only with a printed NaN; infinities fall
    // through to exact equality, so their sign must match.
    if (isnan(value)) {
        return isnan(printed.value);
    }
    return printed.value == value;
}

// "%.3f": the printed value is the record's, rounded to three decimals.
bool agrees_fixed_three(const printed_number& printed, float recorded)
{
    const double value = recorded;
    if (!isfinite(value) || !isfinite(printed.value)) {
        return same_special(printed, value);
    }
    // Within half a unit of the third decimal, plus slack for the parsed text's own rounding: a
    // record of 0.3125 against "0.313" differs by 0.0005 and still agrees.
    return fabs(printed.value - value) <= 0.0005 + 1e-9;
}

// "%g": six significant digits, so the printed value is within half a unit of the sixth digit.
bool agrees_six_digits(const printed_number& printed, float recorded)
{
    const double value = recorded;
    if (!isfinite(value) || !isfinite(printed.value)) {
        return same_special(printed, value);
    }
    // A value with decimal exponent e is at least 10^e, so |value| times 5e-6 covers half a unit
    // of the sixth significant digit: 1234.567 prints as 1234.57, off by 0.003 against a bound
    // near 0.0062. A zero record agrees only with a printed zero.
    return fabs(printed.value - value) <= fabs(value) * 5.0001e-6;
}

// The caller's message buffer and its size, passed by value so every helper writes into the same
// text.
struct why_text {
    char* text;
    size_t size;
};

// Checks the name, then vendor, device and revision, then the subsystem, then the LUID, and writes
// only the first mismatch with both sides' values.
bool adapter_agrees(const adapter_lines& printed, const adapter_record& recorded, size_t index, why_text why)
{
    if (strcmp(printed.name, recorded.name) != 0) {
        snprintf(why.text, why.size, "adapter %zu Device Name: report \"%s\", DXGI \"%s\"", index, printed.name,
                 recorded.name);
        return false;
    }
    if (printed.vendor_id != recorded.vendor_id || printed.device_id != recorded.device_id ||
        printed.revision != recorded.revision) {
        snprintf(why.text, why.size, "adapter %zu Device ID: report %04x:%04x (rev %02x), DXGI %04x:%04x (rev %02x)",
                 index, static_cast<unsigned>(printed.vendor_id), static_cast<unsigned>(printed.device_id),
                 static_cast<unsigned>(printed.revision), static_cast<unsigned>(recorded.vendor_id),
                 static_cast<unsigned>(recorded.device_id), static_cast<unsigned>(recorded.revision));
        return false;
    }
    // The report prints the subsystem as two 16-bit halves, low first: 0x12345678 splits into low
    // 0x5678 and high 0x1234.
    const uint32_t low = recorded.sub_sys_id & 0xFFFFu;
    const uint32_t high = recorded.sub_sys_id >> 16;
    if (printed.subsystem_low != low || printed.subsystem_high != high) {
        snprintf(why.text, why.size, "adapter %zu Subsystem ID: report %04x:%04x, DXGI %04x:%04x", index,
                 static_cast<unsigned>(printed.subsystem_low), static_cast<unsigned>(printed.subsystem_high),
                 static_cast<unsigned>(low), static_cast<unsigned>(high));
        return false;
    }
    // The record keeps the high LUID word signed; it is compared and printed as its unsigned
    // 32-bit pattern, so -1 reads as ffffffff.
    const uint32_t luid_high = static_cast<uint32_t>(recorded.luid_high);
    if (printed.luid_high != luid_high || printed.luid_low != recorded.luid_low) {
        snprintf(why.text, why.size, "adapter %zu LUID: report %08x%08x, DXGI %08x%08x", index,
                 static_cast<unsigned>(printed.luid_high), static_cast<unsigned>(printed.luid_low),
                 static_cast<unsigned>(luid_high), static_cast<unsigned>(recorded.luid_low));
        return false;
    }
    return true;
}

// Checks the name, the coordinates against DXGI's desktop rectangle and then user32's monitor
// rectangle, the attached flag, bits per color, color space, chromaticities and luminances.
bool output_agrees(const output_lines& printed, const output_record& recorded, size_t adapter, why_text why)
{
    // A rectangle text is at most four 11-character numbers and a separator, 45 characters, so 64
    // bytes hold it.
    char report_rect[64];
    char other_rect[64];
    const int32_t index = printed.index;
    if (strcmp(printed.name, recorded.name) != 0) {
        snprintf(why.text, why.size, "adapter %zu output %d Device Name: report \"%s\", DXGI \"%s\"", adapter,
                 static_cast<int>(index), printed.name, recorded.name);
        return false;
    }
    // Rebuilds the printed right and bottom edges with the wrapping arithmetic that difference_32
    // undoes, so the report's side of a message reads as printed.
    const int32_t printed_right =
        static_cast<int32_t>(static_cast<uint32_t>(printed.left) + static_cast<uint32_t>(printed.width));
    const int32_t printed_bottom =
        static_cast<int32_t>(static_cast<uint32_t>(printed.top) + static_cast<uint32_t>(printed.height));
    const rectangle printed_rect = {printed.left, printed.top, printed_right, printed_bottom};
    rectangle_text(printed_rect, report_rect, sizeof report_rect);
    if (!same_rectangle(printed, recorded.desktop)) {
        rectangle_text(recorded.desktop, other_rect, sizeof other_rect);
        snprintf(why.text, why.size, "adapter %zu output %d Coordinates: report %s, DXGI %s", adapter,
                 static_cast<int>(index), report_rect, other_rect);
        return false;
    }
    if (!recorded.has_monitor) {
        snprintf(why.text, why.size, "adapter %zu output %d: GetMonitorInfoW failed for the output's monitor",
                 adapter, static_cast<int>(index));
        return false;
    }
    if (!same_rectangle(printed, recorded.monitor)) {
        rectangle_text(recorded.monitor, other_rect, sizeof other_rect);
        snprintf(why.text, why.size, "adapter %zu output %d Coordinates: report %s, GetMonitorInfoW %s", adapter,
                 static_cast<int>(index), report_rect, other_rect);
        return false;
    }
    // The record holds the flag as an integer; any nonzero value counts as attached.
    if (printed.attached != (recorded.attached != 0)) {
        snprintf(why.text, why.size, "adapter %zu output %d Attached to desktop: report %s, DXGI %ld", adapter,
                 static_cast<int>(index), printed.attached ? "TRUE" : "FALSE", static_cast<long>(recorded.attached));
        return false;
    }
    if (printed.bits_per_color != recorded.bits_per_color) {
        snprintf(why.text, why.size, "adapter %zu output %d Bits-per-color: report %lu, DXGI %lu", adapter,
                 static_cast<int>(index), static_cast<unsigned long>(printed.bits_per_color),
                 static_cast<unsigned long>(recorded.bits_per_color));
        return false;
    }
    if (printed.color_space != recorded.color_space) {
        snprintf(why.text, why.size, "adapter %zu output %d Color space: report %lu, DXGI %lu", adapter,
                 static_cast<int>(index), static_cast<unsigned long>(printed.color_space),
                 static_cast<unsigned long>(recorded.color_space));
        return false;
    }
    // Four points by two axes at the report's three decimals; the message shows the printed text
    // beside format_exact's text of the record.
    for (size_t i = 0; i < 4; ++i) {
        for (size_t axis = 0; axis < 2; ++axis) {
            if (!agrees_fixed_three(printed.chromaticities[i][axis], recorded.chromaticities[i][axis])) {
                snprintf(why.text, why.size, "adapter %zu output %d %s %s: report %s, DXGI %s", adapter,
                         static_cast<int>(index), chromaticity_labels[i], axis == 0 ? "x" : "y",
                         printed.chromaticities[i][axis].text, format_exact(recorded.chromaticities[i][axis]).bytes);
                return false;
            }
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!agrees_six_digits(printed.luminances[i], recorded.luminances[i])) {
            snprintf(why.text, why.size, "adapter %zu output %d %s: report %s, DXGI %s", adapter,
                     static_cast<int>(index), luminance_labels[i], printed.luminances[i].text,
                     format_exact(recorded.luminances[i]).bytes);
            return false;
        }
    }
    return true;
}

// "DXGI_FORMAT_B8G8R8A8_UNORM (87)", or "none" where no desktop-mode line stands.
struct mode_text {
    char bytes[80];
};

// Names the format only when a line stands, otherwise "none", so a missing line on either side
// reads plainly.
mode_text desktop_mode_text(bool has_line, uint32_t format)
{
    mode_text text;
    if (has_line) {
        snprintf(text.bytes, sizeof text.bytes, "%s (%lu)", format_dxgi_fmt(format), static_cast<unsigned long>(format));
    } else {
        snprintf(text.bytes, sizeof text.bytes, "none");
    }
    return text;
}

// A desktop-mode line is due exactly when Direct3D 11 made a device on the adapter, with the
// format that the mode search gave.
bool desktop_mode_agrees(const output_lines& printed, const output_record& recorded, const adapter_record& adapter,
                         size_t adapter_index, why_text why)
{
    // Agrees when a line is printed exactly when the adapter has a device and, with a device, the
    // formats are equal; without a device the record's format is not looked at.
    if (printed.has_desktop_mode == adapter.has_device &&
        (!adapter.has_device || printed.desktop_mode == recorded.desktop_mode)) {
        return true;
    }
    char calls[128];
    // The suffix carries the device and mode calls' status codes, or the failed device call's
    // status alone.
    if (adapter.has_device) {
        snprintf(calls, sizeof calls, "D3D11CreateDevice 0x%08lx, FindClosestMatchingMode1 0x%08lx",
                 static_cast<unsigned long>(adapter.device_status), static_cast<unsigned long>(recorded.mode_status));
    } else {
        snprintf(calls, sizeof calls, "D3D11CreateDevice made no device: 0x%08lx",
                 static_cast<unsigned long>(adapter.device_status));
    }
    snprintf(why.text, why.size, "adapter %zu output %d Desktop mode: report %s, DXGI %s (%s)", adapter_index,
             static_cast<int>(printed.index), desktop_mode_text(printed.has_desktop_mode, printed.desktop_mode).bytes,
             desktop_mode_text(adapter.has_device, recorded.desktop_mode).bytes, calls);
    return false;
}

size_t outputs_of(const report_reading& report, size_t adapter)
{
    size_t count = 0;
    for (size_t i = 0; i < report.output_count; ++i) {
        count += report.outputs[i].adapter == adapter ? 1 : 0;
    }
    return count;
}

// Each of the report's adapters is one of DXGI's, one for one: asked where an adapter differs
// from DXGI's at its index, it tells a report in another order from a report that is wrong.
bool same_adapters_in_another_order(const report_reading& report, const platform_view& view)
{
    if (report.adapter_count != view.adapter_count) {
        return false;
    }
    // taken keeps two printed adapters from claiming one record; since agreement is equality of
    // every compared field, taking the first free match never blocks a later one.
    bool taken[max_report_adapters] = {};
    // The trial comparisons' messages land here and are dropped, so the caller's first-difference
    // text stays as it was.
    char ignored[walk_problem_size] = "";
    for (size_t printed = 0; printed < report.adapter_count; ++printed) {
        size_t recorded = 0;
        while (recorded < view.adapter_count &&
               (taken[recorded] || !adapter_agrees(report.adapters[printed], view.adapters[recorded], recorded,
                                                   {ignored, sizeof ignored}))) {
            ++recorded;
        }
        if (recorded == view.adapter_count) {
            return false;
        }
        taken[recorded] = true;
    }
    return true;
}

// Standard error and the exit status that the end of the walk calls for.
bool ending_agrees(const char* err, size_t err_size, unsigned long exit_status, const platform_view& view,
                   why_text why)
{
    char expected[failure_line_size + 2];
    // The expected standard error is the failure line with CR LF, or nothing when the walk goes
    // through; the buffer holds the longest failure line plus those two bytes.
    snprintf(expected, sizeof expected, "%s%s", view.failure_line, view.failure_line[0] != '\0' ? "\r\n" : "");
    const size_t expected_size = strlen(expected);
    if (err_size != expected_size || memcmp(err, expected, err_size) != 0) {
        const int shown = static_cast<int>(err_size < 200 ? err_size : 200);
        if (expected_size == 0) {
            snprintf(why.text, why.size, "standard error \"%.*s\", but DXGI's walk goes through", shown, err);
        } else {
            snprintf(why.text, why.size, "standard error \"%.*s\", but DXGI's walk ends with \"%s\"", shown, err,
                     view.failure_line);
        }
        return false;
    }
    const unsigned long expected_status = due_exit_status(view);
    if (exit_status != expected_status) {
        snprintf(why.text, why.size, "exit status %lu, but %lu is due", exit_status, expected_status);
        return false;
    }
    return true;
}

} // namespace

unsigned long due_exit_status(const platform_view& view)
{
    return view.failure_line[0] != '\0' ? 1 : 0;
}

bool run_matches_platform(const report_reading& report, const char* err, size_t err_size, unsigned long exit_status,
                          const platform_view& view, char* why_text_out, size_t why_size)
{
    const why_text why = {why_text_out, why_size};
    // A view that could not be recorded holds nothing to compare, so its problem becomes the
    // reason.
    if (view.problem[0] != '\0') {
        snprintf(why.text, why.size, "%s", view.problem);
        return false;
    }
    if (report.adapter_count != view.adapter_count) {
        snprintf(why.text, why.size, "%zu adapter blocks, but DXGI's walk visits %zu adapters", report.adapter_count,
                 view.adapter_count);
        return false;
    }
    for (size_t adapter = 0; adapter < view.adapter_count; ++adapter) {
        if (!adapter_agrees(report.adapters[adapter], view.adapters[adapter], adapter, why)) {
            // A mismatch at an index may just be a reordering; the hint is appended after the
            // first difference's text, not written in its place.
            if (same_adapters_in_another_order(report, view)) {
                const size_t used = strlen(why.text);
                snprintf(why.text + used, why.size - used,
                         "; the report holds DXGI's adapters in another order, and Windows can order adapters "
                         "differently for each program (its per-app graphics preference on machines with two GPUs)");
            }
            return false;
        }
        // Checking every adapter's output count here makes both output lists line up index for
        // index in the loop below.
        const size_t printed = outputs_of(report, adapter);
        const size_t recorded = outputs_of(view, adapter);
        if (printed != recorded) {
            snprintf(why.text, why.size, "adapter %zu: %zu output blocks, but DXGI's walk visits %zu outputs", adapter,
                     printed, recorded);
            return false;
        }
    }
    // Both lists are in walk order and hold the same number of outputs for every adapter.
    for (size_t i = 0; i < view.output_count; ++i) {
        const size_t adapter = view.outputs[i].adapter;
        if (!output_agrees(report.outputs[i], view.outputs[i], adapter, why) ||
            !desktop_mode_agrees(report.outputs[i], view.outputs[i], view.adapters[adapter], adapter, why)) {
            return false;
        }
    }
    return ending_agrees(err, err_size, exit_status, view, why);
}
