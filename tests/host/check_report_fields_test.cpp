// A report's fields as JSON, what the Wine tests and tools/check-windows-build know of a report:
// exactly the values that the checker's reader read, and for a text that is not a whole report,
// the reader's own fault and no fields.

#include "reader/report_fields.h"

#include "host/broken_reports.h"
#include "host/records.h"
#include "host/text_mode.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>

namespace {

// The fields printer's return status with all that it wrote.
struct printed_fields {
    int status;
    std::string json;
};

printed_fields fields_of(const std::string& text)
{
    char* buffer = nullptr;
    size_t size = 0;
    // open_memstream collects what is written to the FILE into a buffer that the library allocates
    // and grows.
    FILE* out = open_memstream(&buffer, &size);
    auto reading = std::make_unique<report_reading>();
    const int status = print_report_fields(text.data(), text.size(), reading.get(), out);
    // buffer and size are only complete after the stream is closed, so the string is made after
    // fclose; the buffer is then freed here.
    fclose(out);
    printed_fields printed{status, std::string(buffer, size)};
    free(buffer);
    return printed;
}

TEST(report_fields, the_example_report_s_values)
{
    const printed_fields printed = fields_of(with_crlf(example_report()));
    EXPECT_EQ(printed.status, 0);
    // Hex fields come out as decimal numbers: vendor 0abc is 2748, device 001f is 31, revision a1
    // is 161, and LUID low c2f1 is 49905. Chromaticities and luminances stay strings, as printed
    // in the report.
    EXPECT_EQ(printed.json,
              "{\"adapters\": [{\"index\": 0, \"name\": \"Example Adapter\", \"vendor_id\": 2748, \"device_id\": 31, "
              "\"revision\": 161, \"subsystem_low\": 173, \"subsystem_high\": 222, \"luid_high\": 0, "
              "\"luid_low\": 49905, \"outputs\": [{\"index\": 0, \"name\": \"Example Output\", \"width\": 800, "
              "\"height\": 600, \"left\": -800, \"top\": 60, \"attached\": true, \"bits_per_color\": 10, "
              "\"color_space\": 12, \"color_space_name\": \"DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020\", \"chromaticities\": [[\"0.640\", \"0.330\"], [\"0.300\", \"0.600\"], "
              "[\"0.150\", \"0.060\"], [\"0.313\", \"0.329\"]], \"luminances\": [\"0.05\", \"600\", \"400\"], "
              "\"desktop_mode\": 24, \"desktop_mode_name\": \"DXGI_FORMAT_R10G10B10A2_UNORM\"}]}]}\n");
}

TEST(report_fields, no_adapters_and_no_desktop_mode)
{
    // An empty text is a report with no adapters.
    EXPECT_EQ(fields_of("").json, "{\"adapters\": []}\n");
    std::string text = with_crlf(example_report());
    // The text is cut from the first desktop-mode line to its end, so the output's mode fields
    // become null.
    text.erase(text.find("      Desktop mode:"));
    const printed_fields printed = fields_of(text);
    EXPECT_EQ(printed.status, 0);
    EXPECT_NE(printed.json.find("\"desktop_mode\": null, \"desktop_mode_name\": null}]}]}\n"), std::string::npos) << printed.json;
}

TEST(report_fields, names_are_json_strings)
{
    std::string text = with_crlf(example_report());
    const std::string name = "Example Adapter";
    // A name with a quote, a backslash, a tab and the UTF-8 bytes of é: the JSON escapes the first
    // three and passes the UTF-8 bytes through unchanged.
    text.replace(text.find(name), name.size(), "\"Quoted\" \\ back\tslash \xc3\xa9");
    const printed_fields printed = fields_of(text);
    EXPECT_EQ(printed.status, 0);
    EXPECT_NE(printed.json.find("\"name\": \"\\\"Quoted\\\" \\\\ back\\u0009slash \xc3\xa9\""), std::string::npos)
        << printed.json;
}

TEST(report_fields, every_broken_report_gives_the_reader_s_fault_and_no_fields)
{
    for (const broken_report& c : broken_reports()) {
        const printed_fields printed = fields_of(c.text);
        EXPECT_EQ(printed.status, 1) << c.what;
        EXPECT_EQ(printed.json.rfind("{\"error\": \"", 0), 0u) << c.what << ": " << printed.json;
        EXPECT_EQ(printed.json.find("\"adapters\""), std::string::npos) << c.what << ": " << printed.json;
        // The fault as a JSON string holds it.
        std::string error;
        // Only quote and backslash are escaped here, so this expects no fault text that needs
        // other escapes.
        for (const char* at = c.error; *at != '\0'; ++at) {
            if (*at == '"' || *at == '\\') {
                error += '\\';
            }
            error += *at;
        }
        EXPECT_NE(printed.json.find(error), std::string::npos) << c.what << ": " << printed.json;
    }
}

// The page's WebAssembly build writes into a buffer: one pass with no room measures, and a
// buffer of any smaller size gets the text's start and a NUL, never a byte past its end.
TEST(report_fields, a_buffer_gets_what_fits_and_the_length_of_the_whole)
{
    // A whole report, and a lone adapter header whose JSON is the reader's error; both must obey
    // the same limits.
    for (const std::string& text : {with_crlf(example_report()), std::string("Adapter 0:\r\n")}) {
        auto reading = std::make_unique<report_reading>();
        const bool read = read_report(text.data(), text.size(), reading.get());
        // A null buffer with no room only measures; the length leaves out the NUL.
        const size_t length = format_report_fields(*reading, read, nullptr, 0);
        const std::string whole = fields_of(text).json;
        // The printed form is one byte longer than the measured length, the newline that
        // print_report_fields ends with.
        ASSERT_EQ(length + 1, whole.size()) << whole;
        // Rooms of 1 (only the NUL), 7, one short of the text, exactly the text with its NUL, and
        // more than enough.
        for (const size_t room : {size_t{1}, size_t{7}, length, length + 1, length + 100}) {
            // One '#' beyond the room stays as a sentinel, to catch a write past it.
            std::string buffer(room + 1, '#');
            EXPECT_EQ(format_report_fields(*reading, read, buffer.data(), room), length);
            // With too little room, room - 1 bytes and the NUL fit: a room of length keeps length
            // - 1 bytes.
            const size_t kept = room > length ? length : room - 1;
            EXPECT_EQ(buffer.substr(0, kept), whole.substr(0, kept)) << room;
            EXPECT_EQ(buffer[kept], '\0') << room;
            EXPECT_EQ(buffer[room], '#') << "wrote past the room of " << room;
        }
    }
}

} // namespace
