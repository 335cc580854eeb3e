// The page's reader: the one reader of nitscope's report, compiled for WebAssembly. The page
// hands it a text; it says what each line of a larger text is, how far a report reads from a
// line on, and reads a report, and hands back JSON: no grammar of the report lives in the page.
// Everything goes through memory that the module owns; it imports nothing.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "reader/report_fields.h"
#include "reader/report_lines.h"

namespace {

char* input = nullptr;
char* output = nullptr;
size_t output_length = 0;
report_reading reading;

bool keep_output(size_t length)
{
    free(output);
    output = static_cast<char*>(malloc(length + 1));
    output_length = output == nullptr ? 0 : length;
    return output != nullptr;
}

} // namespace

extern "C" {

// The most that the checker reads of a report; the page refuses a larger text before reading it.
__attribute__((export_name("max_text_size"))) size_t max_text_size()
{
    return max_report_text_size;
}

// Room for `size` bytes of text, which the page fills before it asks about them; null when
// there is no memory for it.
__attribute__((export_name("input_buffer"))) char* input_buffer(size_t size)
{
    free(input);
    input = static_cast<char*>(malloc(size > 0 ? size : 1));
    return input;
}

// The first `size` bytes of input read as a report, its fields as JSON into the output, exactly
// as nitscope_check.exe --report-fields prints them but for the line end.
__attribute__((export_name("read_fields"))) bool read_fields(size_t size)
{
    const bool read = read_report(input, size, &reading);
    const size_t length = format_report_fields(reading, read, nullptr, 0);
    return keep_output(length) && format_report_fields(reading, read, output, length + 1) == length;
}

// How far the `size` bytes of input read as a report from their start, as JSON into the output.
__attribute__((export_name("read_reach"))) bool read_reach(size_t size)
{
    const report_reach reach = read_report_reach(input, size, &reading);
    const size_t length = format_report_reach(reach, reading, nullptr, 0);
    return keep_output(length) && format_report_reach(reach, reading, output, length + 1) == length;
}

// The kind of each line of the `size` bytes of input, whose lines end in LF alone: one digit a
// line into the output, the number of its report_line_kind.
__attribute__((export_name("line_kinds"))) bool line_kinds(size_t size)
{
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) {
        lines += input[i] == '\n' ? 1 : 0;
    }
    if (!keep_output(lines)) {
        return false;
    }
    size_t start = 0;
    size_t line = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || input[i] == '\n') {
            output[line++] = static_cast<char>('0' + static_cast<int>(classify_report_line(input + start, i - start)));
            start = i + 1;
        }
    }
    output[lines] = '\0';
    return true;
}

__attribute__((export_name("output_text"))) const char* output_text()
{
    return output;
}

__attribute__((export_name("output_size"))) size_t output_size()
{
    return output_length;
}
}
