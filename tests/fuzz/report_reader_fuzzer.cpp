// libFuzzer target: any bytes as nitscope's standard output, through the checker's reader, its
// JSON printer and its judges. Besides running without a crash or a read past the text (under
// AddressSanitizer and UndefinedBehaviorSanitizer), every input holds to these:
//  - the JSON printer's output is one valid JSON value in valid UTF-8, with status 0 exactly
//    when the reader takes the text;
//  - a report that the reader takes, arriving in one message, is whole;
//  - a platform view made from a report's own values matches it, and has not changed from itself;
//  - a number that the reader takes is one that nitscope's format prints for a float;
//  - the reach of a text (how far it reads as a report from its start) is a report that the
//    reader takes, and the whole text exactly when the reader takes the text.
// Any failure aborts, and libFuzzer keeps the input.

#include "checker/platform_agreement.h"
#include "checker/platform_change.h"
#include "checker/verdicts.h"
#include "checker/whole_messages.h"
#include "reader/report_fields.h"
#include "reader/report_pieces.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

[[noreturn]] void fail(const char* what, const char* detail)
{
    fprintf(stderr, "invariant broken: %s: %s\n", what, detail);
    abort();
}

// A JSON value, checked by a reader of its own rather than by the printer's rules.
struct json_cursor {
    const unsigned char* at;
    const unsigned char* end;
};

bool json_value(json_cursor* c, int depth);

void skip_blanks(json_cursor* c)
{
    while (c->at < c->end && (*c->at == ' ' || *c->at == '\n' || *c->at == '\r' || *c->at == '\t')) {
        ++c->at;
    }
}

bool json_literal(json_cursor* c, const char* word)
{
    const size_t length = strlen(word);
    if (static_cast<size_t>(c->end - c->at) < length || memcmp(c->at, word, length) != 0) {
        return false;
    }
    c->at += length;
    return true;
}

// One code point of UTF-8, decoded and held to its range: no overlong form, no surrogate,
// nothing past U+10FFFF.
bool utf8_code_point(json_cursor* c)
{
    const unsigned lead = *c->at;
    size_t continuation = 0;
    uint32_t code_point = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
        ++c->at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        code_point = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        code_point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        code_point = lead & 0x07;
        smallest = 0x10000;
    } else {
        return false;
    }
    if (static_cast<size_t>(c->end - c->at) <= continuation) {
        return false;
    }
    for (size_t i = 1; i <= continuation; ++i) {
        if ((c->at[i] & 0xC0) != 0x80) {
            return false;
        }
        code_point = (code_point << 6) | (c->at[i] & 0x3F);
    }
    c->at += continuation + 1;
    return code_point >= smallest && code_point <= 0x10FFFF && !(code_point >= 0xD800 && code_point <= 0xDFFF);
}

bool json_string(json_cursor* c)
{
    if (!json_literal(c, "\"")) {
        return false;
    }
    while (c->at < c->end && *c->at != '"') {
        if (*c->at < 0x20) {
            return false;
        }
        if (*c->at == '\\') {
            ++c->at;
            if (c->at == c->end) {
                return false;
            }
            if (*c->at == 'u') {
                for (int i = 1; i <= 4; ++i) {
                    if (c->at + i >= c->end || !isxdigit(c->at[i])) {
                        return false;
                    }
                }
                c->at += 5;
            } else if (strchr("\"\\/bfnrt", *c->at) != nullptr && *c->at != '\0') {
                ++c->at;
            } else {
                return false;
            }
        } else if (!utf8_code_point(c)) {
            return false;
        }
    }
    return json_literal(c, "\"");
}

bool json_number(json_cursor* c)
{
    const unsigned char* const start = c->at;
    json_literal(c, "-");
    const unsigned char* const digits = c->at;
    while (c->at < c->end && *c->at >= '0' && *c->at <= '9') {
        ++c->at;
    }
    // No leading zero but in "0" itself; the printer writes whole numbers only.
    return c->at > digits && !(c->at - digits > 1 && *digits == '0') && c->at > start;
}

template <char open, char close>
bool json_list(json_cursor* c, int depth, bool keyed)
{
    const char opening[] = {open, '\0'};
    const char closing[] = {close, '\0'};
    if (!json_literal(c, opening)) {
        return false;
    }
    skip_blanks(c);
    if (json_literal(c, closing)) {
        return true;
    }
    for (;;) {
        skip_blanks(c);
        if (keyed) {
            if (!json_string(c)) {
                return false;
            }
            skip_blanks(c);
            if (!json_literal(c, ":")) {
                return false;
            }
        }
        if (!json_value(c, depth + 1)) {
            return false;
        }
        skip_blanks(c);
        if (json_literal(c, closing)) {
            return true;
        }
        if (!json_literal(c, ",")) {
            return false;
        }
    }
}

bool json_value(json_cursor* c, int depth)
{
    skip_blanks(c);
    if (depth > 16 || c->at == c->end) {
        return false;
    }
    switch (*c->at) {
    case '{':
        return json_list<'{', '}'>(c, depth, true);
    case '[':
        return json_list<'[', ']'>(c, depth, false);
    case '"':
        return json_string(c);
    case 't':
        return json_literal(c, "true");
    case 'f':
        return json_literal(c, "false");
    case 'n':
        return json_literal(c, "null");
    default:
        return json_number(c);
    }
}

bool is_one_json_value(const char* text, size_t size)
{
    json_cursor c = {reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + size};
    if (!json_value(&c, 0)) {
        return false;
    }
    skip_blanks(&c);
    return c.at == c.end;
}

// What nitscope prints for `value`, written here with the C library directly.
void expect_printed_by_a_float(const printed_number& number, bool fixed_three)
{
    char again[number_text_size];
    if (isnan(number.value)) {
        snprintf(again, sizeof again, "nan");
    } else if (isinf(number.value)) {
        snprintf(again, sizeof again, "%s", number.value < 0 ? "-inf" : "inf");
    } else if (!(fabs(number.value) <= 3.4028234663852886e+38)) {
        fail("a number past the float range was taken", number.text);
    } else {
        snprintf(again, sizeof again, fixed_three ? "%.3f" : "%g",
                 static_cast<double>(static_cast<float>(number.value)));
    }
    if (strcmp(again, number.text) != 0) {
        fail("a number was taken that its float prints otherwise", number.text);
    }
}

// The platform that nitscope's report describes, as the checker's walk would record it.
void view_of_report(const report_reading& report, platform_view* view)
{
    memset(view, 0, sizeof *view);
    view->adapter_count = report.adapter_count;
    for (size_t i = 0; i < report.adapter_count; ++i) {
        const adapter_lines& printed = report.adapters[i];
        adapter_record& record = view->adapters[i];
        memcpy(record.name, printed.name, sizeof record.name);
        record.vendor_id = printed.vendor_id;
        record.device_id = printed.device_id;
        record.revision = printed.revision;
        record.sub_sys_id = printed.subsystem_low | (printed.subsystem_high << 16);
        record.luid_high = static_cast<int32_t>(printed.luid_high);
        record.luid_low = printed.luid_low;
    }
    view->output_count = report.output_count;
    for (size_t i = 0; i < report.output_count; ++i) {
        const output_lines& printed = report.outputs[i];
        output_record& record = view->outputs[i];
        record.adapter = printed.adapter;
        memcpy(record.name, printed.name, sizeof record.name);
        const int32_t right = static_cast<int32_t>(static_cast<uint32_t>(printed.left) + static_cast<uint32_t>(printed.width));
        const int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(printed.top) + static_cast<uint32_t>(printed.height));
        record.desktop = {printed.left, printed.top, right, bottom};
        record.has_monitor = true;
        record.monitor = record.desktop;
        record.attached = printed.attached ? 1 : 0;
        record.bits_per_color = printed.bits_per_color;
        record.color_space = printed.color_space;
        for (size_t p = 0; p < 4; ++p) {
            for (size_t axis = 0; axis < 2; ++axis) {
                record.chromaticities[p][axis] = static_cast<float>(printed.chromaticities[p][axis].value);
            }
        }
        for (size_t l = 0; l < 3; ++l) {
            record.luminances[l] = static_cast<float>(printed.luminances[l].value);
        }
        record.desktop_mode = printed.desktop_mode;
        // The device is the adapter's: the line of any output says whether it was made.
        view->adapters[printed.adapter].has_device |= printed.has_desktop_mode;
    }
}

// Whether every output of each adapter has a desktop-mode line or none has, as one device per
// adapter calls for.
bool desktop_modes_follow_the_adapters(const report_reading& report)
{
    for (size_t i = 1; i < report.output_count; ++i) {
        const output_lines& before = report.outputs[i - 1];
        const output_lines& output = report.outputs[i];
        if (output.adapter == before.adapter && output.has_desktop_mode != before.has_desktop_mode) {
            return false;
        }
    }
    return true;
}

report_reading reading;
report_reading judged_reading;
report_reading reached_reading;
report_reading prefix_reading;
platform_view view;
captured_run run;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const text = reinterpret_cast<const char*>(data);

    char* json = nullptr;
    size_t json_size = 0;
    FILE* out = open_memstream(&json, &json_size);
    const int status = print_report_fields(text, size, &reading, out);
    fclose(out);
    const bool read = status == 0;
    if (!is_one_json_value(json, json_size)) {
        fail("the fields are not one JSON value in UTF-8", json);
    }
    free(json);
    if (read != read_report(text, size, &judged_reading)) {
        fail("the JSON's status and the reader disagree", reading.error);
    }

    const report_reach reach = read_report_reach(text, size, &reached_reading);
    if (reach.size > size || !read_report(text, reach.size, &prefix_reading)) {
        fail("the reach of a text is not a report that the reader takes", prefix_reading.error);
    }
    if (read != (reach.size == size && reach.stop == reach_stop::text_end)) {
        fail("the reach and the whole read disagree", reached_reading.error);
    }
    if (reached_reading.piece_count != prefix_reading.piece_count) {
        fail("the reach holds other pieces than its bytes", reached_reading.error);
    }

    // Judges on what any run could deliver: the input split into messages by its own first
    // bytes, and as standard error too.
    size_t sizes[8];
    size_t count = 0;
    for (size_t left = size; count < 8 && count < size && left > 0; ++count) {
        sizes[count] = data[count] % (left + 1);
        left -= sizes[count];
    }
    char why[check_why_size];
    writes_are_whole(reading, sizes, count, sizes, count, why, sizeof why);

    if (read) {
        for (size_t i = 0; i < reading.output_count; ++i) {
            for (const auto& xy : reading.outputs[i].chromaticities) {
                expect_printed_by_a_float(xy[0], true);
                expect_printed_by_a_float(xy[1], true);
            }
            for (const printed_number& nits : reading.outputs[i].luminances) {
                expect_printed_by_a_float(nits, false);
            }
        }
        if (!writes_are_whole(reading, &size, 1, nullptr, 0, why, sizeof why)) {
            fail("a report in one message is not whole", why);
        }
        view_of_report(reading, &view);
        if (!platform_unchanged(view, view, why, sizeof why)) {
            fail("a view changed from itself", why);
        }
        const bool matches = run_matches_platform(reading, "", 0, 0, view, why, sizeof why);
        if (matches != desktop_modes_follow_the_adapters(reading)) {
            fail("a view made from the report's own values", matches ? "matches an impossible report" : why);
        }
    } else {
        memset(&view, 0, sizeof view);
    }

    const size_t kept = size < max_captured_bytes ? size : max_captured_bytes;
    memcpy(run.out.bytes, data, kept);
    run.out.size = kept;
    run.out.message_sizes[0] = kept;
    run.out.message_count = 1;
    memcpy(run.err.bytes, data, kept);
    run.err.size = kept;
    run.err.message_sizes[0] = kept;
    run.err.message_count = 1;
    run.started = true;
    run.ended = true;
    check_result whole = {"whole-writes", check_outcome::not_ok, ""};
    check_result matches = {"matches-platform", check_outcome::not_ok, ""};
    judge_report_run(run, view, view, &judged_reading, &whole, &matches);
    return 0;
}
