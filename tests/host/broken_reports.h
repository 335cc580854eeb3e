#pragma once

// Texts that are not a whole report, each with the start of the fault that the checker's reader
// names: every reader of a report (the checker, its --report-fields role, the Wine tests'
// report_fields) goes through that reader, and the tests hold each of them to these.

#include "host/records.h"
#include "host/text_mode.h"

#include <string>
#include <vector>

struct broken_report {
    const char* what;
    std::string text;
    const char* error;
};

inline std::vector<broken_report> broken_reports()
{
    const std::string good = with_crlf(example_report());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    return {
        {"a plain LF", std::string(example_report()), "line 1 ends without CR"},
        {"a CR inside a line", replaced("Example Adapter", "Example\rAdapter"), "line 2 has a CR inside it"},
        {"cut inside a line", good.substr(0, good.size() - 3), "the report is cut off inside line 19"},
        {"cut inside the adapter block", good.substr(0, good.find("  LUID")),
         "the report ends where the LUID line is due"},
        {"cut inside the output block", good.substr(0, good.find("      White point")),
         "the report ends where the White point line is due"},
        {"adapter index out of order", replaced("Adapter 0:", "Adapter 1:"), "line 1: adapter 1 where 0 is due"},
        {"output index out of order", replaced("Output 0:", "Output 2:"), "line 6: output 2 where 0 is due"},
        {"uppercase hex", replaced("0abc:001f", "0ABC:001f"), "line 3 is not the Device ID line"},
        {"a zero beyond the padding", replaced("0abc:001f", "00abc:001f"), "line 3 is not the Device ID line"},
        {"more than 32 bits", replaced("0abc:001f", "123456789:001f"), "line 3 is not the Device ID line"},
        {"short LUID", replaced("000000000000c2f1", "00000000000c2f1"), "line 5 is not the LUID line"},
        {"no sign before the top", replaced("800x600+60-800", "800x60060-800"), "line 8 is not the Coordinates line"},
        {"a plus on zero missing", replaced("800x600+60-800", "800x600+60-0"), "line 8 is not the Coordinates line"},
        {"lowercase truth value", replaced("TRUE", "true"), "line 9 is not the Attached to desktop line"},
        {"a leading zero", replaced("Bits-per-color: 10", "Bits-per-color: 010"),
         "line 10 is not the Bits-per-color line"},
        {"a colour space without its number", replaced(" (12)", ""), "line 11 is not the Color space line"},
        {"two decimals", replaced("0.640, 0.330", "0.64, 0.330"), "line 12 is not the Red primary line"},
        {"an exponent of one digit", replaced("0.05 nits", "5e-2 nits"), "line 16 is not the Min luminance line"},
        {"a line after the desktop mode", good + "extra\r\n", "line 20 belongs to no piece: \"extra\""},
        {"a desktop mode without a number", replaced(" (24)", ""), "line 19 is not the Desktop mode line"},
        {"a second desktop mode", good + "      Desktop mode: Unknown (2)\r\n", "line 20 belongs to no piece"},
    };
}
