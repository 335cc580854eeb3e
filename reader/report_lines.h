#pragma once

// What one line of a larger text is to a reader that looks for nitscope's report inside it (a
// copied console window, a mail): the report's first line, a line of a piece, one of the lines
// that nitscope writes after its report, or a line of a piece that lost its indentation. The
// reader alone knows the report's grammar; whoever looks for a report asks it.

#include <stddef.h>

enum class report_line_kind {
    other,
    // "Adapter 0:", the first line of any report that lists an adapter.
    first_line,
    // Any other line of a piece, as nitscope indents it: an adapter's or an output's first line,
    // or a field line.
    piece_line,
    // One of the walk's failure lines, or the write failure.
    failure_line,
    // The pause prompt.
    pause_prompt,
    // A line of a piece with other indentation than nitscope's: what a page that renders the
    // text as prose leaves of it.
    displaced_piece_line,
};

// `line` without its line end.
report_line_kind classify_report_line(const char* line, size_t length);
