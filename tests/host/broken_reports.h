/*
 * Builds a table of damaged reports, each made from the CRLF form of example_report() by cutting
 * it short, leaving its LF endings, or replacing the first occurrence of one fragment with
 * another. Every entry pairs a label with the broken text and the leading words of the error the
 * reader gives for it. The cases run through line endings, truncation, index order, the exact
 * spelling of hex fields, signed coordinates, truth values, UTF-8 names, colour-space and format
 * names beside their numbers, and the few forms a float printed with "%.3f" or "%g" can take.
 */
#pragma once

// Texts that are not a whole report, each with the start of the fault that the checker's reader
// names: every reader of a report (the checker, its --report-fields role, the Wine tests'
// report_fields) goes through that reader, and the tests hold each of them to these.

#include "host/records.h"
#include "host/text_mode.h"

#include <string>
#include <vector>

struct broken_report {
    // A short label naming the damage done to the text.
    const char* what;
    // A std::string rather than a C string, so a text can carry an embedded NUL, which the
    // NUL-in-a-name entry builds with an explicit length of 15.
    std::string text;
    // Only the start of the reader's message: some entries spell it out up to the quoted offending
    // line, others stop after the line number and the line's name.
    const char* error;
};

// Returns a new vector on each call, built from example_report() at that moment.
inline std::vector<broken_report> broken_reports()
{
    const std::string good = with_crlf(example_report());
    // Captures `good` by reference and copies it on each call, so each entry changes exactly one
    // fragment of an otherwise valid report.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        // Only the first occurrence changes, and `from` has to occur in the example, because a
        // position of npos makes std::string::replace throw std::out_of_range.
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
        // A 16-bit half never needs a fifth digit.
        {"a subsystem half past ffff", replaced("Subsystem ID: 00ad:00de", "Subsystem ID: 10000:0000"),
         "line 4 is not the Subsystem ID line"},
        // A name is UTF-8 without NUL, as nitscope writes every UTF-16 name.
        {"a NUL in a name", replaced("Example Adapter", std::string("Example\0Adapter", 15)),
         "line 2 is not the adapter's Device Name line: \"  Device Name: Example\\x00Adapter\""},
        {"a byte that starts no UTF-8 sequence", replaced("Example Output", "Example \xff Output"),
         "line 7 is not the output's Device Name line: \"      Device Name: Example \\xff Output\""},
        {"an overlong UTF-8 form", replaced("Example Output", "\xc0\xaf"), "line 7 is not the output's Device Name"},
        {"a UTF-8 surrogate", replaced("Example Output", "\xed\xa0\x80"), "line 7 is not the output's Device Name"},
        {"past U+10FFFF", replaced("Example Output", "\xf4\x90\x80\x80"), "line 7 is not the output's Device Name"},
        {"a UTF-8 sequence cut short", replaced("Example Adapter", "Example \xe2\x82"),
         "line 2 is not the adapter's Device Name"},
        // A name beside a number is nitscope's own name for that number.
        {"another colour space's name", replaced("DXGI_COLOR_SPACE_RGB_FULL_G2084", "DXGI_COLOR_SPACE_RGB_FULL_G22"),
         "line 11 is not the Color space line"},
        {"Unknown for a named colour space", replaced("DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020", "Unknown"),
         "line 11 is not the Color space line"},
        {"another format's name", replaced("DXGI_FORMAT_R10G10B10A2_UNORM (24)", "DXGI_FORMAT_R8G8B8A8_UNORM (0)"),
         "line 19 is not the Desktop mode line"},
        {"a name for an unnamed format", replaced("DXGI_FORMAT_R10G10B10A2_UNORM (24)", "DXGI_FORMAT_UNKNOWN (2)"),
         "line 19 is not the Desktop mode line"},
        // Numbers that no float prints as "%.3f" or "%g": other runtimes' forms, needless
        // digits and signs, and values beyond the float range.
        {"a zero before the point", replaced("Red primary: 0.640", "Red primary: 00.000"),
         "line 12 is not the Red primary line"},
        {"more digits than a float holds", replaced("Red primary: 0.640", "Red primary: 99999999.000"),
         "line 12 is not the Red primary line"},
        {"four decimals", replaced("0.300, 0.600", "0.300, 0.6000"), "line 13 is not the Green primary line"},
        {"a plus sign", replaced("Blue primary: 0.150", "Blue primary: +0.150"), "line 14 is not the Blue primary line"},
        {"a chromaticity in exponent form", replaced("White point: 0.313", "White point: 3.13e-01"),
         "line 15 is not the White point line"},
        {"a chromaticity past the float range", replaced("White point: 0.313", "White point: 1" + std::string(39, '0') + ".000"),
         "line 15 is not the White point line"},
        {"a luminance below any float", replaced("Min luminance: 0.05", "Min luminance: 1e-100"),
         "line 16 is not the Min luminance line"},
        {"a needless decimal", replaced("Max luminance: 600", "Max luminance: 0.0"), "line 17 is not the Max luminance line"},
        {"an exponent where none is due", replaced("Max luminance: 600", "Max luminance: 1e+02"),
         "line 17 is not the Max luminance line"},
        {"three exponent digits", replaced("Max luminance: 600", "Max luminance: 1e+002"),
         "line 17 is not the Max luminance line"},
        {"a luminance with three decimals", replaced("Max luminance: 600", "Max luminance: 100.000"),
         "line 17 is not the Max luminance line"},
        {"a negative zero with a decimal", replaced("Max luminance: 600", "Max luminance: -0.0"),
         "line 17 is not the Max luminance line"},
        {"a plus sign on a luminance", replaced("Max luminance: 600", "Max luminance: +1"),
         "line 17 is not the Max luminance line"},
        {"a luminance past the float range", replaced("Max full-frame luminance: 400", "Max full-frame luminance: 3.40283e+38"),
         "line 18 is not the Max full-frame luminance line"},
        {"seven significant digits", replaced("Max full-frame luminance: 400", "Max full-frame luminance: 400.0001"),
         "line 18 is not the Max full-frame luminance line"},
        {"a hexadecimal float", replaced("Max full-frame luminance: 400", "Max full-frame luminance: 0x1.9p+8"),
         "line 18 is not the Max full-frame luminance line"},
        // NaN and the infinities only as nitscope spells them.
        {"a runtime's signed NaN", replaced("Min luminance: 0.05", "Min luminance: -nan"),
         "line 16 is not the Min luminance line"},
        {"a runtime's NaN with its kind", replaced("Min luminance: 0.05", "Min luminance: nan(ind)"),
         "line 16 is not the Min luminance line"},
        {"an infinity spelled out", replaced("Min luminance: 0.05", "Min luminance: infinity"),
         "line 16 is not the Min luminance line"},
        {"an infinity in capitals", replaced("Red primary: 0.640", "Red primary: INF"), "line 12 is not the Red primary line"},
    };
}
