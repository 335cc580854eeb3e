#pragma once

// nitscope's standard output as it leaves the program, read into its pieces (adapter blocks,
// output blocks, desktop-mode lines), each with its byte range and the values it prints. Lines
// end in CR LF, as a Windows console program's text-mode output does. Plain C++ without
// platform headers or the standard library's containers: the checker runs it on Windows (MSVC
// builds it without exceptions), the host tests on Linux.

#include <stddef.h>
#include <stdint.h>

#include "reader/printed_numbers.h"

// Any platform name field (at most 128 UTF-16 code units) as UTF-8, with its zero.
constexpr size_t printed_name_size = 128 * 3 + 1;
constexpr size_t max_report_adapters = 32;
constexpr size_t max_report_outputs = 128;
constexpr size_t max_report_pieces = max_report_adapters + 2 * max_report_outputs;
// Room for a message that quotes 200 bytes of a line, each escaped as \xNN at worst.
constexpr size_t reading_error_size = 1024;
// The most text of a report that its readers take (the checker's capture of a run, its
// --report-fields role, the page): the largest report within the limits above, with the
// longest names and numbers that nitscope prints, is under 200 KiB.
constexpr size_t max_report_text_size = 256 * 1024;

enum class piece_kind { adapter_block, output_block, desktop_mode };

struct report_piece {
    piece_kind kind;
    // Byte offsets into the report: the piece is [begin, end).
    size_t begin;
    size_t end;
    // The adapter block's index into `adapters`, or the output block's (or, for a desktop-mode
    // line, its output's) index into `outputs`.
    size_t item;
};

struct adapter_lines {
    int32_t index;
    char name[printed_name_size];
    uint32_t vendor_id;
    uint32_t device_id;
    uint32_t revision;
    uint32_t subsystem_low;
    uint32_t subsystem_high;
    uint32_t luid_high;
    uint32_t luid_low;
};

// Chromaticities and luminances as printed ("0.313", "1e-05", "inf", "nan") and as numbers.
struct printed_number {
    char text[number_text_size];
    double value;
};

struct output_lines {
    // The adapter block it stands under, as an index into `adapters`.
    size_t adapter;
    int32_t index;
    char name[printed_name_size];
    int32_t width;
    int32_t height;
    int32_t top;
    int32_t left;
    bool attached;
    uint32_t bits_per_color;
    uint32_t color_space;
    // Red, green and blue primaries, then the white point; x then y.
    printed_number chromaticities[4][2];
    // Min, max and max full-frame luminance.
    printed_number luminances[3];
    bool has_desktop_mode;
    uint32_t desktop_mode;
};

struct report_reading {
    report_piece pieces[max_report_pieces];
    size_t piece_count;
    adapter_lines adapters[max_report_adapters];
    size_t adapter_count;
    output_lines outputs[max_report_outputs];
    size_t output_count;
    // Why the text is not a whole report, when read_report says so.
    char error[reading_error_size];
};

// Reads `size` bytes of standard output. False, with `reading->error` set, when they are not a
// whole report as nitscope writes it: a line that is not the one due (a number that no float
// prints in that form, a 16-bit half past ffff, a name that is not UTF-8 or holds a NUL, a value
// name that is not nitscope's own for its number), a line end without CR, an index out of
// order, or a text cut off inside a piece.
bool read_report(const char* text, size_t size, report_reading* reading);

// Why reading a report from the start of a text stopped where it did.
enum class reach_stop {
    // At the text's end, after whole pieces.
    text_end,
    // At a line that begins no piece, after whole pieces: the report may end there.
    piece_boundary,
    // Inside a piece whose first line was taken: the text was cut there, or a line is broken.
    inside_piece,
};

// How far a text reads as a report from its start.
struct report_reach {
    // The bytes and the lines of the whole pieces from the text's start; read_report takes
    // exactly these bytes.
    size_t size;
    size_t lines;
    reach_stop stop;
    // The number of the line that stopped the reading, counting from 1: past the last line when
    // the text ended.
    size_t stop_line;
    // inside_piece: the adapter whose block or output was begun, and the output, or -1 when the
    // adapter block itself was.
    int32_t adapter;
    int32_t output;
};

// Reads whole pieces from the start of `size` bytes for as long as they are nitscope's, for a
// reader that finds a report inside a larger text (a copied console window, a mail): `reading`
// holds those pieces, and its error says why the next line did not continue them (empty at the
// text's end). A text that read_report takes is read to its end here.
report_reach read_report_reach(const char* text, size_t size, report_reading* reading);
