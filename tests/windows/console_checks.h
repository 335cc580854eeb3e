#pragma once

// The exit pause as Windows users meet it: in a console window of nitscope's own it waits for a
// key, in a console that it shares it returns at once. And, while it waits, the per-monitor
// DPI awareness that Windows gave its process from the manifest.

#include "windows/check_result.h"

// One run of nitscope in a new console: `dpi` is dpi-awareness, `pause` pause-in-own-console.
void check_pause_in_own_console(const check_context& context, check_result* dpi, check_result* pause);

// One run of nitscope in the checker's own console: no-pause-in-shared-console.
void check_no_pause_in_shared_console(const check_context& context, check_result* result);

// The checker's second roles, each run by the checks above in a process of its own, so that the
// checker's own console stays as it is. Each prints "NAME: value" lines, or "error: why".

// Started in a new console, as nitscope is: prints the process that owns that console's window
// ("owner: ID", 0 for none) and its own ("self: ID"). nitscope's own test, seen from outside.
int report_console_owner();

// Attaches to the console of `process_id` and watches it until the process shows its prompt or
// ends: prints the window's owner ("owner: ID"), the screen line that holds the prompt, or else
// the last with text ("screen: ..."), and "state: waiting" or "state: returned".
int look_at_console_of(unsigned long process_id);

// Attaches to the console of `process_id` and writes one key to its input ("key: written").
int press_key_in_console_of(unsigned long process_id);

// The arguments that start them.
constexpr const wchar_t* console_probe_argument = L"--console-owner";
constexpr const wchar_t* console_role_argument = L"--console-of";
constexpr const wchar_t* key_role_argument = L"--key-to";
