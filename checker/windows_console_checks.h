#pragma once

// The exit pause as Windows users meet it: in a console window of nitscope's own it waits for a
// key, in a console that it shares it returns at once. And, while it waits, the per-monitor
// DPI awareness that Windows gave its process from the manifest. These gather the facts, with
// the help of the checker's roles (windows_roles.h); verdicts.cpp judges them.

#include "checker/check_result.h"

// One run of nitscope in a new console: `dpi` is dpi-awareness, `pause` pause-in-own-console.
void check_pause_in_own_console(const check_context& context, check_result* dpi, check_result* pause);

// One run of nitscope in the checker's own console: no-pause-in-shared-console.
void check_no_pause_in_shared_console(const check_context& context, check_result* result);
