#pragma once

// The exit pause as Windows users meet it: in a console window of nitscope's own it waits for a
// key, in a console that it shares it returns at once. And, while it waits, the per-monitor
// DPI awareness that Windows gave its process from the manifest.

#include "windows/check_result.h"

// One run of nitscope in a new console: `dpi` is dpi-awareness, `pause` pause-in-own-console.
void check_pause_in_own_console(const check_context& context, check_result* dpi, check_result* pause);

// One run of nitscope in the checker's own console: no-pause-in-shared-console.
void check_no_pause_in_shared_console(const check_context& context, check_result* result);

// The checker's second role, run by check_pause_in_own_console in a process without a console
// of its own: attaches to the console of `process_id`, prints the screen line that holds the
// prompt ("screen: ..."), and writes one key to that console's input ("key: written").
int look_at_console_of(unsigned long process_id);

// The argument that starts the second role.
constexpr const wchar_t* console_role_argument = L"--console-of";
