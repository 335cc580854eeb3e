#pragma once

// Runs a program with its standard output, and separately its standard error, on the client
// end of a message-mode named pipe. Each WriteFile of the program arrives as one message, so
// the messages show exactly how its C runtime wrote, on Windows and under Wine alike.

#include <stddef.h>
#include <windows.h>

#include "checker/run_record.h"

// Runs `program` with `arguments` (the rest of the command line, possibly empty), passing
// `creation_flags` to CreateProcessW; standard input is the NUL device, and a console window
// that the flags give it is shown minimized, without the focus. A run still going after
// `timeout_ms` is ended, and so is one whose standard output comes to hold `ends_on_output`
// (unless that is null). False when `run->problem` says why the run was not a whole one.
bool run_captured(const wchar_t* program, const wchar_t* arguments, DWORD creation_flags, DWORD timeout_ms,
                  const char* ends_on_output, captured_run* run);

// `text`, which is ASCII, as wide text cut to `size` code units with the zero.
void ascii_to_wide(const char* text, wchar_t* wide, size_t size);

// True when `text` stands anywhere in what the log holds.
bool log_contains(const message_log& log, const char* text);

// The command line for `program`: the program quoted, then `arguments`. False when it does not
// fit in `size` code units.
bool command_line_for(const wchar_t* program, const wchar_t* arguments, wchar_t* line, size_t size);
