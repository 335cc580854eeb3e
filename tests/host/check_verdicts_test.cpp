// Every verdict of nitscope_check.exe, from facts as its Windows side gathers them: each
// outcome of each check, the ones that only a Windows desktop produces included, with the
// message it prints.

#include "checker/verdicts.h"

#include "checker/windows_platform_walk.h"
#include "fake/program_run.h"
#include "host/machines.h"
#include "host/text_mode.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>

namespace {

// A verdict is a check's outcome with its message, without the check's name. Tests compare and
// print verdicts rather than raw check_result values.
struct verdict {
    check_outcome outcome;
    std::string why;
};

bool operator==(const verdict& a, const verdict& b)
{
    return a.outcome == b.outcome && a.why == b.why;
}

std::ostream& operator<<(std::ostream& out, const verdict& v)
{
    // The names are indexed by the enum's value, in the order ok, not ok, skip.
    const char* names[] = {"ok", "not ok", "skip"};
    return out << names[static_cast<int>(v.outcome)] << ": " << v.why;
}

verdict of(const check_result& result)
{
    return {result.outcome, result.why};
}

// A passing check carries an empty message.
const verdict passed = {check_outcome::ok, ""};

verdict not_ok(const std::string& why)
{
    return {check_outcome::not_ok, why};
}

verdict skip(const std::string& why)
{
    return {check_outcome::skip, why};
}

// The context names the two programs, says whether the checker runs under Wine, and gives the exit
// status nitscope is due to end with.
check_context context_of(bool on_wine, unsigned long due_exit_status)
{
    return {L"nitscope.exe", L"nitscope_check.exe", on_wine, due_exit_status};
}

// A result that no verdict has touched yet.
check_result fresh(const char* name)
{
    // Every result starts as a skip with the text "untouched". No expected verdict here equals
    // that, so a judge that leaves a result alone always fails the comparison.
    check_result result{name, check_outcome::skip, "untouched"};
    return result;
}

// The facts of a run in a new console on Windows: the owner role owned its console's window, and so
// did nitscope, which waited, was per-monitor v2 aware, and ended with exit status 0 on a key.
pause_facts windows_pause()
{
    // Process 300 is the helper that started in a new console and owns its window. Process 400 is
    // nitscope, and its window_owner equals its own id. The screen holds the prompt, and the DPI
    // facts show per-monitor v2 awareness.
    pause_facts facts{};
    facts.owner_known = true;
    facts.new_console_owner = 300;
    facts.owner_role_process = 300;
    facts.started = true;
    facts.nitscope_process = 400;
    facts.state = console_state::waiting;
    facts.window_owner = 400;
    snprintf(facts.screen, sizeof facts.screen, "%s", prompt_text);
    facts.dpi.per_monitor_v2 = true;
    facts.dpi.awareness = 2;
    facts.key_ended_it = true;
    facts.exit_status = 0;
    return facts;
}

// Under Wine: conhost (77) owns every new console's window, and nitscope returns at once.
pause_facts wine_pause()
{
    // Built from the Windows facts, then changed where Wine differs. Process 77 owns both the new
    // console and nitscope's window. The DPI facts are zeroed because nitscope returned before it
    // could be asked, and no key ended it.
    pause_facts facts = windows_pause();
    facts.new_console_owner = 77;
    facts.window_owner = 77;
    facts.state = console_state::returned;
    facts.dpi = dpi_facts{};
    facts.key_ended_it = false;
    return facts;
}

TEST(verdicts, dpi_awareness)
{
    struct dpi_case {
        dpi_facts facts;
        verdict due;
    };
    // The dpi_facts fields in order are: the name of a missing user32 function, whether the call
    // failed, its error code, whether the process is per-monitor v2 aware, and the awareness
    // value. Only the flag makes a pass. Otherwise awareness 0, 1 and 2 name the state Windows
    // chose, and -1 reads as unknown.
    const dpi_case cases[] = {
        {{nullptr, false, 0, true, 2}, passed},
        {{"GetDpiAwarenessContextForProcess", false, 0, false, -1},
         not_ok("user32.dll has no GetDpiAwarenessContextForProcess (Windows 10 1803 and later have it)")},
        {{"AreDpiAwarenessContextsEqual", false, 0, false, -1},
         not_ok("user32.dll has no AreDpiAwarenessContextsEqual (Windows 10 1803 and later have it)")},
        {{nullptr, true, 87, false, -1}, not_ok("GetDpiAwarenessContextForProcess failed: error 87")},
        {{nullptr, false, 0, false, 0}, not_ok("Windows made nitscope's process DPI unaware, not per-monitor v2 aware")},
        {{nullptr, false, 0, false, 1},
         not_ok("Windows made nitscope's process system DPI aware, not per-monitor v2 aware")},
        {{nullptr, false, 0, false, 2},
         not_ok("Windows made nitscope's process per-monitor DPI aware (v1), not per-monitor v2 aware")},
        {{nullptr, false, 0, false, -1},
         not_ok("Windows made nitscope's process of unknown DPI awareness, not per-monitor v2 aware")},
    };
    for (const dpi_case& c : cases) {
        check_result result = fresh("dpi-awareness");
        judge_dpi_awareness(c.facts, &result);
        EXPECT_EQ(of(result), c.due);
    }
}

TEST(verdicts, pause_in_own_console_and_dpi_awareness_from_one_run)
{
    // Each case: the facts of a Windows or a Wine run, changed where the case says.
    using change = void (*)(pause_facts&);
    struct pause_case {
        const char* what;
        pause_facts (*base)();
        change changed;
        check_context context;
        verdict dpi;
        verdict pause;
    };
    // Leaves the base facts as they are.
    const change as_it_is = [](pause_facts&) {};
    // Under Wine, or wherever a terminal takes over new consoles: its window is process 77's.
    const change foreign_window = [](pause_facts& f) {
        f.new_console_owner = 77;
        f.window_owner = 77;
    };
    const check_context windows = context_of(false, 0);
    const check_context wine = context_of(true, 0);
    // This message explains the DPI verdict in cases where nitscope did not wait, so its process
    // could not be asked.
    const std::string no_wait = "nitscope did not wait at its pause, so its process could not be asked";
    // The on_wine context alone does not give a skip. The case with a foreign window in a Wine
    // context, in which nitscope waits, still gets a not ok verdict. The Wine skips come only with
    // wine_pause's facts, where conhost owns the window and nitscope returned.
    const pause_case cases[] = {
        {"Windows, as it should be", windows_pause, as_it_is, windows, passed, passed},
        {"a failure line is due", windows_pause, [](pause_facts& f) { f.exit_status = 1; }, context_of(false, 1),
         passed, passed},
        {"Wine, as it always is", wine_pause, as_it_is, wine,
         skip("nitscope's process is asked while it waits at its pause, which it never does under Wine"),
         skip("Wine gives a new console's window to its conhost process, not to the program, so nitscope has no "
              "console of its own there (it returned without waiting, exit status 0)")},
        {"Wine, with another exit status than the one due", wine_pause,
         [](pause_facts& f) {
             f.exit_status = 1;
             snprintf(f.screen, sizeof f.screen, "Failed to write report");
         },
         wine, skip("nitscope's process is asked while it waits at its pause, which it never does under Wine"),
         skip("Wine gives a new console's window to its conhost process, not to the program, so nitscope has no "
              "console of its own there (it returned without waiting, exit status 1 where 0 is due; its console's "
              "last line: \"Failed to write report\")")},
        // The checker's own helpers, which Wine under load sometimes fails to start, say nothing of nitscope.
        {"the owner role did not answer", windows_pause,
         [](pause_facts& f) {
             f.owner_known = false;
             snprintf(f.owner_problem, sizeof f.owner_problem, "could not start C:\\c.exe: error 1359");
         },
         windows, not_ok("could not decide: nitscope was not run in a console of its own"),
         not_ok("could not decide: the checker's helper that asks who owns a new console's window failed (could not "
                "start C:\\c.exe: error 1359), which tells nothing of nitscope: run the check again")},
        {"nitscope could not be started", windows_pause,
         [](pause_facts& f) {
             f.started = false;
             snprintf(f.start_problem, sizeof f.start_problem, "could not start C:\\n.exe: error 2");
         },
         windows, not_ok("could not decide: nitscope could not be started in a console of its own"),
         not_ok("could not decide: could not start C:\\n.exe: error 2")},
        {"the look role gave no answer", windows_pause,
         [](pause_facts& f) {
             f.state = console_state::undecided;
             f.screen[0] = '\0';
             f.look_role_failed = true;
             snprintf(f.look_problem, sizeof f.look_problem, "it ended with exit status 0xc0000142 without its answer");
         },
         windows,
         not_ok("could not decide: whether nitscope waited at its pause is unknown, so its process was not asked"),
         not_ok("could not decide: the checker's helper that watches nitscope's new console failed (it ended with "
                "exit status 0xc0000142 without its answer), which tells nothing of nitscope: run the check again")},
        {"under Wine, the look role gave no answer", wine_pause,
         [](pause_facts& f) {
             f.state = console_state::undecided;
             f.look_role_failed = true;
             snprintf(f.look_problem, sizeof f.look_problem, "AttachConsole(400) failed: error 31");
         },
         wine, not_ok("could not decide: whether nitscope waited at its pause is unknown, so its process was not asked"),
         not_ok("could not decide: the checker's helper that watches nitscope's new console failed (AttachConsole(400) "
                "failed: error 31), which tells nothing of nitscope: run the check again")},
        {"it neither waited nor returned", windows_pause,
         [](pause_facts& f) {
             f.state = console_state::undecided;
             snprintf(f.screen, sizeof f.screen, "LUID: 00000000");
         },
         windows, not_ok("could not decide: whether nitscope waited at its pause is unknown, so its process was not "
                         "asked"),
         not_ok("could not decide: in a new console it neither showed its prompt nor ended within 60 s (last line "
                "\"LUID: 00000000\"): it hangs there, or the machine is too busy to run it in that time: run the "
                "check again")},
        {"a terminal takes over new consoles", wine_pause, as_it_is, windows, not_ok(no_wait),
         not_ok("a new console's window belongs to process 77, not to the program started in it (300), so nitscope "
                "cannot have a console of its own here (a terminal that takes over new consoles?)")},
        {"it waits in a console that is not its own, and the key ends it", windows_pause, foreign_window, wine,
         passed,
         not_ok("it waits for a key in a new console, whose window belongs to process 77, not to nitscope (a key "
                "ended it, exit status 0)")},
        {"it waits in a console that is not its own, and the key is lost", windows_pause,
         [](pause_facts& f) {
             f.new_console_owner = 77;
             f.window_owner = 77;
             f.key_ended_it = false;
         },
         windows, passed,
         not_ok("it waits for a key in a new console, whose window belongs to process 77, not to nitscope (still "
                "waiting 60 s after a key was written to its console)")},
        {"it waits in a console that is not its own, and no key could be written", windows_pause,
         [](pause_facts& f) {
             f.new_console_owner = 77;
             f.window_owner = 77;
             f.key_ended_it = false;
             f.key_role_failed = true;
             snprintf(f.key_problem, sizeof f.key_problem, "could not start C:\\c.exe: error 1359");
         },
         wine, passed,
         not_ok("it waits for a key in a new console, whose window belongs to process 77, not to nitscope (could not "
                "decide whether a key ends it: the checker's helper that writes a key to nitscope's console failed "
                "(could not start C:\\c.exe: error 1359))")},
        {"in a console of its own it returned", windows_pause,
         [](pause_facts& f) {
             f.state = console_state::returned;
             f.exit_status = 1;
         },
         windows, not_ok(no_wait), not_ok("in a console of its own it returned without waiting for a key (exit status 1)")},
        {"returned under Wine in a console of its own", windows_pause,
         [](pause_facts& f) { f.state = console_state::returned; }, wine, not_ok(no_wait),
         not_ok("in a console of its own it returned without waiting for a key (exit status 0)")},
        {"its console's window is another's", windows_pause, [](pause_facts& f) { f.window_owner = 500; }, windows,
         passed, not_ok("its console's window belongs to process 500, not to nitscope (400)")},
        {"the key did not end it", windows_pause,
         [](pause_facts& f) {
             f.key_ended_it = false;
         },
         windows, passed,
         not_ok("could not decide: still waiting 60 s after a key was written to its console: it does not take the "
                "key, or the machine is too busy to run it in that time: run the check again")},
        {"no key could be written", windows_pause,
         [](pause_facts& f) {
             f.key_ended_it = false;
             f.key_role_failed = true;
             snprintf(f.key_problem, sizeof f.key_problem, "WriteConsoleInputW failed: error 6");
         },
         windows, passed,
         not_ok("could not decide: the checker's helper that writes a key to nitscope's console failed "
                "(WriteConsoleInputW failed: error 6), which tells nothing of nitscope: run the check again")},
        {"the wrong exit status after the key", windows_pause, as_it_is, context_of(false, 1), passed,
         not_ok("exit status 0 after the key, but 1 is due")},
        {"it waits, but Windows made it DPI unaware", windows_pause,
         [](pause_facts& f) { f.dpi = {nullptr, false, 0, false, 0}; }, windows,
         not_ok("Windows made nitscope's process DPI unaware, not per-monitor v2 aware"), passed},
    };
    // Each case copies its base facts, applies its change, then judges both checks from that one
    // set of facts in a single call.
    for (const pause_case& c : cases) {
        pause_facts facts = c.base();
        c.changed(facts);
        check_result dpi = fresh("dpi-awareness");
        check_result pause = fresh("pause-in-own-console");
        judge_pause_in_own_console(facts, c.context, &dpi, &pause);
        EXPECT_EQ(of(dpi), c.dpi) << c.what;
        EXPECT_EQ(of(pause), c.pause) << c.what;
    }
}

TEST(verdicts, no_pause_in_shared_console)
{
    struct shared_case {
        const char* what;
        bool has_console;
        // The change starts from a run that started and ended with exit status 0, and alters only
        // what the case needs.
        void (*change)(captured_run&);
        bool prompted;
        unsigned long due_exit_status;
        verdict due;
    };
    const shared_case cases[] = {
        {"it returned with the due status", true, [](captured_run&) {}, false, 0, passed},
        {"it returned with its failure status, which is due", true, [](captured_run& r) { r.exit_status = 1; }, false,
         1, passed},
        {"no console for the checker", false, [](captured_run& r) { r.started = false; }, false, 0,
         not_ok("the checker has no console window, and AllocConsole failed: error 5")},
        {"it could not start", true,
         [](captured_run& r) {
             r.started = false;
             snprintf(r.problem, sizeof r.problem, "could not start nitscope.exe: error 193");
         },
         false, 0, not_ok("could not decide: could not start nitscope.exe: error 193")},
        {"it prompted", true, [](captured_run& r) { r.ended = false; }, true, 0,
         not_ok("it wrote \"Press any key to continue . . .\" in a console that is not its own")},
        {"it went on running", true, [](captured_run& r) { r.ended = false; }, false, 0,
         not_ok("could not decide: still running 60 s after it started in the checker's console, without its "
                "prompt: it hangs or waits there, or the machine is too busy to run it in that time: run the check "
                "again")},
        {"the wrong exit status", true, [](captured_run& r) { r.exit_status = 1; }, false, 0,
         not_ok("exit status 1, but 0 is due")},
    };
    for (const shared_case& c : cases) {
        auto run = std::make_unique<captured_run>();
        run->started = true;
        run->ended = true;
        c.change(*run);
        // The fields are: whether the checker has a console, AllocConsole's error (0 when a
        // console exists, else 5), the run, and whether the prompt was seen.
        const shared_console_facts facts = {c.has_console, c.has_console ? 0ul : 5ul, run.get(), c.prompted};
        check_result result = fresh("no-pause-in-shared-console");
        judge_no_pause_in_shared_console(facts, context_of(false, c.due_exit_status), &result);
        EXPECT_EQ(of(result), c.due) << c.what;
    }
}

// One message per piece, as nitscope's whole writes arrive on a message-mode pipe.
void capture(const std::string& text, bool one_message_per_line, message_log* log)
{
    // The bytes are stored once in the log. The message sizes then split them into messages as a
    // message-mode pipe would deliver them.
    text.copy(log->bytes, text.size());
    log->size = text.size();
    for (size_t start = 0; start < text.size();) {
        // Per line, each message runs up to and including its LF. Otherwise the whole text is a
        // single message. The first line, "Adapter 0:" with CR LF, is 12 bytes, the first size
        // expected in the "line by line" case.
        const size_t end = one_message_per_line ? text.find('\n', start) + 1 : text.size();
        log->message_sizes[log->message_count++] = end - start;
        start = end;
    }
}

TEST(verdicts, whole_writes_and_matches_platform_from_one_run)
{
    // The fake machine is installed before both nitscope's run and the checker's walk, so the two
    // see the same DXGI state unless a case changes it.
    const fake_machine machine = example_machine();
    install_fake_machine(machine);
    const program_run program = run_nitscope();
    auto view = std::make_unique<platform_view>();
    walk_platform(view.get());
    const std::string out = with_crlf(program.out);
    const std::string broken = out.substr(0, out.size() - 12);

    struct run_case {
        const char* what;
        void (*change)(captured_run&, const std::string& out, const std::string& broken);
        verdict whole;
        verdict matches;
        // The machine as the checker's walk after the run finds it, when it changed meanwhile.
        void (*change_machine)(fake_machine&) = nullptr;
    };
    // Keeps the whole output as one message, for cases that change only the machine.
    auto keep_the_run = [](captured_run& r, const std::string& o, const std::string&) { capture(o, false, &r.out); };
    const verdict changed_platform_verdict = not_ok(
        "DXGI changed while the check ran (adapter 0 output 0 Color space: DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020 "
        "(12) before nitscope ran, DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709 (0) after), so nitscope's report cannot be "
        "held to it: run the check again");
    const verdict stdout_left_in_pipe = not_ok(
        "could not decide: 56 bytes of nitscope's standard output were still in the pipe 120 s after it ended, so the "
        "checker did not read all that it wrote; that is the checker's limit on a busy machine, not nitscope's "
        "fault: run the check again");
    const verdict stderr_left_in_pipe = not_ok(
        "could not decide: 32 bytes of nitscope's standard error were still in the pipe 120 s after it ended, so the "
        "checker did not read all that it wrote; that is the checker's limit on a busy machine, not nitscope's "
        "fault: run the check again");
    // Start, end and overflow problems, and bytes left unread in either pipe, give the same
    // verdict to both checks. A report that cannot be read gets a different message from each
    // check.
    const run_case cases[] = {
        {"whole writes that agree", [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
         },
         passed, passed},
        {"nitscope could not be started", [](captured_run& r, const std::string&, const std::string&) {
             r.started = false;
             snprintf(r.problem, sizeof r.problem, "could not start C:\\n.exe: error 1359");
         },
         not_ok("could not decide: could not start C:\\n.exe: error 1359"),
         not_ok("could not decide: could not start C:\\n.exe: error 1359")},
        {"a run that did not end", [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
             r.ended = false;
             snprintf(r.problem, sizeof r.problem, "still running after 60 s, so it was ended");
         },
         not_ok("could not decide: still running 60 s after it started, so it was ended: it hangs, or the machine is "
                "too busy to run it in that time: run the check again"),
         not_ok("could not decide: still running 60 s after it started, so it was ended: it hangs, or the machine is "
                "too busy to run it in that time: run the check again")},
        {"more than the checker holds", [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
             r.err.overflowed = true;
         },
         not_ok("more output than the checker holds (262144 bytes, 4096 messages)"),
         not_ok("more output than the checker holds (262144 bytes, 4096 messages)")},
        // What a loaded machine could do: the report read so far is whole, and more was left.
        {"bytes left in the pipe long after the end", [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
             r.out.unread = 56;
         },
         stdout_left_in_pipe, stdout_left_in_pipe},
        {"standard error left in the pipe", [](captured_run& r, const std::string&, const std::string& b) {
             capture(b, false, &r.out);
             r.err.unread = 32;
         },
         stderr_left_in_pipe, stderr_left_in_pipe},
        {"a report cut short", [](captured_run& r, const std::string&, const std::string& b) {
             capture(b, false, &r.out);
         },
         not_ok("the messages do not make a whole report: the report is cut off inside line 19"),
         not_ok("the report cannot be read: the report is cut off inside line 19")},
        {"line by line", [](captured_run& r, const std::string& o, const std::string&) {
             // Splitting the report into 19 messages, one per line, fails the whole-writes check.
             // The bytes still join into a readable report that matches the platform, so the
             // matches check passes.
             capture(o, true, &r.out);
         },
         not_ok("standard output: message 1 ends inside the adapter block at bytes 0-130, at byte 12; 19 messages "
                "of 12, 32, 33, 27, 26, 15, 35, 35, 33, 26, 68, 33, 35, 34, 33, 32, 31, 42 and 56 bytes"),
         passed},
        {"a wrong exit status", [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
             r.exit_status = 1;
         },
         passed, not_ok("exit status 1, but 0 is due")},
        // DXGI changed between the checker's two walks: the report is not held to either.
        {"HDR switched off during the run", keep_the_run, passed, changed_platform_verdict,
         [](fake_machine& m) { m.adapters[0].outputs[0].desc.ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709; }},
        {"a wrong exit status while HDR switched",
         [](captured_run& r, const std::string& o, const std::string&) {
             capture(o, false, &r.out);
             r.exit_status = 1;
         },
         passed, changed_platform_verdict,
         [](fake_machine& m) { m.adapters[0].outputs[0].desc.ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709; }},
        {"a display plugged in during the run", keep_the_run, passed,
         not_ok("DXGI changed while the check ran (adapter 0 outputs: 1 before nitscope ran, 2 after), so nitscope's "
                "report cannot be held to it: run the check again"),
         [](fake_machine& m) { m.adapters[0].outputs.push_back(m.adapters[0].outputs[0]); }},
        {"an adapter gone during the run", keep_the_run, passed,
         not_ok("DXGI changed while the check ran (adapters: 1 before nitscope ran, 0 after), so nitscope's report "
                "cannot be held to it: run the check again"),
         [](fake_machine& m) { m.adapters.clear(); }},
        {"a new desktop mode during the run", keep_the_run, passed,
         not_ok("DXGI changed while the check ran (adapter 0 output 0 Desktop mode: DXGI_FORMAT_R10G10B10A2_UNORM "
                "(24) before nitscope ran, DXGI_FORMAT_R16G16B16A16_FLOAT (10) after), so nitscope's report cannot be "
                "held to it: run the check again"),
         [](fake_machine& m) { m.adapters[0].outputs[0].mode_format = DXGI_FORMAT_R16G16B16A16_FLOAT; }},
        // A report that cannot be read is nitscope's fault, whatever DXGI did.
        {"a report cut short while HDR switched",
         [](captured_run& r, const std::string&, const std::string& b) { capture(b, false, &r.out); },
         not_ok("the messages do not make a whole report: the report is cut off inside line 19"),
         not_ok("the report cannot be read: the report is cut off inside line 19"),
         [](fake_machine& m) { m.adapters[0].outputs[0].desc.ColorSpace = DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709; }},
    };
    for (const run_case& c : cases) {
        auto run = std::make_unique<captured_run>();
        run->started = true;
        run->ended = true;
        c.change(*run, out, broken);
        auto report = std::make_unique<report_reading>();
        check_result whole = fresh("whole-writes");
        check_result matches = fresh("matches-platform");
        // after starts as a copy of the first walk and is walked again only when the case changes
        // the machine. Cases without a change never look at which machine is installed.
        auto after = std::make_unique<platform_view>(*view);
        if (c.change_machine != nullptr) {
            fake_machine changed = machine;
            c.change_machine(changed);
            install_fake_machine(changed);
            walk_platform(after.get());
        }
        // Judges both checks from one run, holding the report read into report to the walks before
        // and after.
        judge_report_run(*run, *view, *after, report.get(), &whole, &matches);
        EXPECT_EQ(of(whole), c.whole) << c.what;
        EXPECT_EQ(of(matches), c.matches) << c.what;
    }
}

} // namespace
