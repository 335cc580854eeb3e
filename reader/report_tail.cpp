/*
 * Splits a saved nitscope text into the report and the tail written after it. split_report_tail
 * first looks for the pause prompt at the very end, either bare or followed by one CR LF, and only
 * where it begins a line. It then takes the last CR LF line before that and moves it out of the
 * report when is_failure_line accepts it. The returned report_tail carries the shortened report
 * length, the failure line with a terminating zero, and whether the prompt was found.
 */
#include "reader/report_tail.h"

#include <string.h>

namespace {

bool ends_with(const char* text, size_t size, const char* suffix, size_t suffix_size)
{
    return size >= suffix_size && memcmp(text + size - suffix_size, suffix, suffix_size) == 0;
}

bool is_line_start(const char* text, size_t at)
{
    return at == 0 || text[at - 1] == '\n';
}

bool is_lower_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

bool is_failure_line(const char* line, size_t length)
{
    if (length == strlen(write_failure_line) && memcmp(line, write_failure_line, length) == 0) {
        return true;
    }
    static const char* const with_status[] = {factory_failure, adapter_failure, output_failure, output6_failure};
    for (const char* what : with_status) {
        const size_t what_length = strlen(what);
        // A status line is the failure text, ": 0x" and exactly 8 digits, so it is 12 bytes longer
        // than the text; e.g. "Failed get adapter: 0x0000abcd" is 18 + 12 = 30 bytes.
        if (length != what_length + 12 || memcmp(line, what, what_length) != 0 ||
            memcmp(line + what_length, ": 0x", 4) != 0) {
            continue;
        }
        bool hex = true;
        // Uppercase digits make this false, and the loop returns at the first text whose prefix
        // and length match, without trying the rest.
        for (size_t i = what_length + 4; i < length; ++i) {
            hex = hex && is_lower_hex(line[i]);
        }
        return hex;
    }
    return false;
}

report_tail split_report_tail(const char* text, size_t size)
{
    report_tail tail = {size, "", false};
    static const char prompt[] = NITSCOPE_PAUSE_PROMPT;
    const size_t prompt_size = sizeof prompt - 1;
    // The prompt ends the text, or stands on a last line of its own.
    static const size_t line_ends[] = {0, 2};
    // The bare prompt is tried first. The CR LF case is skipped when the text does not end in CR
    // LF, which also keeps size - 2 from wrapping below zero.
    for (const size_t line_end : line_ends) {
        if (line_end == 2 && !ends_with(text, size, "\r\n", 2)) {
            continue;
        }
        const size_t before_end = size - line_end;
        // The prompt must begin a line, so the same words at the end of a longer line stay in the
        // report.
        if (ends_with(text, before_end, prompt, prompt_size) && is_line_start(text, before_end - prompt_size)) {
            tail.report_size = before_end - prompt_size;
            tail.has_prompt = true;
            break;
        }
    }
    // The last whole line before the prompt, when it is a failure line.
    const size_t end = tail.report_size;
    // When no CR LF ends the text before the prompt, the last line is cut off, so it is not taken
    // as a failure line.
    if (!ends_with(text, end, "\r\n", 2)) {
        return tail;
    }
    size_t start = end - 2;
    while (start > 0 && text[start - 1] != '\n') {
        --start;
    }
    const size_t length = end - 2 - start;
    // A line that cannot fit the buffer with its zero is longer than any failure line. On a match,
    // report_size moves back to the line's start, so the report ends just after the CR LF before
    // it.
    if (length < failure_line_size && is_failure_line(text + start, length)) {
        memcpy(tail.failure_line, text + start, length);
        tail.failure_line[length] = '\0';
        tail.report_size = start;
    }
    return tail;
}
