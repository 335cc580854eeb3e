/*
 * Writes a report reading as JSON into a buffer the caller gives, for the reader's fields and for
 * how far a partial reading got. Every write goes through json_writer, which counts each byte but
 * stores only those that fit. That lets the same code run once with no room to measure and once
 * more to fill. format_report_fields walks the adapters and, inside each adapter, the outputs that
 * name it as their adapter, down to the strings and printed numbers. finished ends each pass by
 * placing the NUL and returning the full length.
 */
#include "reader/report_fields.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "report/value_names.h"

namespace {

// JSON into a caller's buffer: what does not fit is counted, not written, so that one pass
// with no room measures and a second one writes.
struct json_writer {
    // The caller's buffer and its room in bytes, the closing NUL included; both may be zero in a
    // measuring pass.
    char* out;
    size_t size;
    // Bytes of the whole text so far, written or not; it can exceed `size`.
    size_t length;
};

void put_bytes(json_writer* json, const char* bytes, size_t count)
{
    // Once the text has passed the room, nothing more is stored. Otherwise the copy is clipped:
    // with size 10, length 8 and count 5, two bytes are copied and length becomes 13.
    if (json->length < json->size) {
        const size_t room = json->size - json->length;
        memcpy(json->out + json->length, bytes, count < room ? count : room);
    }
    json->length += count;
}

void put(json_writer* json, const char* text)
{
    put_bytes(json, text, strlen(text));
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void put_format(json_writer* json, const char* format, ...)
{
    char piece[128];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    // A negative result from vsnprintf, an encoding error, adds nothing rather than wrapping to a
    // huge count.
    put_bytes(json, piece, length > 0 ? static_cast<size_t>(length) : 0);
}

void put_string(json_writer* json, const char* text)
{
    put(json, "\"");
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c == '"' || *c == '\\') {
            put_format(json, "\\%c", *c);
        } else if (*c < 0x20) {
            put_format(json, "\\u%04x", *c);
        } else {
            put_bytes(json, reinterpret_cast<const char*>(c), 1);
        }
    }
    put(json, "\"");
}

// Numbers as printed ("0.313", "inf", "nan"), which JSON's numbers cannot all hold.
void put_printed(json_writer* json, const printed_number* numbers, size_t count)
{
    put(json, "[");
    for (size_t i = 0; i < count; ++i) {
        put(json, i > 0 ? ", " : "");
        put_string(json, numbers[i].text);
    }
    put(json, "]");
}

void put_output(json_writer* json, const output_lines& output)
{
    put_format(json, "{\"index\": %ld, \"name\": ", static_cast<long>(output.index));
    put_string(json, output.name);
    put_format(json, ", \"width\": %ld, \"height\": %ld, ", static_cast<long>(output.width),
               static_cast<long>(output.height));
    put_format(json, "\"left\": %ld, \"top\": %ld, \"attached\": %s, ", static_cast<long>(output.left),
               static_cast<long>(output.top), output.attached ? "true" : "false");
    put_format(json, "\"bits_per_color\": %lu, \"color_space\": %lu, \"color_space_name\": ",
               static_cast<unsigned long>(output.bits_per_color), static_cast<unsigned long>(output.color_space));
    put_string(json, format_color_space(output.color_space));
    put(json, ", \"chromaticities\": [");
    // The four x, y pairs in the reading's order of red, green, blue and white point, each as a
    // two-string array.
    for (size_t i = 0; i < 4; ++i) {
        put(json, i > 0 ? ", " : "");
        put_printed(json, output.chromaticities[i], 2);
    }
    put(json, "], \"luminances\": ");
    // Min, max and max full-frame luminance, as strings.
    put_printed(json, output.luminances, 3);
    // Only an output whose Desktop mode line was read has a mode; any other gets null for both the
    // number and its name.
    if (output.has_desktop_mode) {
        put_format(json, ", \"desktop_mode\": %lu, \"desktop_mode_name\": ",
                   static_cast<unsigned long>(output.desktop_mode));
        put_string(json, format_dxgi_fmt(output.desktop_mode));
        put(json, "}");
    } else {
        put(json, ", \"desktop_mode\": null, \"desktop_mode_name\": null}");
    }
}

void put_adapter(json_writer* json, const report_reading& reading, size_t adapter_index)
{
    const adapter_lines& adapter = reading.adapters[adapter_index];
    put_format(json, "{\"index\": %ld, \"name\": ", static_cast<long>(adapter.index));
    put_string(json, adapter.name);
    put_format(json, ", \"vendor_id\": %lu, \"device_id\": %lu, \"revision\": %lu, ",
               static_cast<unsigned long>(adapter.vendor_id), static_cast<unsigned long>(adapter.device_id),
               static_cast<unsigned long>(adapter.revision));
    put_format(json, "\"subsystem_low\": %lu, \"subsystem_high\": %lu, ",
               static_cast<unsigned long>(adapter.subsystem_low), static_cast<unsigned long>(adapter.subsystem_high));
    put_format(json, "\"luid_high\": %lu, \"luid_low\": %lu, \"outputs\": [",
               static_cast<unsigned long>(adapter.luid_high), static_cast<unsigned long>(adapter.luid_low));
    bool first = true;
    // Outputs sit in one flat list, each holding its adapter's index, so this keeps those of this
    // adapter in their list order.
    for (size_t i = 0; i < reading.output_count; ++i) {
        if (reading.outputs[i].adapter == adapter_index) {
            put(json, first ? "" : ", ");
            put_output(json, reading.outputs[i]);
            first = false;
        }
    }
    put(json, "]}");
}

// Ends the text with a NUL, cut where the room ended, and gives the length of the whole text.
size_t finished(json_writer* json)
{
    if (json->size > 0) {
        // The NUL goes after the text when it fits, else on the last byte: with size 10 and length
        // 13, out[9] becomes NUL and nine bytes of text remain.
        json->out[json->length < json->size ? json->length : json->size - 1] = '\0';
    }
    return json->length;
}

} // namespace

size_t format_report_fields(const report_reading& reading, bool read, char* out, size_t out_size)
{
    json_writer json = {out, out_size, 0};
    // A failed reading yields the reader's message alone, with no partial adapters.
    if (!read) {
        put(&json, "{\"error\": ");
        put_string(&json, reading.error);
        put(&json, "}");
    } else {
        put(&json, "{\"adapters\": [");
        for (size_t i = 0; i < reading.adapter_count; ++i) {
            put(&json, i > 0 ? ", " : "");
            put_adapter(&json, reading, i);
        }
        put(&json, "]}");
    }
    return finished(&json);
}

size_t format_report_reach(const report_reach& reach, const report_reading& reading, char* out, size_t out_size)
{
    // Indexed by the reach_stop value, so the names follow that enum's order.
    static const char* const stops[] = {"text_end", "piece_boundary", "inside_piece"};
    json_writer json = {out, out_size, 0};
    put_format(&json, "{\"size\": %lu, \"lines\": %lu, \"stop\": \"%s\", ", static_cast<unsigned long>(reach.size),
               static_cast<unsigned long>(reach.lines), stops[static_cast<int>(reach.stop)]);
    put_format(&json, "\"stop_line\": %lu, ", static_cast<unsigned long>(reach.stop_line));
    put_format(&json, "\"adapter\": %ld, \"output\": %ld, \"error\": ", static_cast<long>(reach.adapter),
               static_cast<long>(reach.output));
    // Why the reading stopped, empty when it reached the end of the text.
    put_string(&json, reading.error);
    put(&json, "}");
    return finished(&json);
}
