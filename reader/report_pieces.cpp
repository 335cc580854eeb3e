#include "reader/report_pieces.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "reader/printed_numbers.h"
#include "report/value_names.h"

namespace {

// One line of the report, without its CR LF; `at` moves along it as values are taken.
struct line_cursor {
    const char* at;
    const char* end;
};

struct text_cursor {
    const char* text;
    size_t size;
    // Where the next line starts, and its number counting from 1.
    size_t next;
    size_t line_number;
    // The line fetched last, whole.
    line_cursor current;
    report_reading* reading;
    // The piece whose first line was taken and that is not whole yet: its adapter's index, and
    // its output's, or -1 for none.
    int32_t begun_adapter;
    int32_t begun_output;
    // A line was due where the text ended.
    bool ran_out;
};

bool at_end(const line_cursor& line)
{
    return line.at == line.end;
}

bool take_text(line_cursor* line, const char* expected)
{
    const size_t length = strlen(expected);
    if (static_cast<size_t>(line->end - line->at) < length || memcmp(line->at, expected, length) != 0) {
        return false;
    }
    line->at += length;
    return true;
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool is_decimal_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Lowercase hexadecimal, zero-padded to `min_digits` and never longer than it needs to be: a
// value has at most `max_digits` (8 for 32 bits, 4 for a 16-bit half), and only padding may
// start with a zero.
bool take_hex(line_cursor* line, size_t min_digits, size_t max_digits, uint32_t* value)
{
    const char* const start = line->at;
    uint32_t result = 0;
    size_t digits = 0;
    while (line->at < line->end && hex_digit_value(*line->at) >= 0) {
        if (digits == max_digits) {
            return false;
        }
        result = (result << 4) | static_cast<uint32_t>(hex_digit_value(*line->at));
        ++digits;
        ++line->at;
    }
    if (digits < min_digits || (digits > min_digits && *start == '0')) {
        return false;
    }
    *value = result;
    return true;
}

// Decimal digits without a leading zero (but "0" itself), at most `limit`.
bool take_digits(line_cursor* line, uint64_t limit, uint64_t* value)
{
    const char* const start = line->at;
    uint64_t result = 0;
    while (line->at < line->end && is_decimal_digit(*line->at)) {
        result = result * 10 + static_cast<uint64_t>(*line->at - '0');
        if (result > limit) {
            return false;
        }
        ++line->at;
    }
    const size_t digits = static_cast<size_t>(line->at - start);
    if (digits == 0 || (digits > 1 && *start == '0')) {
        return false;
    }
    *value = result;
    return true;
}

bool take_unsigned(line_cursor* line, uint32_t* value)
{
    uint64_t result = 0;
    if (!take_digits(line, UINT32_MAX, &result)) {
        return false;
    }
    *value = static_cast<uint32_t>(result);
    return true;
}

// A signed 32-bit decimal; with `sign_always`, a "+" stands before every value that is not
// negative, zero included.
bool take_signed(line_cursor* line, bool sign_always, int32_t* value)
{
    bool negative = false;
    if (line->at < line->end && *line->at == '-') {
        negative = true;
        ++line->at;
    } else if (sign_always) {
        if (!take_text(line, "+")) {
            return false;
        }
    }
    uint64_t magnitude = 0;
    if (!take_digits(line, negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1, &magnitude)) {
        return false;
    }
    if (negative && magnitude == 0) {
        return false;
    }
    *value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

// The length of the UTF-8 sequence that starts at `at`, with `room` bytes left, or 0 when none
// does: no overlong form, no surrogate, nothing past U+10FFFF. NUL is a sequence of its own.
size_t utf8_sequence_length(const char* at, size_t room)
{
    const unsigned char lead = static_cast<unsigned char>(at[0]);
    size_t length = 0;
    // The second byte's range, which rules out the overlong forms, the surrogates and what
    // lies past U+10FFFF; every later byte is 80-bf.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (room < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(at[i]);
        const unsigned char low = i == 1 ? second_low : 0x80;
        const unsigned char high = i == 1 ? second_high : 0xBF;
        if (c < low || c > high) {
            return 0;
        }
    }
    return length;
}

// The rest of the line as a name: nitscope writes UTF-8 without NUL, which ends no shorter
// than the text, and never more than a name field's worth.
bool take_name(line_cursor* line, char* out, size_t out_size)
{
    const size_t length = static_cast<size_t>(line->end - line->at);
    if (length >= out_size) {
        return false;
    }
    for (size_t at = 0; at < length;) {
        const size_t sequence = utf8_sequence_length(line->at + at, length - at);
        if (sequence == 0 || line->at[at] == '\0') {
            return false;
        }
        at += sequence;
    }
    memcpy(out, line->at, length);
    out[length] = '\0';
    line->at = line->end;
    return true;
}

// "NAME (N)", where NAME is nitscope's own name for N: an enumerator name, or "Unknown".
bool take_named_value(line_cursor* line, const char* (*name_of)(uint32_t), uint32_t* value)
{
    const char* const name = line->at;
    while (line->at < line->end && *line->at != ' ') {
        ++line->at;
    }
    const size_t name_length = static_cast<size_t>(line->at - name);
    if (!(take_text(line, " (") && take_unsigned(line, value) && take_text(line, ")"))) {
        return false;
    }
    const char* const due = name_of(*value);
    return strlen(due) == name_length && memcmp(name, due, name_length) == 0;
}

// A number as nitscope prints it in `form`: the characters up to the next blank or comma,
// read only when a float prints as exactly that text.
bool take_number(line_cursor* line, number_form form, printed_number* number)
{
    const char* const start = line->at;
    while (line->at < line->end && *line->at != ' ' && *line->at != ',') {
        ++line->at;
    }
    const size_t length = static_cast<size_t>(line->at - start);
    if (length >= sizeof number->text || !read_printed(start, length, form, &number->value)) {
        return false;
    }
    memcpy(number->text, start, length);
    number->text[length] = '\0';
    return true;
}

// A line as the reader's messages show it: at most 200 of its bytes, cut at a character's
// end, with control characters and bytes that are not UTF-8 as \xNN, so that a message is
// always valid UTF-8 (the fields' JSON carries it).
struct quoted_line {
    char text[200 * 4 + 1];
};

quoted_line quote_line(const line_cursor& line)
{
    quoted_line quoted;
    size_t written = 0;
    const size_t length = static_cast<size_t>(line.end - line.at);
    for (size_t at = 0; at < length;) {
        const size_t sequence = utf8_sequence_length(line.at + at, length - at);
        const unsigned char c = static_cast<unsigned char>(line.at[at]);
        const bool escaped = sequence == 0 || c < 0x20 || c == 0x7F;
        const size_t taken = escaped ? 1 : sequence;
        if (at + taken > 200) {
            break;
        }
        if (escaped) {
            snprintf(quoted.text + written, sizeof quoted.text - written, "\\x%02x", c);
            written += 4;
        } else {
            memcpy(quoted.text + written, line.at + at, taken);
            written += taken;
        }
        at += taken;
    }
    quoted.text[written] = '\0';
    return quoted;
}

// Every line ends in CR LF and no CR stands anywhere else; the text ends at a line end.
bool check_line_ends(text_cursor* cursor)
{
    size_t line_number = 1;
    for (size_t i = 0; i < cursor->size; ++i) {
        const char c = cursor->text[i];
        if (c == '\n') {
            if (i == 0 || cursor->text[i - 1] != '\r') {
                snprintf(cursor->reading->error, sizeof cursor->reading->error, "line %zu ends without CR",
                         line_number);
                return false;
            }
            ++line_number;
        } else if (c == '\r' && (i + 1 == cursor->size || cursor->text[i + 1] != '\n')) {
            if (i + 1 == cursor->size) {
                break;
            }
            snprintf(cursor->reading->error, sizeof cursor->reading->error, "line %zu has a CR inside it",
                     line_number);
            return false;
        }
    }
    if (cursor->size > 0 && cursor->text[cursor->size - 1] != '\n') {
        snprintf(cursor->reading->error, sizeof cursor->reading->error, "the report is cut off inside line %zu",
                 line_number);
        return false;
    }
    return true;
}

bool has_next_line(const text_cursor& cursor)
{
    return cursor.next < cursor.size;
}

// The line that starts at `cursor->next`, which check_line_ends has shown to end in CR LF.
line_cursor peek_line(const text_cursor& cursor)
{
    const char* const start = cursor.text + cursor.next;
    const char* end = start;
    while (*end != '\r') {
        ++end;
    }
    return {start, end};
}

bool fetch_line(text_cursor* cursor, const char* what, line_cursor* line)
{
    if (!has_next_line(*cursor)) {
        snprintf(cursor->reading->error, sizeof cursor->reading->error, "the report ends where the %s line is due",
                 what);
        cursor->ran_out = true;
        return false;
    }
    *line = peek_line(*cursor);
    cursor->current = *line;
    cursor->next = static_cast<size_t>(line->end - cursor->text) + 2;
    ++cursor->line_number;
    return true;
}

// The line just fetched is not the one due; when the report ended before it, fetch_line has
// said so already.
bool wrong_line(text_cursor* cursor, const char* what)
{
    if (cursor->reading->error[0] != '\0') {
        return false;
    }
    snprintf(cursor->reading->error, sizeof cursor->reading->error, "line %zu is not the %s line: \"%s\"",
             cursor->line_number, what, quote_line(cursor->current).text);
    return false;
}

bool add_piece(text_cursor* cursor, piece_kind kind, size_t begin, size_t item)
{
    report_reading* const reading = cursor->reading;
    if (reading->piece_count == max_report_pieces) {
        snprintf(reading->error, sizeof reading->error, "more than %zu pieces", max_report_pieces);
        return false;
    }
    reading->pieces[reading->piece_count++] = {kind, begin, cursor->next, item};
    cursor->begun_adapter = -1;
    cursor->begun_output = -1;
    return true;
}

bool read_adapter_block(text_cursor* cursor)
{
    report_reading* const reading = cursor->reading;
    if (reading->adapter_count == max_report_adapters) {
        snprintf(reading->error, sizeof reading->error, "more than %zu adapters", max_report_adapters);
        return false;
    }
    const size_t begin = cursor->next;
    adapter_lines* const adapter = &reading->adapters[reading->adapter_count];
    line_cursor line;

    if (!fetch_line(cursor, "Adapter", &line) ||
        !(take_text(&line, "Adapter ") && take_signed(&line, false, &adapter->index) && take_text(&line, ":") &&
          at_end(line))) {
        return wrong_line(cursor, "Adapter");
    }
    if (adapter->index != static_cast<int32_t>(reading->adapter_count)) {
        snprintf(reading->error, sizeof reading->error, "line %zu: adapter %d where %zu is due", cursor->line_number,
                 static_cast<int>(adapter->index), reading->adapter_count);
        return false;
    }
    cursor->begun_adapter = adapter->index;

    if (!fetch_line(cursor, "adapter's Device Name", &line) ||
        !(take_text(&line, "  Device Name: ") && take_name(&line, adapter->name, sizeof adapter->name))) {
        return wrong_line(cursor, "adapter's Device Name");
    }

    if (!fetch_line(cursor, "Device ID", &line) ||
        !(take_text(&line, "  Device ID: ") && take_hex(&line, 4, 8, &adapter->vendor_id) && take_text(&line, ":") &&
          take_hex(&line, 4, 8, &adapter->device_id) && take_text(&line, " (rev ") &&
          take_hex(&line, 2, 8, &adapter->revision) && take_text(&line, ")") && at_end(line))) {
        return wrong_line(cursor, "Device ID");
    }

    if (!fetch_line(cursor, "Subsystem ID", &line) ||
        !(take_text(&line, "  Subsystem ID: ") && take_hex(&line, 4, 4, &adapter->subsystem_low) &&
          take_text(&line, ":") && take_hex(&line, 4, 4, &adapter->subsystem_high) && at_end(line))) {
        return wrong_line(cursor, "Subsystem ID");
    }

    // Two 8-digit halves, high part first: each is a 32-bit value padded to 8 digits.
    if (!fetch_line(cursor, "LUID", &line) || !(take_text(&line, "  LUID: ") && line.end - line.at == 16)) {
        return wrong_line(cursor, "LUID");
    }
    line_cursor high = {line.at, line.at + 8};
    line_cursor low = {line.at + 8, line.end};
    if (!(take_hex(&high, 8, 8, &adapter->luid_high) && at_end(high) && take_hex(&low, 8, 8, &adapter->luid_low) &&
          at_end(low))) {
        return wrong_line(cursor, "LUID");
    }
    return add_piece(cursor, piece_kind::adapter_block, begin, reading->adapter_count++);
}

// "      Red primary: X, Y" and its peers.
bool read_chromaticity(text_cursor* cursor, const char* what, const char* label, printed_number (&xy)[2])
{
    line_cursor line;
    if (!fetch_line(cursor, what, &line) ||
        !(take_text(&line, label) && take_number(&line, number_form::chromaticity, &xy[0]) && take_text(&line, ", ") &&
          take_number(&line, number_form::chromaticity, &xy[1]) && at_end(line))) {
        return wrong_line(cursor, what);
    }
    return true;
}

bool read_luminance(text_cursor* cursor, const char* what, const char* label, printed_number* nits)
{
    line_cursor line;
    if (!fetch_line(cursor, what, &line) ||
        !(take_text(&line, label) && take_number(&line, number_form::luminance, nits) && take_text(&line, " nits") && at_end(line))) {
        return wrong_line(cursor, what);
    }
    return true;
}

bool read_output_block(text_cursor* cursor, size_t outputs_of_adapter)
{
    report_reading* const reading = cursor->reading;
    if (reading->output_count == max_report_outputs) {
        snprintf(reading->error, sizeof reading->error, "more than %zu outputs", max_report_outputs);
        return false;
    }
    const size_t begin = cursor->next;
    output_lines* const output = &reading->outputs[reading->output_count];
    output->adapter = reading->adapter_count - 1;
    output->has_desktop_mode = false;
    output->desktop_mode = 0;
    line_cursor line;

    if (!fetch_line(cursor, "Output", &line) ||
        !(take_text(&line, "    Output ") && take_signed(&line, false, &output->index) && take_text(&line, ":") &&
          at_end(line))) {
        return wrong_line(cursor, "Output");
    }
    if (output->index != static_cast<int32_t>(outputs_of_adapter)) {
        snprintf(reading->error, sizeof reading->error, "line %zu: output %d where %zu is due", cursor->line_number,
                 static_cast<int>(output->index), outputs_of_adapter);
        return false;
    }
    cursor->begun_adapter = static_cast<int32_t>(output->adapter);
    cursor->begun_output = output->index;

    if (!fetch_line(cursor, "output's Device Name", &line) ||
        !(take_text(&line, "      Device Name: ") && take_name(&line, output->name, sizeof output->name))) {
        return wrong_line(cursor, "output's Device Name");
    }

    if (!fetch_line(cursor, "Coordinates", &line) ||
        !(take_text(&line, "      Coordinates: ") && take_signed(&line, false, &output->width) &&
          take_text(&line, "x") && take_signed(&line, false, &output->height) &&
          take_signed(&line, true, &output->top) && take_signed(&line, true, &output->left) && at_end(line))) {
        return wrong_line(cursor, "Coordinates");
    }

    if (!fetch_line(cursor, "Attached to desktop", &line) ||
        !take_text(&line, "      Attached to desktop: ")) {
        return wrong_line(cursor, "Attached to desktop");
    }
    if (take_text(&line, "TRUE") && at_end(line)) {
        output->attached = true;
    } else if (take_text(&line, "FALSE") && at_end(line)) {
        output->attached = false;
    } else {
        return wrong_line(cursor, "Attached to desktop");
    }

    if (!fetch_line(cursor, "Bits-per-color", &line) ||
        !(take_text(&line, "      Bits-per-color: ") && take_unsigned(&line, &output->bits_per_color) &&
          at_end(line))) {
        return wrong_line(cursor, "Bits-per-color");
    }

    if (!fetch_line(cursor, "Color space", &line) ||
        !(take_text(&line, "      Color space: ") &&
          take_named_value(&line, format_color_space, &output->color_space) && at_end(line))) {
        return wrong_line(cursor, "Color space");
    }

    if (!(read_chromaticity(cursor, "Red primary", "      Red primary: ", output->chromaticities[0]) &&
          read_chromaticity(cursor, "Green primary", "      Green primary: ", output->chromaticities[1]) &&
          read_chromaticity(cursor, "Blue primary", "      Blue primary: ", output->chromaticities[2]) &&
          read_chromaticity(cursor, "White point", "      White point: ", output->chromaticities[3]) &&
          read_luminance(cursor, "Min luminance", "      Min luminance: ", &output->luminances[0]) &&
          read_luminance(cursor, "Max luminance", "      Max luminance: ", &output->luminances[1]) &&
          read_luminance(cursor, "Max full-frame luminance", "      Max full-frame luminance: ",
                         &output->luminances[2]))) {
        return false;
    }
    return add_piece(cursor, piece_kind::output_block, begin, reading->output_count++);
}

bool starts_with(const line_cursor& line, const char* prefix)
{
    line_cursor probe = line;
    return take_text(&probe, prefix);
}

bool read_desktop_mode(text_cursor* cursor)
{
    report_reading* const reading = cursor->reading;
    const size_t begin = cursor->next;
    output_lines* const output = &reading->outputs[reading->output_count - 1];
    line_cursor line;
    if (!fetch_line(cursor, "Desktop mode", &line) ||
        !(take_text(&line, "      Desktop mode: ") &&
          take_named_value(&line, format_dxgi_fmt, &output->desktop_mode) && at_end(line))) {
        return wrong_line(cursor, "Desktop mode");
    }
    output->has_desktop_mode = true;
    return add_piece(cursor, piece_kind::desktop_mode, begin, reading->output_count - 1);
}

text_cursor first_line_of(const char* text, size_t size, report_reading* reading)
{
    return {text, size, 0, 0, {text, text}, reading, -1, -1, false};
}

// The pieces from the cursor on, in their order, until the text ends or a line is not the one due.
bool read_pieces(text_cursor* cursor)
{
    report_reading* const reading = cursor->reading;
    while (has_next_line(*cursor)) {
        if (!read_adapter_block(cursor)) {
            return false;
        }
        size_t outputs_of_adapter = 0;
        while (has_next_line(*cursor) && starts_with(peek_line(*cursor), "    Output ")) {
            if (!read_output_block(cursor, outputs_of_adapter)) {
                return false;
            }
            ++outputs_of_adapter;
            if (has_next_line(*cursor) && starts_with(peek_line(*cursor), "      Desktop mode: ") &&
                !read_desktop_mode(cursor)) {
                return false;
            }
        }
        if (has_next_line(*cursor) && !starts_with(peek_line(*cursor), "Adapter ")) {
            line_cursor line;
            fetch_line(cursor, "", &line);
            snprintf(reading->error, sizeof reading->error, "line %zu belongs to no piece: \"%s\"",
                     cursor->line_number, quote_line(line).text);
            return false;
        }
    }
    return true;
}

text_cursor start_reading(const char* text, size_t size, report_reading* reading)
{
    reading->piece_count = 0;
    reading->adapter_count = 0;
    reading->output_count = 0;
    reading->error[0] = '\0';
    return first_line_of(text, size, reading);
}

// The bytes of the whole lines from the text's start, each ending in CR LF with no other CR,
// up to the first line that does not.
size_t whole_lines_size(const char* text, size_t size)
{
    size_t end = 0;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') {
            end = ++i + 1;
        } else if (text[i] == '\r' || text[i] == '\n') {
            break;
        }
    }
    return end;
}

// What stands of a reading once the piece that broke off is dropped: the whole pieces alone.
void keep_whole_pieces(report_reading* reading)
{
    reading->adapter_count = 0;
    reading->output_count = 0;
    for (size_t i = 0; i < reading->piece_count; ++i) {
        const piece_kind kind = reading->pieces[i].kind;
        reading->adapter_count += kind == piece_kind::adapter_block ? 1 : 0;
        reading->output_count += kind == piece_kind::output_block ? 1 : 0;
    }
    if (reading->piece_count > 0 && reading->pieces[reading->piece_count - 1].kind == piece_kind::output_block) {
        output_lines* const last = &reading->outputs[reading->output_count - 1];
        last->has_desktop_mode = false;
        last->desktop_mode = 0;
    }
}

} // namespace

report_reach read_report_reach(const char* text, size_t size, report_reading* reading)
{
    // Lines are read as far as they end as nitscope ends them; what follows them may be
    // anything, and the line-end check of a whole text would refuse it all.
    const size_t whole_lines = whole_lines_size(text, size);
    text_cursor cursor = start_reading(text, whole_lines, reading);
    const bool read = read_pieces(&cursor);
    report_reach reach = {0, 0, reach_stop::text_end, cursor.line_number + 1, -1, -1};
    if (!read && !cursor.ran_out) {
        reach.stop_line = cursor.line_number;
    }
    if (!read && cursor.begun_adapter >= 0) {
        reach.stop = reach_stop::inside_piece;
        reach.adapter = cursor.begun_adapter;
        reach.output = cursor.begun_output;
    } else if (!read || whole_lines < size) {
        reach.stop = reach_stop::piece_boundary;
    }
    if (whole_lines < size && (read || cursor.ran_out)) {
        // The line that stopped the reading is the one whose end is not nitscope's: the one after
        // every whole line, which the cursor read, so the stop line stands; the reason is the
        // line-end check's.
        text_cursor whole = first_line_of(text, size, reading);
        check_line_ends(&whole);
    }
    keep_whole_pieces(reading);
    reach.size = reading->piece_count == 0 ? 0 : reading->pieces[reading->piece_count - 1].end;
    for (size_t i = 0; i < reach.size; ++i) {
        reach.lines += text[i] == '\n' ? 1 : 0;
    }
    return reach;
}

bool read_report(const char* text, size_t size, report_reading* reading)
{
    text_cursor cursor = start_reading(text, size, reading);
    return check_line_ends(&cursor) && read_pieces(&cursor);
}
