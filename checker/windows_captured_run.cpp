#include "checker/windows_captured_run.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

// Once the program has ended, everything it wrote is in its pipes: a write to a pipe returns
// when the pipe holds the bytes. A copy of a client end may live on in another process (Wine's
// helper processes inherit handles), and then a pipe never reports its end; so the pipe itself
// is asked (PeekNamedPipe) whether bytes are left, and the checker reads until none are. How
// soon a loaded system hands over a read decides nothing: a read is waited for as long as the
// pipe holds bytes, up to a bound that no machine comes near (read_after_end_bound_ms), and a
// pipe that still holds bytes then is recorded as what it is.
const DWORD drain_look_ms = 100;

struct message_pipe {
    HANDLE server;
    HANDLE client;
    HANDLE event;
    OVERLAPPED overlapped;
    bool reading;
    bool open;
    // The last read ended inside a message (ERROR_MORE_DATA): the next chunk continues it.
    bool inside_message;
    message_log* log;
    char chunk[16 * 1024];
};

void take_chunk(message_pipe* pipe, size_t size, bool message_ends)
{
    message_log* const log = pipe->log;
    if (!pipe->inside_message) {
        if (log->message_count == max_captured_messages) {
            log->overflowed = true;
        } else {
            log->message_sizes[log->message_count++] = 0;
        }
    }
    const size_t room = max_captured_bytes - log->size;
    const size_t kept = size < room ? size : room;
    memcpy(log->bytes + log->size, pipe->chunk, kept);
    log->size += kept;
    if (kept < size) {
        log->overflowed = true;
    }
    if (!log->overflowed) {
        log->message_sizes[log->message_count - 1] += kept;
    }
    pipe->inside_message = !message_ends;
}

// A read that completes at once signals the event too, so every completion is taken in
// finish_read.
void start_read(message_pipe* pipe)
{
    memset(&pipe->overlapped, 0, sizeof pipe->overlapped);
    pipe->overlapped.hEvent = pipe->event;
    if (ReadFile(pipe->server, pipe->chunk, static_cast<DWORD>(sizeof pipe->chunk), nullptr, &pipe->overlapped)) {
        pipe->reading = true;
        return;
    }
    const DWORD error = GetLastError();
    pipe->reading = error == ERROR_IO_PENDING || error == ERROR_MORE_DATA;
    pipe->open = pipe->reading;
}

void finish_read(message_pipe* pipe)
{
    DWORD size = 0;
    pipe->reading = false;
    if (GetOverlappedResult(pipe->server, &pipe->overlapped, &size, TRUE)) {
        take_chunk(pipe, size, true);
        return;
    }
    if (GetLastError() == ERROR_MORE_DATA) {
        take_chunk(pipe, size, false);
        return;
    }
    // The pipe's end (every client handle closed), or a read cancelled after the run.
    pipe->open = false;
}

// Reads what is left once the program has ended.
void drain(message_pipe* pipe)
{
    const ULONGLONG deadline = GetTickCount64() + read_after_end_bound_ms;
    while (pipe->open) {
        if (!pipe->reading) {
            start_read(pipe);
            if (!pipe->open) {
                return;
            }
        }
        if (WaitForSingleObject(pipe->event, drain_look_ms) == WAIT_OBJECT_0) {
            finish_read(pipe);
            continue;
        }
        DWORD left = 0;
        if (!PeekNamedPipe(pipe->server, nullptr, 0, nullptr, &left, nullptr)) {
            // Every client end is closed: the read ends with the pipe.
            finish_read(pipe);
            continue;
        }
        if (left > 0 && GetTickCount64() < deadline) {
            continue;
        }
        // Nothing left to read, or the bound has passed. A chunk that arrives before the cancel
        // takes effect is still taken, and the pipe is asked again after it.
        CancelIoEx(pipe->server, &pipe->overlapped);
        finish_read(pipe);
        if (left > 0 && !pipe->open) {
            pipe->log->unread = left;
        }
    }
}

bool open_message_pipe(message_pipe* pipe, message_log* log, char* problem, size_t problem_size)
{
    static unsigned pipe_number = 0;
    char name[128];
    snprintf(name, sizeof name, "\\\\.\\pipe\\nitscope_check-%lu-%u", static_cast<unsigned long>(GetCurrentProcessId()),
             ++pipe_number);
    wchar_t wide_name[128];
    ascii_to_wide(name, wide_name, sizeof wide_name / sizeof wide_name[0]);

    memset(log, 0, sizeof *log);
    pipe->log = log;
    pipe->reading = false;
    pipe->open = true;
    pipe->inside_message = false;
    const DWORD open_mode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
    const DWORD pipe_mode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
    pipe->server = CreateNamedPipeW(wide_name, open_mode, pipe_mode, 1, 0, 64 * 1024, 0, nullptr);
    if (pipe->server == INVALID_HANDLE_VALUE) {
        snprintf(problem, problem_size, "CreateNamedPipeW failed: error %lu", GetLastError());
        return false;
    }
    SECURITY_ATTRIBUTES inheritable = {static_cast<DWORD>(sizeof inheritable), nullptr, TRUE};
    pipe->client = CreateFileW(wide_name, GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
    if (pipe->client == INVALID_HANDLE_VALUE) {
        snprintf(problem, problem_size, "opening the pipe's client end failed: error %lu", GetLastError());
        CloseHandle(pipe->server);
        return false;
    }
    pipe->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return true;
}

void close_pipe(message_pipe* pipe)
{
    if (pipe->client != INVALID_HANDLE_VALUE) {
        CloseHandle(pipe->client);
    }
    CloseHandle(pipe->event);
    CloseHandle(pipe->server);
}

// Waits for the end of the run, reading both pipes meanwhile so that a full pipe never holds
// the program up. False when the run was ended: after the timeout, or once its standard output
// (pipes[0]) held `ends_on_output`.
bool read_until_exit(HANDLE process, message_pipe* pipes, DWORD timeout_ms, const char* ends_on_output)
{
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (message_pipe* pipe = pipes; pipe != pipes + 2; ++pipe) {
        start_read(pipe);
    }
    for (;;) {
        HANDLE waits[3] = {process, nullptr, nullptr};
        message_pipe* waiting[3] = {nullptr, nullptr, nullptr};
        DWORD count = 1;
        for (message_pipe* pipe = pipes; pipe != pipes + 2; ++pipe) {
            if (pipe->reading) {
                waiting[count] = pipe;
                waits[count++] = pipe->event;
            }
        }
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD woken = WaitForMultipleObjects(count, waits, FALSE, left);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
        if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) {
            message_pipe* const pipe = waiting[woken - WAIT_OBJECT_0];
            finish_read(pipe);
            if (pipe == pipes && ends_on_output != nullptr && log_contains(*pipe->log, ends_on_output)) {
                break;
            }
            if (pipe->open) {
                start_read(pipe);
            }
            continue;
        }
        break;
    }
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
    return false;
}

} // namespace

void ascii_to_wide(const char* text, wchar_t* wide, size_t size)
{
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < size; ++i) {
        wide[i] = static_cast<wchar_t>(text[i]);
    }
    wide[i] = L'\0';
}

bool log_contains(const message_log& log, const char* text)
{
    const size_t length = strlen(text);
    for (size_t at = 0; at + length <= log.size; ++at) {
        if (memcmp(log.bytes + at, text, length) == 0) {
            return true;
        }
    }
    return false;
}

bool command_line_for(const wchar_t* program, const wchar_t* arguments, wchar_t* line, size_t size)
{
    const size_t program_length = wcslen(program);
    const size_t arguments_length = wcslen(arguments);
    if (program_length + arguments_length + 4 > size) {
        return false;
    }
    size_t at = 0;
    line[at++] = L'"';
    wmemcpy(line + at, program, program_length);
    at += program_length;
    line[at++] = L'"';
    if (arguments_length > 0) {
        line[at++] = L' ';
        wmemcpy(line + at, arguments, arguments_length);
        at += arguments_length;
    }
    line[at] = L'\0';
    return true;
}

bool run_captured(const wchar_t* program, const wchar_t* arguments, DWORD creation_flags, DWORD timeout_ms,
                  const char* ends_on_output, captured_run* run)
{
    run->problem[0] = '\0';
    run->exit_status = 0;
    run->started = false;
    run->ended = false;
    static message_pipe pipes[2];
    if (!open_message_pipe(&pipes[0], &run->out, run->problem, sizeof run->problem)) {
        return false;
    }
    if (!open_message_pipe(&pipes[1], &run->err, run->problem, sizeof run->problem)) {
        close_pipe(&pipes[0]);
        return false;
    }
    SECURITY_ATTRIBUTES inheritable = {static_cast<DWORD>(sizeof inheritable), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                             nullptr);

    static wchar_t line[4096];
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    startup.hStdInput = nul;
    startup.hStdOutput = pipes[0].client;
    startup.hStdError = pipes[1].client;
    PROCESS_INFORMATION started;
    memset(&started, 0, sizeof started);
    bool created = command_line_for(program, arguments, line, sizeof line / sizeof line[0]);
    if (!created) {
        snprintf(run->problem, sizeof run->problem, "the command line is too long");
    } else if (!CreateProcessW(program, line, nullptr, nullptr, TRUE, creation_flags, nullptr, nullptr, &startup,
                               &started)) {
        snprintf(run->problem, sizeof run->problem, "could not start %ls: error %lu", program, GetLastError());
        created = false;
    }
    // Only the program holds the client ends now, so the pipes end when it does.
    for (message_pipe* pipe = pipes; pipe != pipes + 2; ++pipe) {
        CloseHandle(pipe->client);
        pipe->client = INVALID_HANDLE_VALUE;
    }
    if (nul != INVALID_HANDLE_VALUE) {
        CloseHandle(nul);
    }
    if (created) {
        run->started = true;
        CloseHandle(started.hThread);
        run->ended = read_until_exit(started.hProcess, pipes, timeout_ms, ends_on_output);
        drain(&pipes[0]);
        drain(&pipes[1]);
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        run->exit_status = status;
        CloseHandle(started.hProcess);
        if (!run->ended && ends_on_output != nullptr && log_contains(run->out, ends_on_output)) {
            snprintf(run->problem, sizeof run->problem, "ended once it had written \"%s\"", ends_on_output);
        } else if (!run->ended) {
            snprintf(run->problem, sizeof run->problem, "still running after %lu s, so it was ended",
                     static_cast<unsigned long>(timeout_ms / 1000));
        }
    }
    close_pipe(&pipes[0]);
    close_pipe(&pipes[1]);
    return run->problem[0] == '\0';
}
