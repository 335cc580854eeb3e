#pragma once

// The checker's helper roles (see role_words.h), each run in a process of its own by the
// console checks. Each prints its words and returns the process's exit status.

// The owner role: prints the owner of its console's window (0 for none) and its own process.
int report_console_owner();

// The look role: attaches to the console of `process_id` and watches it until the process
// shows its prompt or ends; prints the window's owner, the screen line that holds the prompt
// (or else the last with text), and the state: waiting or returned.
int look_at_console_of(unsigned long process_id);

// The key role: attaches to the console of `process_id` and writes one key to its input.
int press_key_in_console_of(unsigned long process_id);

// The report-fields role: the report saved at `path`, read as the checker reads nitscope's, its
// fields printed as JSON (see report_fields.h); exit status 0, 1 for a report that is not
// whole, 2 for a file that cannot be read.
int print_fields_of_report(const wchar_t* path);
