#pragma once

// Every check's verdict, from facts alone. The Windows side of a check only gathers what
// happened (who owns a new console's window, what the look role saw, what a key did, the exit
// status, the process's DPI context); one function per check here turns those facts into the
// outcome and its message. Plain C++ without platform headers, so the host tests reach every
// verdict, the ones that only a Windows desktop produces included.

#include <stddef.h>

#include "checker/check_result.h"
#include "checker/platform_view.h"
#include "checker/run_record.h"
#include "reader/report_pieces.h"
#include "reader/report_tail.h"

// Whether nitscope waits or returns is judged from what it does (it shows its prompt, or it
// ends), never from how long it takes; this only bounds how long a run that does neither may
// hold the checker up. It is far above what a loaded machine needs, and a run that reaches it
// leaves its check undecided: a hang and a machine too slow for the bound look alike.
constexpr unsigned long decides_within_ms = 60000;

constexpr const char prompt_text[] = NITSCOPE_PAUSE_PROMPT;
constexpr const wchar_t prompt_wide_text[] = L"" NITSCOPE_PAUSE_PROMPT;

// whole-writes and matches-platform, from one run with both streams on message pipes, which was
// bounded by `decides_within_ms`. `before` and `after` are the checker's walks of DXGI just
// before and just after the run. `report` is the reading's room.
void judge_report_run(const captured_run& run, const platform_view& before, const platform_view& after,
                      report_reading* report, check_result* whole, check_result* matches);

// What Windows said of nitscope's process while it waited at its pause.
struct dpi_facts {
    // The user32 function that this Windows lacks, or null when it has them.
    const char* missing_function;
    // GetDpiAwarenessContextForProcess gave no context, with this error.
    bool no_context;
    unsigned long context_error;
    // The context equals DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
    bool per_monitor_v2;
    // Otherwise its DPI_AWARENESS: 0 unaware, 1 system, 2 per-monitor (v1); -1 when unknown.
    int awareness;
};

// dpi-awareness, when nitscope was asked while it waited.
void judge_dpi_awareness(const dpi_facts& facts, check_result* result);

// What nitscope did in a new console.
enum class console_state { undecided, waiting, returned };

constexpr size_t console_screen_size = 512;

// The checker's own steps of that check run in helper processes (role_words.h). One that could
// not be started, or ended without its answer, tells nothing of nitscope: a loaded machine (or
// Wine under load) sometimes fails to start a process or to give it a working console, and the
// check then says that it could not decide rather than blame nitscope.
struct pause_facts {
    // The owner role's answer: the owner of a new console's window, and the role's own process,
    // which was started in it. Unknown, with `owner_problem`, when the role did not answer.
    bool owner_known;
    unsigned long new_console_owner;
    unsigned long owner_role_process;
    char owner_problem[run_problem_size];
    // nitscope, started in a new console; `start_problem` when it could not be.
    bool started;
    char start_problem[run_problem_size];
    unsigned long nitscope_process;
    // What the look role saw: the state, the window's owner, the screen line that holds the
    // prompt or else the last with text. Undecided when the role gave no answer
    // (`look_role_failed`, with `look_problem`), or answered that nitscope did neither within
    // `decides_within_ms`.
    console_state state;
    unsigned long window_owner;
    char screen[console_screen_size];
    bool look_role_failed;
    char look_problem[run_problem_size];
    // While it waited: its DPI context, and whether a key written to its console ended it within
    // `decides_within_ms`; `key_role_failed`, with `key_problem`, when the key role could not
    // write the key.
    dpi_facts dpi;
    bool key_ended_it;
    bool key_role_failed;
    char key_problem[run_problem_size];
    // Its exit status, once it returned by itself or after the key.
    unsigned long exit_status;
};

// dpi-awareness and pause-in-own-console, from one run in a new console.
void judge_pause_in_own_console(const pause_facts& facts, const check_context& context, check_result* dpi,
                                check_result* pause);

struct shared_console_facts {
    // The checker had, or could make, a console with a window; else AllocConsole's error.
    bool has_console;
    unsigned long alloc_error;
    // nitscope's run in that console, and whether its standard output held the prompt.
    const captured_run* run;
    bool prompted;
};

// no-pause-in-shared-console.
void judge_no_pause_in_shared_console(const shared_console_facts& facts, const check_context& context,
                                      check_result* result);
