/*
 * Turns the facts that the platform side gathered into each check's outcome and message, written
 * into `check_result`s through `set_result` and `set_passed`. `judge_report_run` goes through a
 * run's ways of not reaching a verdict in a fixed order, then reads the report from standard
 * output and judges its writes and its match with the platform. `judge_pause_in_own_console` fills
 * two results from one run, because nitscope's DPI context is only asked while it waits at its
 * pause. The helpers in the anonymous namespace build the shared wording: a helper role that gave
 * no answer, and a foreign console owner.
 */
#include "checker/verdicts.h"

#include <stdio.h>

#include "checker/platform_agreement.h"
#include "checker/platform_change.h"
#include "checker/whole_messages.h"

namespace {

// Maps the DPI_AWARENESS value kept in `dpi_facts::awareness` to the words that fill "Windows made
// nitscope's process %s". The -1 of an unknown awareness, and any other value, fall to the default
// branch.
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

// A helper process of the checker's (role_words.h) that did not give its answer: `step` says what
// it does for the check.
void set_helper_failed(check_result* result, const char* step, const char* problem)
{
    // The outcome is not_ok rather than skip, but the message begins "could not decide" and tells
    // the reader to run the check again.
    set_result(result, check_outcome::not_ok,
               "could not decide: the checker's helper that %s failed (%s), which tells nothing of nitscope: run "
               "the check again",
               step, problem);
}

// Each step fills the "%s" in "the checker's helper that %s failed", so it reads as the end of
// that sentence.
const char owner_step[] = "asks who owns a new console's window";
const char look_step[] = "watches nitscope's new console";
const char key_step[] = "writes a key to nitscope's console";

// What a run that reached one of the checker's bounds leaves open: the fault named, or a
// machine too slow for the bound, which facts cannot tell apart.
const char or_too_busy[] = "or the machine is too busy to run it in that time: run the check again";

// pause-in-own-console where a new console's window is not the program's.
void judge_pause_in_foreign_console(const pause_facts& facts, const check_context& context, check_result* pause)
{
    // The caller has already returned on undecided, so the state here is waiting or returned.
    // Waiting in a console whose window is another process's is not_ok however the key turned out;
    // `after_key` only adds what the key did.
    if (facts.state == console_state::waiting) {
        // Twice `run_problem_size` leaves room for the whole of `key_problem` plus the words
        // around it.
        char after_key[run_problem_size * 2];
        if (facts.key_ended_it) {
            snprintf(after_key, sizeof after_key, "a key ended it, exit status %lu", facts.exit_status);
        } else if (facts.key_role_failed) {
            // That it waits there is the fault; whether a key ends it is what stays open.
            snprintf(after_key, sizeof after_key,
                     "could not decide whether a key ends it: the checker's helper that %s failed (%s)", key_step,
                     facts.key_problem);
        } else {
            snprintf(after_key, sizeof after_key, "still waiting %lu s after a key was written to its console",
                     decides_within_ms / 1000);
        }
        set_result(pause, check_outcome::not_ok,
                   "it waits for a key in a new console, whose window belongs to process %lu, not to nitscope (%s)",
                   facts.window_owner, after_key);
    } else if (context.on_wine) {
        // 80 more than the screen line leaves room for the words and the two statuses around it.
        char status[console_screen_size + 80];
        if (facts.exit_status == context.due_exit_status) {
            snprintf(status, sizeof status, "exit status %lu", facts.exit_status);
        } else {
            // Another status than its walk calls for: what its console last showed says why.
            snprintf(status, sizeof status, "exit status %lu where %lu is due; its console's last line: \"%s\"",
                     facts.exit_status, context.due_exit_status, facts.screen);
        }
        // This branch is a return under Wine. It is a skip, not a fault, and the exit status is
        // only reported, not judged.
        set_result(pause, check_outcome::skip,
                   "Wine gives a new console's window to its conhost process, not to the program, so nitscope "
                   "has no console of its own there (it returned without waiting, %s)",
                   status);
    } else {
        // A return on a platform other than Wine: the owner role's process numbers show who took
        // the window.
        set_result(pause, check_outcome::not_ok,
                   "a new console's window belongs to process %lu, not to the program started in it (%lu), so "
                   "nitscope cannot have a console of its own here (a terminal that takes over new consoles?)",
                   facts.new_console_owner, facts.owner_role_process);
    }
}

} // namespace

// Every early return writes both results, with `matches` copying `whole->why`, so the two checks
// give the same reason. The order matters: an unstarted run has no pipes worth reading, and unread
// or overflowed bytes would make any reading of the report partial.
void judge_report_run(const captured_run& run, const platform_view& before, const platform_view& after,
                      report_reading* report, check_result* whole, check_result* matches)
{
    if (!run.started) {
        set_result(whole, check_outcome::not_ok, "could not decide: %s", run.problem);
        set_result(matches, check_outcome::not_ok, "%s", whole->why);
        return;
    }
    if (!run.ended) {
        set_result(whole, check_outcome::not_ok,
                   "could not decide: still running %lu s after it started, so it was ended: it hangs, %s",
                   decides_within_ms / 1000, or_too_busy);
        set_result(matches, check_outcome::not_ok, "%s", whole->why);
        return;
    }
    // Bytes that the checker could not take from a pipe tell nothing of how nitscope wrote them.
    if (run.out.unread > 0 || run.err.unread > 0) {
        // When both pipes held bytes, only standard output is named.
        const bool out = run.out.unread > 0;
        set_result(whole, check_outcome::not_ok,
                   "could not decide: %zu bytes of nitscope's standard %s were still in the pipe %lu s after it "
                   "ended, so the checker did not read all that it wrote; that is the checker's limit on a busy "
                   "machine, not nitscope's fault: run the check again",
                   out ? run.out.unread : run.err.unread, out ? "output" : "error", read_after_end_bound_ms / 1000);
        set_result(matches, check_outcome::not_ok, "%s", whole->why);
        return;
    }
    if (run.out.overflowed || run.err.overflowed) {
        // The message gives the checker's limits, not the run's size, since a log that overflowed
        // only holds the start.
        set_result(whole, check_outcome::not_ok, "more output than the checker holds (%zu bytes, %zu messages)",
                   max_captured_bytes, max_captured_messages);
        set_result(matches, check_outcome::not_ok, "%s", whole->why);
        return;
    }
    // Only standard output's bytes make the report; standard error is used later, for the platform
    // match.
    if (!read_report(run.out.bytes, run.out.size, report)) {
        set_result(whole, check_outcome::not_ok, "the messages do not make a whole report: %s", report->error);
        set_result(matches, check_outcome::not_ok, "the report cannot be read: %s", report->error);
        return;
    }
    // On failure `writes_are_whole` has already written its reason into `whole->why`, so only the
    // outcome is set, which keeps that text.
    if (writes_are_whole(*report, run.out.message_sizes, run.out.message_count, run.err.message_sizes,
                         run.err.message_count, whole->why, sizeof whole->why)) {
        set_passed(whole);
    } else {
        whole->outcome = check_outcome::not_ok;
    }
    // A platform that changed under the run tells nothing of nitscope.
    char change[check_why_size / 2];
    // Only `matches` depends on the two walks; `whole` is already judged. The report is held to
    // `before`, which the unchanged walks make the same as `after`.
    if (!platform_unchanged(before, after, change, sizeof change)) {
        set_result(matches, check_outcome::not_ok,
                   "DXGI changed while the check ran (%s), so nitscope's report cannot be held to it: run the check "
                   "again",
                   change);
    } else if (run_matches_platform(*report, run.err.bytes, run.err.size, run.exit_status, before, matches->why,
                                    sizeof matches->why)) {
        set_passed(matches);
    } else {
        matches->outcome = check_outcome::not_ok;
    }
}

void judge_dpi_awareness(const dpi_facts& facts, check_result* result)
{
    // A Windows that lacks a user32 function gives no context to ask, so this is checked first.
    // Only `per_monitor_v2` passes, and `awareness` is read only when the other facts are all
    // negative.
    if (facts.missing_function != nullptr) {
        set_result(result, check_outcome::not_ok, "user32.dll has no %s (Windows 10 1803 and later have it)",
                   facts.missing_function);
    } else if (facts.no_context) {
        set_result(result, check_outcome::not_ok, "GetDpiAwarenessContextForProcess failed: error %lu",
                   facts.context_error);
    } else if (facts.per_monitor_v2) {
        set_passed(result);
    } else {
        set_result(result, check_outcome::not_ok, "Windows made nitscope's process %s, not per-monitor v2 aware",
                   awareness_name(facts.awareness));
    }
}

// `dpi` hangs on the pause run: it is judged only if nitscope waited. So each early return also
// writes `dpi`, and nothing more is judged after it.
void judge_pause_in_own_console(const pause_facts& facts, const check_context& context, check_result* dpi,
                                check_result* pause)
{
    // nitscope plays no part in asking who owns a new console's window.
    if (!facts.owner_known) {
        set_helper_failed(pause, owner_step, facts.owner_problem);
        set_result(dpi, check_outcome::not_ok, "could not decide: nitscope was not run in a console of its own");
        return;
    }
    if (!facts.started) {
        set_result(pause, check_outcome::not_ok, "could not decide: %s", facts.start_problem);
        set_result(dpi, check_outcome::not_ok,
                   "could not decide: nitscope could not be started in a console of its own");
        return;
    }
    // With no decided state, neither the waiting process nor the key was tried, so both results
    // say that the check could not decide.
    if (facts.state == console_state::undecided) {
        set_result(dpi, check_outcome::not_ok,
                   "could not decide: whether nitscope waited at its pause is unknown, so its process was not asked");
        if (facts.look_role_failed) {
            set_helper_failed(pause, look_step, facts.look_problem);
        } else {
            set_result(pause, check_outcome::not_ok,
                       "could not decide: in a new console it neither showed its prompt nor ended within %lu s (last "
                       "line \"%s\"): it hangs there, %s",
                       decides_within_ms / 1000, facts.screen, or_too_busy);
        }
        return;
    }
    // The window belongs to the program that was started in the new console. For example, an owner
    // role in process 4120 whose console window is owned by 4120 gives true; a window owned by
    // another process, such as Wine's conhost, gives false.
    const bool programs_own_new_consoles = facts.new_console_owner == facts.owner_role_process;

    // `dpi` is a skip only for a return under Wine where new consoles are not the programs'. Any
    // other return, including one on Windows, is not_ok.
    if (facts.state == console_state::waiting) {
        judge_dpi_awareness(facts.dpi, dpi);
    } else if (facts.state == console_state::returned && context.on_wine && !programs_own_new_consoles) {
        set_result(dpi, check_outcome::skip,
                   "nitscope's process is asked while it waits at its pause, which it never does under Wine");
    } else {
        set_result(dpi, check_outcome::not_ok, "nitscope did not wait at its pause, so its process could not be asked");
    }

    // The foreign-owner case comes first, since then nitscope cannot have had a console of its
    // own. After it, each branch needs the ones before it to have passed: it did not return, the
    // window is nitscope's, and the key role wrote its key.
    if (!programs_own_new_consoles) {
        judge_pause_in_foreign_console(facts, context, pause);
    } else if (facts.state == console_state::returned) {
        set_result(pause, check_outcome::not_ok,
                   "in a console of its own it returned without waiting for a key (exit status %lu)",
                   facts.exit_status);
    } else if (facts.window_owner != facts.nitscope_process) {
        set_result(pause, check_outcome::not_ok, "its console's window belongs to process %lu, not to nitscope (%lu)",
                   facts.window_owner, facts.nitscope_process);
    } else if (facts.key_role_failed) {
        set_helper_failed(pause, key_step, facts.key_problem);
    } else if (!facts.key_ended_it) {
        set_result(pause, check_outcome::not_ok,
                   "could not decide: still waiting %lu s after a key was written to its console: it does not take "
                   "the key, %s",
                   decides_within_ms / 1000, or_too_busy);
    } else if (facts.exit_status != context.due_exit_status) {
        set_result(pause, check_outcome::not_ok, "exit status %lu after the key, but %lu is due", facts.exit_status,
                   context.due_exit_status);
    } else {
        set_passed(pause);
    }
}

void judge_no_pause_in_shared_console(const shared_console_facts& facts, const check_context& context,
                                      check_result* result)
{
    // `facts.run` is read before `has_console` is checked, so it must point to a record even when
    // no console was had.
    const captured_run& run = *facts.run;
    if (!facts.has_console) {
        set_result(result, check_outcome::not_ok,
                   "the checker has no console window, and AllocConsole failed: error %lu", facts.alloc_error);
    } else if (!run.started) {
        set_result(result, check_outcome::not_ok, "could not decide: %s", run.problem);
    } else if (facts.prompted) {
        set_result(result, check_outcome::not_ok, "it wrote \"%s\" in a console that is not its own", prompt_text);
    } else if (!run.ended) {
        set_result(result, check_outcome::not_ok,
                   "could not decide: still running %lu s after it started in the checker's console, without its "
                   "prompt: it hangs or waits there, %s",
                   decides_within_ms / 1000, or_too_busy);
    } else if (run.exit_status != context.due_exit_status) {
        set_result(result, check_outcome::not_ok, "exit status %lu, but %lu is due", run.exit_status,
                   context.due_exit_status);
    } else {
        set_passed(result);
    }
}
