// nitscope_check.exe: runs nitscope.exe as Windows users do and checks what only a real
// Windows desktop can show. Usage: nitscope_check.exe [PATH\nitscope.exe]; without a path it
// checks the nitscope.exe in its own folder. Prints the platform, one line per check ("ok",
// "not ok" or "skip"), and a summary; exits 1 when any check is not ok.
// nitscope_check.exe --report-fields FILE reads a saved report as the checker reads nitscope's
// and prints its fields as JSON, or its first fault. The other arguments of role_words.h start
// the checker's helper roles.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include "checker/check_result.h"
#include "checker/platform_agreement.h"
#include "checker/role_words.h"
#include "checker/verdicts.h"
#include "checker/windows_captured_run.h"
#include "checker/windows_console_checks.h"
#include "checker/windows_platform_walk.h"
#include "checker/windows_roles.h"
#include "checker/windows_system_function.h"
#include "reader/report_pieces.h"

namespace {

using wine_version_function = const char*(CDECL*)();
using get_version_function = LONG(WINAPI*)(OSVERSIONINFOW*);

// Wine's ntdll exports its version; Windows' does not.
const char* wine_version()
{
    const auto version = system_function<wine_version_function>(L"ntdll.dll", "wine_get_version");
    return version != nullptr ? version() : nullptr;
}

// "Windows 10.0.20348" or "Wine 8.0", and the session: session 0 has no desktop to show
// outputs on.
void print_platform(const char* wine)
{
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    if (wine != nullptr) {
        printf("platform: Wine %s, session %lu\n", wine, static_cast<unsigned long>(session));
        return;
    }
    // RtlGetVersion tells the truth whatever the manifest says, unlike GetVersionExW.
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = static_cast<DWORD>(sizeof version);
    const auto get_version = system_function<get_version_function>(L"ntdll.dll", "RtlGetVersion");
    if (get_version != nullptr) {
        get_version(&version);
    }
    printf("platform: Windows %lu.%lu.%lu, session %lu\n", static_cast<unsigned long>(version.dwMajorVersion),
           static_cast<unsigned long>(version.dwMinorVersion), static_cast<unsigned long>(version.dwBuildNumber),
           static_cast<unsigned long>(session));
}

void print_result(const check_result& result)
{
    switch (result.outcome) {
    case check_outcome::ok:
        printf("ok %s\n", result.name);
        break;
    case check_outcome::not_ok:
        printf("not ok %s: %s\n", result.name, result.why);
        break;
    case check_outcome::skip:
        printf("skip %s: %s\n", result.name, result.why);
        break;
    }
    fflush(stdout);
}

// whole-writes and matches-platform, from one run with both streams on message pipes. The run
// has no console, so the exit pause plays no part in it. DXGI is walked again right after it,
// so that a platform that changed meanwhile is not taken for nitscope's fault.
void check_report_run(const check_context& context, const platform_view& before, check_result* whole,
                      check_result* matches)
{
    static captured_run run;
    static report_reading report;
    static platform_view after;
    // The same bound as every run that might never end: far above Wine's first start of its
    // graphics stack, while a Windows run takes a fraction of a second.
    // Whether it started and ended is in `run` itself.
    run_captured(context.nitscope, L"", DETACHED_PROCESS, decides_within_ms, nullptr, &run);
    walk_platform(&after);
    judge_report_run(run, before, after, &report, whole, matches);
}

// The file beside the checker's own, or the path given made whole.
bool find_nitscope(int argc, wchar_t** argv, wchar_t* path, wchar_t* checker, DWORD size)
{
    const DWORD checker_length = GetModuleFileNameW(nullptr, checker, size);
    if (checker_length == 0 || checker_length >= size) {
        return false;
    }
    if (argc == 2) {
        const DWORD length = GetFullPathNameW(argv[1], size, path, nullptr);
        return length > 0 && length < size;
    }
    wmemcpy(path, checker, checker_length + 1);
    wchar_t* const name = wcsrchr(path, L'\\');
    const wchar_t nitscope[] = L"nitscope.exe";
    const size_t folder_length = name != nullptr ? static_cast<size_t>(name - path) + 1 : 0;
    if (folder_length + sizeof nitscope / sizeof nitscope[0] > size) {
        return false;
    }
    wmemcpy(path + folder_length, nitscope, sizeof nitscope / sizeof nitscope[0]);
    return true;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv != nullptr && argc == 2 && wcscmp(argv[1], owner_role) == 0) {
        return report_console_owner();
    }
    if (argv != nullptr && argc == 3 && wcscmp(argv[1], look_role) == 0) {
        return look_at_console_of(wcstoul(argv[2], nullptr, 10));
    }
    if (argv != nullptr && argc == 3 && wcscmp(argv[1], key_role) == 0) {
        return press_key_in_console_of(wcstoul(argv[2], nullptr, 10));
    }
    if (argv != nullptr && argc == 3 && wcscmp(argv[1], report_fields_role) == 0) {
        return print_fields_of_report(argv[2]);
    }
    static wchar_t nitscope[MAX_PATH * 4];
    static wchar_t checker[MAX_PATH * 4];
    const DWORD path_size = MAX_PATH * 4;
    if (argv == nullptr || argc > 2 || (argc == 2 && (wcscmp(argv[1], L"/?") == 0 || wcscmp(argv[1], L"-h") == 0 ||
                                                       wcscmp(argv[1], L"--help") == 0))) {
        fprintf(stderr, "usage: nitscope_check.exe [PATH\\nitscope.exe]\n"
                        "       nitscope_check.exe --report-fields REPORT.txt\n");
        return 2;
    }
    if (!find_nitscope(argc, argv, nitscope, checker, path_size)) {
        fprintf(stderr, "nitscope_check: the path of nitscope.exe is too long\n");
        return 2;
    }
    LocalFree(argv);

    const char* const wine = wine_version();
    print_platform(wine);
    fflush(stdout);

    static platform_view view;
    walk_platform(&view);
    const check_context context = {nitscope, checker, wine != nullptr, due_exit_status(view)};

    static check_result results[5] = {
        {"whole-writes", check_outcome::not_ok, ""},
        {"matches-platform", check_outcome::not_ok, ""},
        {"dpi-awareness", check_outcome::not_ok, ""},
        {"pause-in-own-console", check_outcome::not_ok, ""},
        {"no-pause-in-shared-console", check_outcome::not_ok, ""},
    };
    check_report_run(context, view, &results[0], &results[1]);
    print_result(results[0]);
    print_result(results[1]);
    check_pause_in_own_console(context, &results[2], &results[3]);
    print_result(results[2]);
    print_result(results[3]);
    check_no_pause_in_shared_console(context, &results[4]);
    print_result(results[4]);

    unsigned passed = 0;
    unsigned failed = 0;
    unsigned skipped = 0;
    for (const check_result& result : results) {
        passed += result.outcome == check_outcome::ok ? 1 : 0;
        failed += result.outcome == check_outcome::not_ok ? 1 : 0;
        skipped += result.outcome == check_outcome::skip ? 1 : 0;
    }
    printf("%u passed, %u failed, %u skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}
