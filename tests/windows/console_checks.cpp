/*
 * Checks nitscope's exit pause as a console user meets it. check_pause_in_own_console starts
 * nitscope in a new minimised console and waits two seconds; a nitscope still running by then is
 * taken to be paused. While it waits, its DPI awareness is queried. A second run of the checker,
 * attached to that console, then reads the screen for the prompt and writes a space key, and
 * nitscope must exit with the due status. check_no_pause_in_shared_console runs nitscope in the
 * checker's own console, where it must exit without the prompt. look_at_console_of is the body of
 * that second run.
 */
#include "windows/console_checks.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "windows/captured_run.h"
#include "windows/system_function.h"

namespace {

// The wide form is matched against console screen cells; the UTF-8 form is matched against
// captured output and the second run's "screen:" line.
const wchar_t prompt[] = L"Press any key to continue . . .";
const char prompt_utf8[] = "Press any key to continue . . .";

// After this long in a console of its own, a nitscope that has not returned is waiting.
const DWORD pause_shows_ms = 2000;
// A run that does not wait, and a wait that a key ends, are over well within this.
const DWORD returns_within_ms = 5000;

// These came with Windows 10.
using process_context_function = DPI_AWARENESS_CONTEXT(WINAPI*)(HANDLE);
using contexts_equal_function = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
using awareness_function = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);

// The numbers are the DPI_AWARENESS values: unaware 0, system 1, per-monitor 2; -1 stands for
// awareness that could not be read.
const char* awareness_name(int awareness)
{
    switch (awareness) {
    case 0:
        return "DPI unaware";
    case 1:
        return "system DPI aware";
    case 2:
        return "per-monitor DPI aware (v1)";
    default:
        return "of unknown DPI awareness";
    }
}

// The user32 functions are looked up at run time, so a Windows without them gives a not_ok result
// rather than a program that fails to load.
void check_dpi_awareness(HANDLE process, check_result* result)
{
    const auto context_of =
        system_function<process_context_function>(L"user32.dll", "GetDpiAwarenessContextForProcess");
    const auto equal = system_function<contexts_equal_function>(L"user32.dll", "AreDpiAwarenessContextsEqual");
    if (context_of == nullptr || equal == nullptr) {
        set_result(result, check_outcome::not_ok, "user32.dll has no %s (Windows 10 1803 and later have it)",
                   context_of == nullptr ? "GetDpiAwarenessContextForProcess" : "AreDpiAwarenessContextsEqual");
        return;
    }
    const DPI_AWARENESS_CONTEXT context = context_of(process);
    if (context == nullptr) {
        set_result(result, check_outcome::not_ok, "GetDpiAwarenessContextForProcess failed: error %lu",
                   GetLastError());
        return;
    }
    // Only per-monitor v2 passes; any other context is named in the message through
    // awareness_name.
    if (equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        set_passed(result);
        return;
    }
    const auto awareness_of =
        system_function<awareness_function>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    // If the lookup fails, -1 makes the message say "of unknown DPI awareness".
    const int awareness = awareness_of != nullptr ? static_cast<int>(awareness_of(context)) : -1;
    set_result(result, check_outcome::not_ok, "Windows made nitscope's process %s, not per-monitor v2 aware",
               awareness_name(awareness));
}

// Only the process handle is kept for the caller, so the thread handle is closed here. On failure
// `result` holds the reason and `started` must not be used.
bool start_in_new_console(const wchar_t* program, PROCESS_INFORMATION* started, check_result* result)
{
    // CreateProcessW may write into its command line, so it gets a writable buffer; static keeps
    // the 8 KB off the stack.
    static wchar_t line[4096];
    if (!command_line_for(program, L"", line, sizeof line / sizeof line[0])) {
        set_result(result, check_outcome::not_ok, "the command line is too long");
        return false;
    }
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = static_cast<DWORD>(sizeof startup);
    // A console window of its own, as Explorer gives a double-clicked program, but one that
    // does not take the focus.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    memset(started, 0, sizeof *started);
    if (!CreateProcessW(program, line, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                        started)) {
        set_result(result, check_outcome::not_ok, "could not start %ls: error %lu", program, GetLastError());
        return false;
    }
    CloseHandle(started->hThread);
    return true;
}

// Filled by look_at_console from the second run's "NAME: value" lines; `problem` is empty unless
// the run reported one.
struct console_look {
    bool prompt_seen;
    bool key_written;
    char screen[512];
    char problem[run_problem_size];
};

// The text after `label` up to the line's end, from the second role's CR LF output.
bool find_line(const message_log& log, const char* label, char* value, size_t value_size)
{
    // Lines are split on any run of CR and LF, so CR LF, LF and blank lines all separate entries.
    // value_size must be at least 1. The value is cut to value_size - 1 bytes: "screen: abc" with
    // value_size 3 gives "ab".
    const size_t label_length = strlen(label);
    size_t start = 0;
    while (start < log.size) {
        size_t end = start;
        while (end < log.size && log.bytes[end] != '\r' && log.bytes[end] != '\n') {
            ++end;
        }
        if (end - start >= label_length && memcmp(log.bytes + start, label, label_length) == 0) {
            const size_t length = end - start - label_length < value_size - 1 ? end - start - label_length
                                                                               : value_size - 1;
            memcpy(value, log.bytes + start + label_length, length);
            value[length] = '\0';
            return true;
        }
        start = end;
        while (start < log.size && (log.bytes[start] == '\r' || log.bytes[start] == '\n')) {
            ++start;
        }
    }
    return false;
}

// Runs the second role on `process_id`'s console: a process attached to that console reads its
// screen and writes the key, so that the checker's own console stays as it is.
void look_at_console(const check_context& context, DWORD process_id, console_look* look)
{
    // static keeps the captured buffers off the stack.
    static captured_run run;
    char arguments[64];
    snprintf(arguments, sizeof arguments, "%ls %lu", console_role_argument, static_cast<unsigned long>(process_id));
    wchar_t wide_arguments[64];
    ascii_to_wide(arguments, wide_arguments, sizeof wide_arguments / sizeof wide_arguments[0]);
    memset(look, 0, sizeof *look);
    // DETACHED_PROCESS starts the second run without any console, which AttachConsole needs before
    // it can join nitscope's.
    run_captured(context.checker, wide_arguments, DETACHED_PROCESS, 15000, &run);
    find_line(run.out, "screen: ", look->screen, sizeof look->screen);
    look->prompt_seen = strstr(look->screen, prompt_utf8) != nullptr;
    char written[32];
    look->key_written = find_line(run.out, "key: ", written, sizeof written) && strcmp(written, "written") == 0;
    // The second run's own "error:" line explains more than a failure to run it, so run.problem is
    // used only when that line is missing.
    if (!find_line(run.out, "error: ", look->problem, sizeof look->problem) && run.problem[0] != '\0') {
        snprintf(look->problem, sizeof look->problem, "%s", run.problem);
    }
}

// A zero wait only polls. A process still running is ended with status 1 and given up to five
// seconds to go.
void end_if_running(HANDLE process)
{
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
}

// The screen line that holds the prompt, or else the last line with text; true when the prompt
// is there.
bool find_prompt_line(HANDLE screen, wchar_t* found, size_t found_size)
{
    // Returns false, with `found` untouched, when the buffer cannot be read.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        return false;
    }
    wchar_t row[1024];
    // Capped at 1023 cells so the terminator at row[read] always fits in the 1024-unit row.
    const DWORD width = static_cast<DWORD>(info.dwSize.X) < 1023 ? static_cast<DWORD>(info.dwSize.X) : 1023;
    // Only rows up to the cursor are read, since later rows hold nothing written yet.
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        COORD at = {0, y};
        if (!ReadConsoleOutputCharacterW(screen, row, width, at, &read)) {
            return false;
        }
        // Console cells are padded with spaces. Trimming them lets empty rows be skipped and
        // `found` hold the last row with text.
        while (read > 0 && row[read - 1] == L' ') {
            --read;
        }
        row[read] = L'\0';
        if (read > 0) {
            const size_t kept = read < found_size - 1 ? read : found_size - 1;
            wmemcpy(found, row, kept);
            found[kept] = L'\0';
        }
        if (wcsstr(row, prompt) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

void check_pause_in_own_console(const check_context& context, check_result* dpi, check_result* pause)
{
    PROCESS_INFORMATION started;
    // Only `pause` holds the start failure, so `dpi` gets its own reason.
    if (!start_in_new_console(context.nitscope, &started, pause)) {
        set_result(dpi, check_outcome::not_ok, "nitscope could not be started in a console of its own");
        return;
    }
    // A nitscope that has exited within the two seconds did not pause.
    if (WaitForSingleObject(started.hProcess, pause_shows_ms) == WAIT_OBJECT_0) {
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        CloseHandle(started.hProcess);
        // On Wine this is expected, so both checks are skipped with the exit status rather than
        // failed.
        if (context.on_wine) {
            set_result(pause, check_outcome::skip,
                       "Wine gives a new console's window to its conhost process, not to the program, so nitscope "
                       "has no console of its own there (it returned at once, exit status %lu)",
                       static_cast<unsigned long>(status));
            set_result(dpi, check_outcome::skip,
                       "nitscope's process is asked while it waits at its pause, which it never does under Wine");
        } else {
            set_result(pause, check_outcome::not_ok,
                       "in a console of its own it returned within %lu s (exit status %lu) without waiting for a key",
                       static_cast<unsigned long>(pause_shows_ms / 1000), static_cast<unsigned long>(status));
            set_result(dpi, check_outcome::not_ok,
                       "nitscope did not wait at its pause, so its process could not be asked");
        }
        return;
    }
    // The DPI query is made now, while nitscope is known to be waiting at its pause.
    check_dpi_awareness(started.hProcess, dpi);

    console_look look;
    look_at_console(context, started.dwProcessId, &look);
    DWORD status = 0;
    // The branches run in order of the steps: prompt seen, then key written, then exit within five
    // seconds, then exit status. The first step that fails gives the message.
    if (!look.prompt_seen) {
        set_result(pause, check_outcome::not_ok, "its console shows no \"%s\" (last line \"%s\")%s%s", prompt_utf8,
                   look.screen, look.problem[0] != '\0' ? ": " : "", look.problem);
    } else if (!look.key_written) {
        set_result(pause, check_outcome::not_ok, "writing a key to its console failed: %s", look.problem);
    } else if (WaitForSingleObject(started.hProcess, returns_within_ms) != WAIT_OBJECT_0) {
        set_result(pause, check_outcome::not_ok, "still waiting %lu s after a key was written to its console",
                   static_cast<unsigned long>(returns_within_ms / 1000));
    } else if (GetExitCodeProcess(started.hProcess, &status) && status != context.due_exit_status) {
        set_result(pause, check_outcome::not_ok, "exit status %lu after the key, but %lu is due",
                   static_cast<unsigned long>(status), context.due_exit_status);
    } else {
        set_passed(pause);
    }
    // Never left waiting for a key that nobody will press.
    end_if_running(started.hProcess);
    CloseHandle(started.hProcess);
}

// The shared console must have a window, as a shell's console does. A checker started without one
// swaps its console for a newly allocated one and hides that window.
void check_no_pause_in_shared_console(const check_context& context, check_result* result)
{
    // A console with a window that is the checker's, as a shell's is the shell's. A console
    // without a window (a parent's CREATE_NO_WINDOW) would not show the difference.
    if (GetConsoleWindow() == nullptr) {
        FreeConsole();
        if (!AllocConsole()) {
            set_result(result, check_outcome::not_ok,
                       "the checker has no console window, and AllocConsole failed: error %lu", GetLastError());
            return;
        }
        const HWND window = GetConsoleWindow();
        if (window != nullptr) {
            ShowWindow(window, SW_HIDE);
        }
    }
    static captured_run run;
    // Flags 0 make nitscope inherit the checker's console instead of getting a new one.
    run_captured(context.nitscope, L"", 0, returns_within_ms, &run);
    // This is worked out before the branches so the "still running" message can also say whether
    // the prompt was written.
    const bool prompted = log_contains(run.out, prompt_utf8);
    // A run that never started reports run.problem.
    if (!run.started) {
        set_result(result, check_outcome::not_ok, "%s", run.problem);
    } else if (!run.ended) {
        set_result(result, check_outcome::not_ok,
                   "still running %lu s after it started in the checker's console%s: it waits for a key in a console "
                   "that is not its own",
                   static_cast<unsigned long>(returns_within_ms / 1000),
                   prompted ? ", with the prompt written" : "");
    } else if (prompted) {
        set_result(result, check_outcome::not_ok, "it wrote \"%s\" in a console that is not its own", prompt_utf8);
    } else if (run.exit_status != context.due_exit_status) {
        set_result(result, check_outcome::not_ok, "exit status %lu, but %lu is due", run.exit_status,
                   context.due_exit_status);
    } else {
        set_passed(result);
    }
}

// Returns 0 only when the prompt was seen and the key went in. Every outcome is printed as a
// "NAME: value" or "error:" line for find_line to parse.
int look_at_console_of(unsigned long process_id)
{
    if (!AttachConsole(process_id)) {
        printf("error: AttachConsole(%lu) failed: error %lu\n", process_id, GetLastError());
        return 1;
    }
    // The console's own screen and input are opened by name, since this process was started
    // without standard handles for that console.
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
        printf("error: opening the console's screen or input failed: error %lu\n", GetLastError());
        FreeConsole();
        return 1;
    }
    wchar_t found[512] = L"";
    bool seen = false;
    // The screen is polled up to 30 times, 100 ms apart, so nitscope gets about three seconds to
    // show its prompt after attaching.
    for (int attempt = 0; attempt < 30 && !seen; ++attempt) {
        if (attempt > 0) {
            Sleep(100);
        }
        seen = find_prompt_line(screen, found, sizeof found / sizeof found[0]);
    }
    char found_utf8[1536];
    // 512 UTF-16 units take at most 3 × 512 = 1536 UTF-8 bytes, so the whole line always fits.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, found, -1, found_utf8, static_cast<int>(sizeof found_utf8), nullptr, nullptr);
    if (length <= 0) {
        found_utf8[0] = '\0';
    }
    printf("screen: %s\n", found_utf8);
    // Stays 1 when no prompt was seen, so no key is written to a console that is not waiting.
    int status = 1;
    if (seen) {
        // One key press, as the keyboard would give it: a key-down event of the space bar.
        INPUT_RECORD key;
        memset(&key, 0, sizeof key);
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        // The scan code is looked up from the space bar's key code so the event looks like a real
        // key press to whatever reads the input.
        key.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC));
        key.Event.KeyEvent.uChar.UnicodeChar = L' ';
        DWORD written = 0;
        if (WriteConsoleInputW(input, &key, 1, &written) && written == 1) {
            printf("key: written\n");
            status = 0;
        } else {
            printf("error: WriteConsoleInputW failed: error %lu\n", GetLastError());
        }
    }
    // Both handles are closed before FreeConsole detaches this process from nitscope's console.
    CloseHandle(input);
    CloseHandle(screen);
    FreeConsole();
    return status;
}
