/*
 * Sorts one line of a larger text by how it stands to nitscope's report. Whole fixed lines come
 * first: the first adapter header, the pause prompt and the failure lines. The rest is split after
 * its leading blanks and tested as an adapter or output header or as an adapter or output field. A
 * line that matches is a piece line only when its indentation is all spaces and exactly nitscope's
 * depth for that kind; with any other indentation it is displaced.
 */
#include "reader/report_lines.h"

#include <string.h>

#include "reader/report_tail.h"

namespace {

// Every field line of a piece as it begins, after its indentation.
constexpr const char* const adapter_labels[] = {"Device Name: ", "Device ID: ", "Subsystem ID: ", "LUID: "};
// "Device Name: " is in both lists, so that label is taken as an adapter field at depth 2 and as
// an output field at depth 6.
constexpr const char* const output_labels[] = {
    "Device Name: ",   "Coordinates: ",   "Attached to desktop: ", "Bits-per-color: ",
    "Color space: ",   "Red primary: ",   "Green primary: ",       "Blue primary: ",
    "White point: ",   "Min luminance: ", "Max luminance: ",       "Max full-frame luminance: ",
    "Desktop mode: "};
// Depths in spaces. An adapter header stands at depth 0.
constexpr size_t adapter_indent = 2;
constexpr size_t output_header_indent = 4;
constexpr size_t output_indent = 6;

bool starts_with(const char* line, size_t length, const char* prefix)
{
    const size_t prefix_length = strlen(prefix);
    return length >= prefix_length && memcmp(line, prefix, prefix_length) == 0;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "WORD N:", the first line of an adapter block or an output block, without indentation.
bool is_header(const char* line, size_t length, const char* word)
{
    if (!starts_with(line, length, word)) {
        return false;
    }
    size_t at = strlen(word);
    const size_t digits_start = at;
    while (at < length && is_digit(line[at])) {
        ++at;
    }
    // At least one digit, then a colon that ends the line. "Output 12:" passes, with digits at 7
    // to 8 and the colon at 9 of 10 bytes; "Output :" and "Output 1: x" fail.
    return at > digits_start && at + 1 == length && line[at] == ':';
}

template <size_t count>
bool has_label(const char* line, size_t length, const char* const (&labels)[count])
{
    for (const char* label : labels) {
        if (starts_with(line, length, label)) {
            return true;
        }
    }
    return false;
}

} // namespace

report_line_kind classify_report_line(const char* line, size_t length)
{
    // Matched whole and unindented before the generic header test, so "Adapter 0:" is first_line
    // and never piece_line.
    static const char first[] = "Adapter 0:";
    static const char prompt[] = NITSCOPE_PAUSE_PROMPT;
    if (length == sizeof first - 1 && memcmp(line, first, length) == 0) {
        return report_line_kind::first_line;
    }
    if (length == sizeof prompt - 1 && memcmp(line, prompt, length) == 0) {
        return report_line_kind::pause_prompt;
    }
    // Tested before indentation is stripped, so a failure line is never taken for a piece line.
    if (is_failure_line(line, length)) {
        return report_line_kind::failure_line;
    }
    size_t indent = 0;
    bool spaces_only = true;
    // Tabs count as indentation but clear spaces_only, so a tab-indented field is displaced even
    // at the right width.
    while (indent < length && (line[indent] == ' ' || line[indent] == '\t')) {
        spaces_only = spaces_only && line[indent] == ' ';
        ++indent;
    }
    const char* const rest = line + indent;
    const size_t rest_length = length - indent;
    const bool adapter_header = is_header(rest, rest_length, "Adapter ");
    const bool output_header = is_header(rest, rest_length, "Output ");
    const bool adapter_field = has_label(rest, rest_length, adapter_labels);
    const bool output_field = has_label(rest, rest_length, output_labels);
    // "  Device Name: x" has indent 2 and an adapter label, so it is in place. "Device Name: x"
    // with no indent fails every depth and falls to displaced below.
    const bool in_place = spaces_only && ((adapter_header && indent == 0) ||
                                              (output_header && indent == output_header_indent) ||
                                              (adapter_field && indent == adapter_indent) ||
                                              (output_field && indent == output_indent));
    if (in_place) {
        return report_line_kind::piece_line;
    }
    // The words of a piece line at a depth nitscope never uses.
    if (adapter_header || output_header || adapter_field || output_field) {
        return report_line_kind::displaced_piece_line;
    }
    return report_line_kind::other;
}
