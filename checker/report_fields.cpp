/*
 * Turns a report into one line of JSON through read_report: on success an object with every
 * adapter and, inside each, its outputs, and on failure an object with the reader's error text.
 * Strings are escaped by write_string, and printed numbers are kept as their texts.
 */
#include "checker/report_fields.h"

namespace {

void write_string(const char* text, FILE* out)
{
    fputc('"', out);
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        // Quotes and backslashes are escaped; bytes from 0x80 up pass through unchanged, so UTF-8
        // names stay UTF-8.
        if (*c == '"' || *c == '\\') {
            fprintf(out, "\\%c", *c);
        } else if (*c < 0x20) {
            fprintf(out, "\\u%04x", *c);
        } else {
            fputc(*c, out);
        }
    }
    fputc('"', out);
}

// Numbers as printed ("0.313", "inf", "nan"), which JSON's numbers cannot all hold.
void write_printed(const printed_number* numbers, size_t count, FILE* out)
{
    // Each number is written as a JSON string of its printed text, so "0.313" keeps its digits and
    // "nan" stays valid JSON.
    fputc('[', out);
    for (size_t i = 0; i < count; ++i) {
        fputs(i > 0 ? ", " : "", out);
        write_string(numbers[i].text, out);
    }
    fputc(']', out);
}

void write_output(const output_lines& output, FILE* out)
{
    fprintf(out, "{\"index\": %ld, \"name\": ", static_cast<long>(output.index));
    write_string(output.name, out);
    fprintf(out, ", \"width\": %ld, \"height\": %ld, \"left\": %ld, \"top\": %ld, \"attached\": %s, ",
            static_cast<long>(output.width), static_cast<long>(output.height), static_cast<long>(output.left),
            static_cast<long>(output.top), output.attached ? "true" : "false");
    fprintf(out, "\"bits_per_color\": %lu, \"color_space\": %lu, \"chromaticities\": [",
            static_cast<unsigned long>(output.bits_per_color), static_cast<unsigned long>(output.color_space));
    for (size_t i = 0; i < 4; ++i) {
        fputs(i > 0 ? ", " : "", out);
        write_printed(output.chromaticities[i], 2, out);
    }
    fputs("], \"luminances\": ", out);
    write_printed(output.luminances, 3, out);
    // null stands for an output without a desktop-mode line.
    if (output.has_desktop_mode) {
        fprintf(out, ", \"desktop_mode\": %lu}", static_cast<unsigned long>(output.desktop_mode));
    } else {
        fputs(", \"desktop_mode\": null}", out);
    }
}

void write_adapter(const report_reading& reading, size_t adapter_index, FILE* out)
{
    const adapter_lines& adapter = reading.adapters[adapter_index];
    fprintf(out, "{\"index\": %ld, \"name\": ", static_cast<long>(adapter.index));
    write_string(adapter.name, out);
    fprintf(out,
            ", \"vendor_id\": %lu, \"device_id\": %lu, \"revision\": %lu, \"subsystem_low\": %lu, "
            "\"subsystem_high\": %lu, \"luid_high\": %lu, \"luid_low\": %lu, \"outputs\": [",
            static_cast<unsigned long>(adapter.vendor_id), static_cast<unsigned long>(adapter.device_id),
            static_cast<unsigned long>(adapter.revision), static_cast<unsigned long>(adapter.subsystem_low),
            static_cast<unsigned long>(adapter.subsystem_high), static_cast<unsigned long>(adapter.luid_high),
            static_cast<unsigned long>(adapter.luid_low));
    bool first = true;
    // Outputs sit in one list tagged by adapter, so each adapter scans all of them and keeps its
    // own in list order; first decides the commas.
    for (size_t i = 0; i < reading.output_count; ++i) {
        if (reading.outputs[i].adapter == adapter_index) {
            fputs(first ? "" : ", ", out);
            write_output(reading.outputs[i], out);
            first = false;
        }
    }
    fputs("]}", out);
}

} // namespace

int print_report_fields(const char* text, size_t size, report_reading* reading, FILE* out)
{
    // A failed read gives an error object and status 1; the reading's error is what read_report
    // left there.
    if (!read_report(text, size, reading)) {
        fputs("{\"error\": ", out);
        write_string(reading->error, out);
        fputs("}\n", out);
        return 1;
    }
    fputs("{\"adapters\": [", out);
    for (size_t i = 0; i < reading->adapter_count; ++i) {
        fputs(i > 0 ? ", " : "", out);
        write_adapter(*reading, i, out);
    }
    fputs("]}\n", out);
    return 0;
}
