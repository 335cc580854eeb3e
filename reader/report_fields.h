#pragma once

// A report's fields as JSON, read by the one reader: what the Wine tests, tools/check-windows-build
// and the page know of a report, so that no second reader of its grammar exists.

#include <stddef.h>
#include <stdio.h>

#include "reader/report_pieces.h"

// One JSON object: {"adapters": [...]}, each adapter with its "outputs", when `read` (what
// read_report returned) is true; else {"error": "..."} with the reader's fault. No line end.
// Writes at most `out_size` bytes, the last of them a NUL, and returns the length of the whole
// text, as snprintf does: a caller that passes no room learns how much to give.
size_t format_report_fields(const report_reading& reading, bool read, char* out, size_t out_size);

// How far read_report_reach read, as one JSON object: {"size", "lines", "stop" ("text_end",
// "piece_boundary" or "inside_piece"), "stop_line", "adapter", "output" (-1 where none), "error" (why the
// reading stopped, empty at the text's end)}. Writes and returns as format_report_fields does.
size_t format_report_reach(const report_reach& reach, const report_reading& reading, char* out, size_t out_size);

// Reads `size` bytes of nitscope's standard output (CR LF lines) into `reading` and writes its
// JSON and a line end to `out`. 0 when the text is a whole report, 1 when it is not, 2 when
// there was no memory for the JSON.
int print_report_fields(const char* text, size_t size, report_reading* reading, FILE* out);
