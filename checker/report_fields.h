#pragma once

// A report's fields as JSON, read by the checker's own reader: what the Wine tests and
// tools/check-windows-build know of a report, so that no second reader of its grammar exists.

#include <stddef.h>
#include <stdio.h>

#include "checker/report_pieces.h"

// Reads `size` bytes of nitscope's standard output (CR LF lines) into `reading` and writes one
// JSON object and a line end to `out`: {"adapters": [...]}, each adapter with its "outputs", or
// {"error": "..."} with the reader's first fault. 0 when the text is a whole report, else 1.
int print_report_fields(const char* text, size_t size, report_reading* reading, FILE* out);
