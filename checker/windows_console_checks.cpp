#include "checker/windows_console_checks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "checker/role_words.h"
#include "checker/verdicts.h"
#include "checker/windows_captured_run.h"
#include "checker/windows_system_function.h"

namespace {

// These came with Windows 10.
using process_context_function = DPI_AWARENESS_CONTEXT(WINAPI*)(HANDLE);
using contexts_equal_function = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
using awareness_function = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);

// What Windows says of `process`'s DPI awareness.
void gather_dpi_awareness(HANDLE process, dpi_facts* facts)
{
    memset(facts, 0, sizeof *facts);
    const auto context_of =
        system_function<process_context_function>(L"user32.dll", "GetDpiAwarenessContextForProcess");
    const auto equal = system_function<contexts_equal_function>(L"user32.dll", "AreDpiAwarenessContextsEqual");
    if (context_of == nullptr || equal == nullptr) {
        facts->missing_function =
            context_of == nullptr ? "GetDpiAwarenessContextForProcess" : "AreDpiAwarenessContextsEqual";
        return;
    }
    const DPI_AWARENESS_CONTEXT context = context_of(process);
    if (context == nullptr) {
        facts->no_context = true;
        facts->context_error = GetLastError();
        return;
    }
    facts->per_monitor_v2 = equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    const auto awareness_of =
        system_function<awareness_function>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    facts->awareness = awareness_of != nullptr ? static_cast<int>(awareness_of(context)) : -1;
}

bool start_in_new_console(const wchar_t* program, PROCESS_INFORMATION* started, char* problem, size_t problem_size)
{
    static wchar_t line[4096];
    if (!command_line_for(program, L"", line, sizeof line / sizeof line[0])) {
        snprintf(problem, problem_size, "the command line is too long");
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
        snprintf(problem, problem_size, "could not start %ls: error %lu", program, GetLastError());
        return false;
    }
    CloseHandle(started->hThread);
    return true;
}

// The text after `label` up to the line's end, from a role's CR LF output.
bool find_line(const message_log& log, const char* label, char* value, size_t value_size)
{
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

// Runs the checker in one of its roles with `role` and `process_id` as arguments.
void run_role(const check_context& context, const wchar_t* role, unsigned long process_id, DWORD creation_flags,
              captured_run* run)
{
    char arguments[64];
    if (process_id != 0) {
        snprintf(arguments, sizeof arguments, "%ls %lu", role, process_id);
    } else {
        snprintf(arguments, sizeof arguments, "%ls", role);
    }
    wchar_t wide_arguments[64];
    ascii_to_wide(arguments, wide_arguments, sizeof wide_arguments / sizeof wide_arguments[0]);
    run_captured(context.checker, wide_arguments, creation_flags, decides_within_ms + 15000, nullptr, run);
}

// Why a role did not answer: its own error line, or what went wrong with its run.
void role_problem(const captured_run& run, char* problem, size_t problem_size)
{
    if (find_line(run.out, error_word, problem, problem_size)) {
        return;
    }
    if (run.problem[0] != '\0') {
        snprintf(problem, problem_size, "%s", run.problem);
    } else {
        // The status tells a process that the platform could not run (0xC0000142, say).
        snprintf(problem, problem_size, "it ended with exit status 0x%08lx without its answer", run.exit_status);
    }
}

// Whether a program started in a new console owns that console's window, which is what
// nitscope asks before it pauses: the owner role, started as nitscope is, answers. It stays
// until it has answered, so the answer never depends on how soon anything ends.
bool ask_owner_of_new_console(const check_context& context, unsigned long* owner, unsigned long* program, char* problem,
                       size_t problem_size)
{
    static captured_run run;
    run_role(context, owner_role, 0, CREATE_NEW_CONSOLE, &run);
    char owner_text[32];
    char program_text[32];
    if (!find_line(run.out, owner_word, owner_text, sizeof owner_text) ||
        !find_line(run.out, self_word, program_text, sizeof program_text)) {
        role_problem(run, problem, problem_size);
        return false;
    }
    *owner = strtoul(owner_text, nullptr, 10);
    *program = strtoul(program_text, nullptr, 10);
    return true;
}

// Runs the look role on `process_id`'s console: a process attached to that console watches
// it until nitscope shows its prompt or ends, so that the checker's own console stays as it is.
void look_at_console(const check_context& context, DWORD process_id, pause_facts* facts)
{
    static captured_run run;
    run_role(context, look_role, process_id, DETACHED_PROCESS, &run);
    char text[32];
    if (find_line(run.out, owner_word, text, sizeof text)) {
        facts->window_owner = strtoul(text, nullptr, 10);
    }
    find_line(run.out, screen_word, facts->screen, sizeof facts->screen);
    if (find_line(run.out, state_word, text, sizeof text)) {
        facts->state = strcmp(text, waiting_state) == 0    ? console_state::waiting
                       : strcmp(text, returned_state) == 0 ? console_state::returned
                                                           : console_state::undecided;
    } else {
        // No state at all: the role did not run to its answer.
        facts->look_role_failed = true;
    }
    if (facts->look_role_failed) {
        role_problem(run, facts->look_problem, sizeof facts->look_problem);
    }
}

// Presses one key in `process_id`'s console, through the key role. False with `problem` set
// when the key could not be written.
bool press_key_in_console(const check_context& context, DWORD process_id, char* problem, size_t problem_size)
{
    static captured_run run;
    run_role(context, key_role, process_id, DETACHED_PROCESS, &run);
    char written[32];
    if (find_line(run.out, key_word, written, sizeof written) && strcmp(written, key_written) == 0) {
        return true;
    }
    role_problem(run, problem, problem_size);
    return false;
}

// Writes a key to the console of the started nitscope, which waits at its prompt, and waits for
// it to end. False when the key could not be written (`key_role_failed`, with `problem`) or did
// not end it within the bound.
bool key_ends_wait(const check_context& context, const PROCESS_INFORMATION& started, DWORD* status,
                   bool* key_role_failed, char* problem, size_t problem_size)
{
    if (!press_key_in_console(context, started.dwProcessId, problem, problem_size)) {
        *key_role_failed = true;
        return false;
    }
    if (WaitForSingleObject(started.hProcess, decides_within_ms) != WAIT_OBJECT_0) {
        return false;
    }
    GetExitCodeProcess(started.hProcess, status);
    return true;
}

void end_if_running(HANDLE process)
{
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
}

} // namespace

void check_pause_in_own_console(const check_context& context, check_result* dpi, check_result* pause)
{
    static pause_facts facts;
    memset(&facts, 0, sizeof facts);
    facts.owner_known = ask_owner_of_new_console(context, &facts.new_console_owner, &facts.owner_role_process,
                                          facts.owner_problem, sizeof facts.owner_problem);
    PROCESS_INFORMATION started;
    memset(&started, 0, sizeof started);
    if (facts.owner_known) {
        facts.started = start_in_new_console(context.nitscope, &started, facts.start_problem, sizeof facts.start_problem);
    }
    if (facts.started) {
        facts.nitscope_process = started.dwProcessId;
        look_at_console(context, started.dwProcessId, &facts);
        if (facts.state == console_state::returned) {
            DWORD status = 0;
            WaitForSingleObject(started.hProcess, decides_within_ms);
            GetExitCodeProcess(started.hProcess, &status);
            facts.exit_status = status;
        } else if (facts.state == console_state::waiting) {
            // Asked while it waits, then given its key, whoever owns the window.
            gather_dpi_awareness(started.hProcess, &facts.dpi);
            DWORD status = 0;
            facts.key_ended_it = key_ends_wait(context, started, &status, &facts.key_role_failed, facts.key_problem,
                                               sizeof facts.key_problem);
            facts.exit_status = status;
        }
        // Never left waiting for a key that nobody will press.
        end_if_running(started.hProcess);
        CloseHandle(started.hProcess);
    }
    judge_pause_in_own_console(facts, context, dpi, pause);
}

void check_no_pause_in_shared_console(const check_context& context, check_result* result)
{
    static captured_run run;
    memset(&run, 0, sizeof run);
    shared_console_facts facts = {true, 0, &run, false};
    // A console with a window that is the checker's, as a shell's is the shell's. A console
    // without a window (a parent's CREATE_NO_WINDOW) would not show the difference.
    if (GetConsoleWindow() == nullptr) {
        FreeConsole();
        if (!AllocConsole()) {
            facts.has_console = false;
            facts.alloc_error = GetLastError();
        } else if (const HWND window = GetConsoleWindow(); window != nullptr) {
            ShowWindow(window, SW_HIDE);
        }
    }
    if (facts.has_console) {
        // A run that writes the prompt is ended there: it is about to wait for a key.
        run_captured(context.nitscope, L"", 0, decides_within_ms, prompt_text, &run);
        facts.prompted = log_contains(run.out, prompt_text);
    }
    judge_no_pause_in_shared_console(facts, context, result);
}
