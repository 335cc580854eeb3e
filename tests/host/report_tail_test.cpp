// What a saved report may carry after nitscope's standard output: its one failure line (standard
// error in the same file) and the pause prompt (a copy of its console window). Only nitscope's
// own texts, whole, at the end, are split off; anything else stays for the reader to refuse.

#include "reader/report_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string report = "Adapter 0:\r\n  Device Name: A\r\n";

struct tail_case {
    const char* what;
    std::string text;
    // The bytes left for the reader, the failure line and the prompt that were split off.
    std::string kept;
    std::string failure_line;
    bool prompt;
};

TEST(report_tail, splits_only_nitscope_s_own_lines_at_the_end)
{
    const std::string prompt = NITSCOPE_PAUSE_PROMPT;
    const std::vector<tail_case> cases = {
        {"a report alone", report, report, "", false},
        {"nothing at all", "", "", "", false},
        {"the prompt as the console shows it", report + prompt, report, "", true},
        {"the prompt with a line end after it", report + prompt + "\r\n", report, "", true},
        {"the prompt alone", prompt, "", "", true},
        {"a failure line", report + "Failed get output: 0x887a0022\r\n", report, "Failed get output: 0x887a0022",
         false},
        {"each of the walk's failures",
         "Failed to create DXGI factory: 0x887a0004\r\n", "", "Failed to create DXGI factory: 0x887a0004", false},
        {"an adapter failure", report + "Failed get adapter: 0x80004005\r\n", report,
         "Failed get adapter: 0x80004005", false},
        {"no DXGI 1.6", report + "DXGI 1.6 not supported: 0x80004002\r\n", report,
         "DXGI 1.6 not supported: 0x80004002", false},
        {"a write failure", report + "Failed to write report\r\n", report, "Failed to write report", false},
        {"a failure line, then the prompt", report + "Failed get output: 0x887a0022\r\n" + prompt, report,
         "Failed get output: 0x887a0022", true},
        // What nitscope never writes stays in the text, where the reader names it.
        {"uppercase hexadecimal", report + "Failed get output: 0x887A0022\r\n",
         report + "Failed get output: 0x887A0022\r\n", "", false},
        {"seven digits", report + "Failed get output: 0x887a002\r\n", report + "Failed get output: 0x887a002\r\n", "",
         false},
        {"no line end after the failure line", report + "Failed get output: 0x887a0022",
         report + "Failed get output: 0x887a0022", "", false},
        {"a failure line before the report's end", "Failed get adapter: 0x80004005\r\n" + report,
         "Failed get adapter: 0x80004005\r\n" + report, "", false},
        {"two failure lines: only the last one is nitscope's",
         report + "Failed get adapter: 0x80004005\r\nFailed get adapter: 0x80004005\r\n",
         report + "Failed get adapter: 0x80004005\r\n", "Failed get adapter: 0x80004005", false},
        {"the prompt inside a line", report + "x" + prompt, report + "x" + prompt, "", false},
        {"the prompt, then more", report + prompt + "\r\nmore\r\n", report + prompt + "\r\nmore\r\n", "", false},
        {"the prompt before the failure line", report + prompt + "\r\nFailed get output: 0x887a0022\r\n",
         report + prompt + "\r\n", "Failed get output: 0x887a0022", false},
        {"a failure line with LF alone", report + "Failed get output: 0x887a0022\n",
         report + "Failed get output: 0x887a0022\n", "", false},
    };
    for (const tail_case& c : cases) {
        const report_tail tail = split_report_tail(c.text.data(), c.text.size());
        EXPECT_EQ(c.text.substr(0, tail.report_size), c.kept) << c.what;
        EXPECT_EQ(std::string(tail.failure_line), c.failure_line) << c.what;
        EXPECT_EQ(tail.has_prompt, c.prompt) << c.what;
    }
}

} // namespace
