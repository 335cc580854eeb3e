#include "checker/windows_roles.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "checker/role_words.h"
#include "checker/run_record.h"
#include "checker/verdicts.h"
#include "reader/report_fields.h"

namespace {

// The screen line that holds the prompt, or else the last line with text; true when the prompt
// is there.
bool find_prompt_line(HANDLE screen, wchar_t* found, size_t found_size)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        return false;
    }
    wchar_t row[1024];
    const DWORD width = static_cast<DWORD>(info.dwSize.X) < 1023 ? static_cast<DWORD>(info.dwSize.X) : 1023;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        COORD at = {0, y};
        if (!ReadConsoleOutputCharacterW(screen, row, width, at, &read)) {
            return false;
        }
        while (read > 0 && row[read - 1] == L' ') {
            --read;
        }
        row[read] = L'\0';
        if (read > 0) {
            const size_t kept = read < found_size - 1 ? read : found_size - 1;
            wmemcpy(found, row, kept);
            found[kept] = L'\0';
        }
        if (wcsstr(row, prompt_wide_text) != nullptr) {
            return true;
        }
    }
    return false;
}


// The process that owns the window of the console this process is attached to; 0 when the
// console has no window.
unsigned long console_window_owner()
{
    DWORD owner = 0;
    const HWND window = GetConsoleWindow();
    if (window != nullptr) {
        GetWindowThreadProcessId(window, &owner);
    }
    return owner;
}

// Attaches to `process_id`'s console; false, with an "error: " line printed, when that fails.
// `process`, a handle to that process or null, tells one that has ended (`returned` set) from
// one that is starting up or ending, whose console cannot be attached to for a moment: that is
// tried again until it attaches or ends.
bool attach_to_console_of(unsigned long process_id, HANDLE process, bool* returned)
{
    *returned = false;
    const ULONGLONG deadline = GetTickCount64() + decides_within_ms;
    for (;;) {
        if (process != nullptr && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            *returned = true;
            return false;
        }
        if (AttachConsole(process_id)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (process == nullptr || GetTickCount64() >= deadline) {
            printf("%sAttachConsole(%lu) failed: error %lu\n", error_word, process_id, error);
            return false;
        }
        Sleep(50);
    }
}

// The attached console's screen ("CONOUT$") or input ("CONIN$").
HANDLE open_console_buffer(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// The look role, with `process` (a handle to that process, or null) open.
int watch_console_of(unsigned long process_id, HANDLE process)
{
    bool returned = false;
    if (!attach_to_console_of(process_id, process, &returned)) {
        if (!returned) {
            return 1;
        }
        printf("%s%s\n", state_word, returned_state);
        return 0;
    }
    printf("%s%lu\n", owner_word, console_window_owner());
    HANDLE screen = open_console_buffer(L"CONOUT$");
    if (screen == INVALID_HANDLE_VALUE) {
        printf("%sopening the console's screen failed: error %lu\n", error_word, GetLastError());
        FreeConsole();
        return 1;
    }
    wchar_t found[512] = L"";
    const char* state = undecided_state;
    const ULONGLONG deadline = GetTickCount64() + decides_within_ms;
    for (;;) {
        if (find_prompt_line(screen, found, sizeof found / sizeof found[0])) {
            state = waiting_state;
            break;
        }
        if (process != nullptr && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            state = returned_state;
            break;
        }
        if (GetTickCount64() >= deadline) {
            printf("%sin %lu s it neither showed \"%s\" nor ended\n", error_word, decides_within_ms / 1000,
                   prompt_text);
            break;
        }
        Sleep(50);
    }
    char found_utf8[1536];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, found, -1, found_utf8, static_cast<int>(sizeof found_utf8), nullptr, nullptr);
    if (length <= 0) {
        found_utf8[0] = '\0';
    }
    printf("%s%s\n%s%s\n", screen_word, found_utf8, state_word, state);
    CloseHandle(screen);
    FreeConsole();
    return 0;
}

} // namespace

int report_console_owner()
{
    printf("%s%lu\n%s%lu\n", owner_word, console_window_owner(), self_word,
           static_cast<unsigned long>(GetCurrentProcessId()));
    return 0;
}

int look_at_console_of(unsigned long process_id)
{
    // The checker holds its own handle to nitscope's process, so the id stays nitscope's even
    // after it has ended.
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
    const int status = watch_console_of(process_id, process);
    if (process != nullptr) {
        CloseHandle(process);
    }
    return status;
}

int press_key_in_console_of(unsigned long process_id)
{
    bool returned = false;
    if (!attach_to_console_of(process_id, nullptr, &returned)) {
        return 1;
    }
    HANDLE input = open_console_buffer(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE) {
        printf("%sopening the console's input failed: error %lu\n", error_word, GetLastError());
        FreeConsole();
        return 1;
    }
    // One key press, as the keyboard would give it: a key-down event of the space bar.
    INPUT_RECORD key;
    memset(&key, 0, sizeof key);
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = TRUE;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
    key.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC));
    key.Event.KeyEvent.uChar.UnicodeChar = L' ';
    DWORD written = 0;
    int status = 1;
    if (WriteConsoleInputW(input, &key, 1, &written) && written == 1) {
        printf("%s%s\n", key_word, key_written);
        status = 0;
    } else {
        printf("%sWriteConsoleInputW failed: error %lu\n", error_word, GetLastError());
    }
    CloseHandle(input);
    FreeConsole();
    return status;
}

int print_fields_of_report(const wchar_t* path)
{
    // Through Windows' own file calls: the C runtime's _wfopen is one that MSVC warns of.
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        printf("{\"error\": \"the file cannot be opened: error %lu\"}\n", GetLastError());
        return 2;
    }
    static char text[max_captured_bytes];
    static report_reading reading;
    // One byte more than the reader takes tells a file that is too large.
    char beyond = 0;
    DWORD size = 0;
    DWORD more = 0;
    const bool read = ReadFile(file, text, static_cast<DWORD>(sizeof text), &size, nullptr) &&
                      ReadFile(file, &beyond, 1, &more, nullptr);
    CloseHandle(file);
    if (!read || more != 0) {
        printf("{\"error\": \"the file cannot be read whole (the checker reads %zu bytes at most)\"}\n",
               max_captured_bytes);
        return 2;
    }
    return print_report_fields(text, size, &reading, stdout);
}
