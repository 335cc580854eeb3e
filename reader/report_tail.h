#pragma once

// What follows nitscope's report when more than its standard output is saved with it: its
// standard error in the same file (`2>&1`) adds its one failure line, and a copy of its own
// console window ends with the pause prompt. The texts are nitscope's, named here once for
// the checker and the page.

#include <stddef.h>

// nitscope's pause prompt, as its standard output carries it and as its console shows it.
#define NITSCOPE_PAUSE_PROMPT "Press any key to continue . . ."

// The failure lines that end nitscope's walk, each followed by ": 0x" and the status in 8
// lowercase hexadecimal digits, and the one without a status.
constexpr const char factory_failure[] = "Failed to create DXGI factory";
constexpr const char adapter_failure[] = "Failed get adapter";
constexpr const char output_failure[] = "Failed get output";
constexpr const char output6_failure[] = "DXGI 1.6 not supported";
constexpr const char write_failure_line[] = "Failed to write report";

// "DXGI 1.6 not supported: 0x887a0004": the longest, with room to spare.
constexpr size_t failure_line_size = 96;

struct report_tail {
    // The report: the bytes before the tail.
    size_t report_size;
    // The failure line, without its CR LF; empty when none follows the report.
    char failure_line[failure_line_size];
    // The pause prompt ended the text (with or without a line end after it).
    bool has_prompt;
};

// One line without its line end: "WHAT: 0xXXXXXXXX" for one of the walk's failures, or the
// write failure alone.
bool is_failure_line(const char* line, size_t length);

// Splits `size` bytes (CR LF lines) into the report and what nitscope wrote after it: the
// prompt at the very end, then before it one whole failure line. Anything else stays in the
// report, for the reader to judge.
report_tail split_report_tail(const char* text, size_t size);
