// How far a text reads as a report from its start, for the page that finds a report inside a
// larger text: only whole pieces count, and the reader says whether it stopped between pieces or
// inside one (a copy cut there); and what each line of such a text is to the reader.

#include "reader/report_lines.h"
#include "reader/report_pieces.h"
#include "reader/report_tail.h"

#include "fake/program_run.h"
#include "host/broken_reports.h"
#include "host/records.h"
#include "host/text_mode.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string report = with_crlf(example_report());
// Offset where the adapter piece ends and output 0's piece begins.
const size_t adapter_end = report.find("    Output 0:");
// Offset where the output piece ends; the Desktop mode line is a piece of its own.
const size_t output_end = report.find("      Desktop mode:");

// size counts the bytes of whole pieces only; stop_line is the line where reading stopped, counted
// from 1; adapter and output are -1 unless the reading stopped inside a piece.
struct reach_case {
    const char* what;
    std::string text;
    // The report's bytes: the whole pieces from the start.
    size_t size;
    reach_stop stop;
    size_t stop_line;
    int32_t adapter;
    int32_t output;
    // The start of why the reading stopped; empty at the text's end.
    const char* error;
};

TEST(report_reach, reads_whole_pieces_and_says_where_it_stopped)
{
    // The adapter and output pieces without the trailing Desktop mode piece.
    const std::string second = report.substr(0, output_end);
    const std::vector<reach_case> cases = {
        {"a whole report", report, report.size(), reach_stop::text_end, 20, -1, -1, ""},
        {"nothing", "", 0, reach_stop::text_end, 1, -1, -1, ""},
        {"a shell's prompt after the report", report + "\r\nC:\\Users\\me>\r\n", report.size(),
         reach_stop::piece_boundary, 20, -1, -1, "line 20 belongs to no piece: \"\""},
        {"another report after it", report + report, report.size(), reach_stop::piece_boundary, 20, -1, -1,
         "line 20: adapter 0 where 1 is due"},
        {"the pause prompt after it", report + NITSCOPE_PAUSE_PROMPT, report.size(), reach_stop::piece_boundary, 20, -1,
         -1, "the report is cut off inside line 20"},
        {"a line with LF alone after it", report + "C:\\>\n", report.size(), reach_stop::piece_boundary, 20, -1, -1,
         "line 20 ends without CR"},
        {"a report with LF alone", example_report(), 0, reach_stop::piece_boundary, 1, -1, -1, "line 1 ends without CR"},
        {"cut inside the adapter block", report.substr(0, report.find("  LUID")), 0, reach_stop::inside_piece, 5, 0, -1,
         "the report ends where the LUID line is due"},
        {"cut inside the output block", report.substr(0, report.find("      White point")), adapter_end,
         reach_stop::inside_piece, 15, 0, 0, "the report ends where the White point line is due"},
        {"cut inside a line of the output block", report.substr(0, report.find("      White point") + 10),
         adapter_end, reach_stop::inside_piece, 15, 0, 0, "the report is cut off inside line 15"},
        {"a line end without CR inside the output block",
         report.substr(0, report.find("      White point")) + "      White point: 0.313, 0.329\n", adapter_end,
         reach_stop::inside_piece, 15, 0, 0, "line 15 ends without CR"},
        {"a broken line inside a piece", report.substr(0, report.find("  Device ID")) + "  Device ID: 0ABC:001f (rev a1)\r\n", 0,
         reach_stop::inside_piece, 3, 0, -1, "line 3 is not the Device ID line"},
        {"cut after the output block, before its desktop mode", second + "more words\r\n", output_end,
         reach_stop::piece_boundary, 19, -1, -1, "line 19 belongs to no piece"},
        {"a broken desktop-mode line, a piece on its own", second + "      Desktop mode: DXGI_FORMAT_R10G10B10A2_UNORM\r\n",
         output_end, reach_stop::piece_boundary, 19, -1, -1, "line 19 is not the Desktop mode line"},
        {"a second output cut inside", report + "    Output 1:\r\n      Device Name: B\r\n", report.size(),
         reach_stop::inside_piece, 22, 0, 1, "the report ends where the Coordinates line is due"},
        {"an output out of order", report + "    Output 2:\r\n", report.size(), reach_stop::piece_boundary, 20, -1, -1,
         "line 20: output 2 where 1 is due"},
        {"a second adapter cut inside", report + "Adapter 1:\r\n  Device Name: B\r\n", report.size(),
         reach_stop::inside_piece, 22, 1, -1, "the report ends where the Device ID line is due"},
    };
    for (const reach_case& c : cases) {
        auto reading = std::make_unique<report_reading>();
        const report_reach reach = read_report_reach(c.text.data(), c.text.size(), reading.get());
        EXPECT_EQ(reach.size, c.size) << c.what;
        EXPECT_EQ(static_cast<int>(reach.stop), static_cast<int>(c.stop)) << c.what;
        EXPECT_EQ(reach.stop_line, c.stop_line) << c.what;
        EXPECT_EQ(reach.adapter, c.adapter) << c.what;
        EXPECT_EQ(reach.output, c.output) << c.what;
        // rfind at position 0 checks the expected text as a prefix of the reading's error; an
        // empty expected error matches any error.
        EXPECT_EQ(std::string(reading->error).rfind(c.error, 0), 0u) << c.what << ": " << reading->error;
        // Counts the newlines inside the reported size, so lines covers only whole pieces, 19 for
        // the full report.
        size_t lines = 0;
        for (size_t i = 0; i < c.size; ++i) {
            lines += c.text[i] == '\n' ? 1 : 0;
        }
        EXPECT_EQ(reach.lines, lines) << c.what;
    }
}

// The reading holds the whole pieces alone, as read_report reads those bytes.
TEST(report_reach, holds_the_whole_pieces_as_the_whole_read_does)
{
    // Two reports back to back, a report whose Desktop mode line is replaced, and a report with a
    // cut-off second output, followed by each broken report.
    std::vector<std::string> texts = {report + report, report.substr(0, output_end) + "x\r\n",
                                      report + "    Output 1:\r\n      Device Name: B\r\n"};
    for (const broken_report& c : broken_reports()) {
        texts.push_back(c.text);
    }
    for (const std::string& text : texts) {
        auto reached = std::make_unique<report_reading>();
        auto whole = std::make_unique<report_reading>();
        const report_reach reach = read_report_reach(text.data(), text.size(), reached.get());
        // Reading only reach.size bytes with the whole-text reader must succeed and give the same
        // piece, adapter and output counts.
        ASSERT_TRUE(read_report(text.data(), reach.size, whole.get())) << text << whole->error;
        EXPECT_EQ(reached->piece_count, whole->piece_count) << text;
        EXPECT_EQ(reached->adapter_count, whole->adapter_count) << text;
        EXPECT_EQ(reached->output_count, whole->output_count) << text;
        for (size_t i = 0; i < whole->output_count; ++i) {
            EXPECT_EQ(reached->outputs[i].has_desktop_mode, whole->outputs[i].has_desktop_mode) << text;
        }
        // Every text here has something after or inside the report, so no reach may stop at the
        // text's end.
        EXPECT_NE(reach.stop, reach_stop::text_end) << text;
    }
}

struct line_case {
    const char* line;
    report_line_kind kind;
};

TEST(report_lines, says_what_each_line_is)
{
    // Only an exact "Adapter 0:" is a first line. Correct labels at the wrong indentation are
    // displaced piece lines, while a trailing space, uppercase hex in a failure code, or a missing
    // number make a line other.
    const std::vector<line_case> cases = {
        {"Adapter 0:", report_line_kind::first_line},
        {"Adapter 1:", report_line_kind::piece_line},
        {"Adapter 12:", report_line_kind::piece_line},
        {"    Output 0:", report_line_kind::piece_line},
        {"  Device Name: GPU", report_line_kind::piece_line},
        {"      Device Name: \\\\.\\DISPLAY1", report_line_kind::piece_line},
        {"  LUID: 000000000000c2f1", report_line_kind::piece_line},
        {"      Max full-frame luminance: 400 nits", report_line_kind::piece_line},
        {"      Desktop mode: Unknown (4)", report_line_kind::piece_line},
        {"Failed get output: 0x887a0022", report_line_kind::failure_line},
        {"Failed to write report", report_line_kind::failure_line},
        {NITSCOPE_PAUSE_PROMPT, report_line_kind::pause_prompt},
        // What a rendered page leaves: the labels without their indentation.
        {"Device Name: GPU", report_line_kind::displaced_piece_line},
        {"Output 0:", report_line_kind::displaced_piece_line},
        {"  Adapter 1:", report_line_kind::displaced_piece_line},
        {"Min luminance: 0.05 nits", report_line_kind::displaced_piece_line},
        {"\t  Device ID: 0abc:001f (rev a1)", report_line_kind::displaced_piece_line},
        {"  Coordinates: 800x600+60-800", report_line_kind::displaced_piece_line},
        // Anything else.
        {"", report_line_kind::other},
        {"C:\\Users\\me>nitscope.exe", report_line_kind::other},
        {"Adapter 0: ", report_line_kind::other},
        {"Adapter :", report_line_kind::other},
        {"Adapter 0", report_line_kind::other},
        {"Failed get output: 0x887A0022", report_line_kind::other},
        {"Press any key to continue . . . ", report_line_kind::other},
        {"Device Name", report_line_kind::other},
        {"```text", report_line_kind::other},
    };
    // Each line is passed with its length and without a line end, as the reader splits the text.
    for (const line_case& c : cases) {
        EXPECT_EQ(static_cast<int>(classify_report_line(c.line, strlen(c.line))), static_cast<int>(c.kind))
            << '"' << c.line << '"';
    }
}

// Every line that nitscope's own report text writes is a line of the report to the reader.
TEST(report_lines, knows_every_line_that_nitscope_writes)
{
    DXGI_ADAPTER_DESC1 adapter = example_adapter_desc();
    DXGI_OUTPUT_DESC1 output = example_output_desc();
    // Captures what the print functions write to stdout: two adapter blocks with one output each,
    // and a desktop mode only after the first.
    const std::string text = captured_stdout([&] {
        print_adapter_block(0, &adapter);
        print_output_block(0, &output);
        print_desktop_mode(DXGI_FORMAT_R16G16B16A16_FLOAT);
        print_adapter_block(1, &adapter);
        print_output_block(1, &output);
    });
    size_t start = 0;
    size_t lines = 0;
    // Each line is classified without its '\n'; any text after the last '\n' is not checked.
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        const report_line_kind kind = classify_report_line(text.data() + start, end - start);
        // Only the text's first line is a first line; every later line, including the second
        // "Adapter 1:", is a piece line.
        EXPECT_EQ(static_cast<int>(kind), static_cast<int>(start == 0 ? report_line_kind::first_line
                                                                        : report_line_kind::piece_line))
            << text.substr(start, end - start);
        ++lines;
    }
    // 5 adapter lines, 13 output lines and 1 desktop mode line, then 5 and 13 again: 37 lines in
    // all.
    EXPECT_EQ(lines, 5u + 13u + 1u + 5u + 13u);
}

} // namespace
