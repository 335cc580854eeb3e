#pragma once

// The checker's helper roles: each is the checker started again with its argument, in a process
// of its own, so that the checker's own console stays as it is. A role prints "WORD value"
// lines, or "error: why"; both sides build and read those lines from these constants alone.

// Started in a new console, as nitscope is: the owner of that console's window and its own
// process id (nitscope's own test before it pauses, seen from outside).
constexpr const wchar_t owner_role[] = L"--console-owner";
// Attached to nitscope's console: its window's owner, then whether nitscope shows its prompt
// (waiting) or ends (returned), with the screen line that shows which.
constexpr const wchar_t look_role[] = L"--look-at-console";
// Attached to nitscope's console: one key written to its input.
constexpr const wchar_t key_role[] = L"--press-key";
// A saved report read as the checker reads nitscope's: its fields, or the first fault.
constexpr const wchar_t report_fields_role[] = L"--report-fields";

constexpr const char owner_word[] = "owner: ";
constexpr const char self_word[] = "self: ";
constexpr const char screen_word[] = "screen: ";
constexpr const char state_word[] = "state: ";
constexpr const char key_word[] = "key: ";
constexpr const char error_word[] = "error: ";

constexpr const char waiting_state[] = "waiting";
constexpr const char returned_state[] = "returned";
constexpr const char undecided_state[] = "undecided";
constexpr const char key_written[] = "written";
