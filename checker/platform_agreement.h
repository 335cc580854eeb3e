#pragma once

// Holds a run of nitscope against the checker's own view of the platform.

#include <stddef.h>

#include "checker/platform_view.h"
#include "reader/report_pieces.h"

// "WxH+T+L", as the report's Coordinates line writes a rectangle.
void rectangle_text(const rectangle& r, char* text, size_t text_size);

// nitscope's exit status on this platform: 1 when the walk ends with a failure line, else 0.
unsigned long due_exit_status(const platform_view& view);

// True when the run agrees with `view`: the same adapters and outputs in the same order, every
// printed value that of the record (to the precision printed), the coordinates also those of
// the output's monitor, a desktop-mode line for every output of an adapter or for none, and the
// failure line (on standard error, `err`, as CR LF text) and exit status that the walk's end
// calls for. Otherwise false, with the first difference in `why`.
bool run_matches_platform(const report_reading& report, const char* err, size_t err_size, unsigned long exit_status,
                          const platform_view& view, char* why, size_t why_size);
