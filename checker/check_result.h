#pragma once

// One check's outcome, printed as "ok NAME", "not ok NAME: why" or "skip NAME: why".

#include <stddef.h>
// Before the format attribute below: MinGW's <stdio.h> says which printf the build uses.
#include <stdio.h>

enum class check_outcome { ok, not_ok, skip };

constexpr size_t check_why_size = 2048;

struct check_result {
    const char* name;
    check_outcome outcome;
    char why[check_why_size];
};

// What the checks need to know of the machine and of the program they check.
struct check_context {
    // nitscope.exe's full path, and the checker's own.
    const wchar_t* nitscope;
    const wchar_t* checker;
    // Set under Wine, where a new console's window belongs to Wine's conhost process.
    bool on_wine;
    // 0 when the checker's own DXGI walk goes through, 1 when it meets a failure.
    unsigned long due_exit_status;
};

void set_passed(check_result* result);

void set_result(check_result* result, check_outcome outcome, const char* format, ...)
#if defined(__MINGW_PRINTF_FORMAT)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 4)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
