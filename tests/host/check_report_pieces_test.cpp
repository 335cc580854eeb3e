// The checker's reading of a report as it leaves nitscope on Windows (CR LF line ends): its
// pieces, their byte ranges and their values, and every way a text can fail to be a report.

#include "reader/report_pieces.h"

#include "fake/program_run.h"
#include "host/broken_reports.h"
#include "host/records.h"
#include "host/text_mode.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <string.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pairs the reader's yes or no with the reading it filled. The reading stays reachable after a
// failed read, so a test can print its error text.
struct reading_result {
    bool read;
    std::unique_ptr<report_reading> reading;
};

// Each call reads into a new report_reading. Nothing left by an earlier read can show up in this
// result.
reading_result read(const std::string& text)
{
    auto reading = std::make_unique<report_reading>();
    // The reader gets a pointer and an exact byte count, so an empty string is passed as size 0.
    const bool read = read_report(text.data(), text.size(), reading.get());
    return {read, std::move(reading)};
}

TEST(report_pieces, reads_the_example_report_into_its_pieces_and_values)
{
    // with_crlf turns the line ends into CR LF. Every byte offset below therefore counts two bytes
    // per line end, as the text leaves nitscope on Windows.
    const std::string text = with_crlf(example_report());
    const reading_result result = read(text);
    ASSERT_TRUE(result.read) << result.reading->error;
    const report_reading& r = *result.reading;

    // Piece ranges are half-open byte offsets with no gaps between them. The first begins at 0,
    // each one ends where the next begins, and the last ends at text.size().
    ASSERT_EQ(r.piece_count, 3u);
    // The adapter block ends where the indented "Output 0:" line starts, so the adapter block's
    // range includes its own final CR LF.
    const size_t adapter_end = text.find("    Output 0:");
    const size_t output_end = text.find("      Desktop mode:");
    EXPECT_EQ(r.pieces[0].kind, piece_kind::adapter_block);
    EXPECT_EQ(r.pieces[0].begin, 0u);
    EXPECT_EQ(r.pieces[0].end, adapter_end);
    EXPECT_EQ(r.pieces[1].kind, piece_kind::output_block);
    EXPECT_EQ(r.pieces[1].begin, adapter_end);
    EXPECT_EQ(r.pieces[1].end, output_end);
    EXPECT_EQ(r.pieces[2].kind, piece_kind::desktop_mode);
    EXPECT_EQ(r.pieces[2].begin, output_end);
    EXPECT_EQ(r.pieces[2].end, text.size());

    ASSERT_EQ(r.adapter_count, 1u);
    const adapter_lines& adapter = r.adapters[0];
    EXPECT_EQ(adapter.index, 0);
    EXPECT_STREQ(adapter.name, "Example Adapter");
    EXPECT_EQ(adapter.vendor_id, 0xabcu);
    EXPECT_EQ(adapter.device_id, 0x1fu);
    EXPECT_EQ(adapter.revision, 0xa1u);
    EXPECT_EQ(adapter.subsystem_low, 0xadu);
    EXPECT_EQ(adapter.subsystem_high, 0xdeu);
    EXPECT_EQ(adapter.luid_high, 0u);
    EXPECT_EQ(adapter.luid_low, 0xc2f1u);

    ASSERT_EQ(r.output_count, 1u);
    const output_lines& output = r.outputs[0];
    EXPECT_EQ(output.adapter, 0u);
    EXPECT_STREQ(output.name, "Example Output");
    EXPECT_EQ(output.width, 800);
    EXPECT_EQ(output.height, 600);
    EXPECT_EQ(output.top, 60);
    // Coordinates keep their sign: this output lies left of the origin, at -800.
    EXPECT_EQ(output.left, -800);
    EXPECT_TRUE(output.attached);
    EXPECT_EQ(output.bits_per_color, 10u);
    EXPECT_EQ(output.color_space, 12u);
    EXPECT_STREQ(output.chromaticities[3][0].text, "0.313");
    EXPECT_DOUBLE_EQ(output.chromaticities[3][0].value, 0.313);
    EXPECT_STREQ(output.luminances[0].text, "0.05");
    EXPECT_DOUBLE_EQ(output.luminances[0].value, 0.05);
    EXPECT_DOUBLE_EQ(output.luminances[1].value, 600);
    EXPECT_TRUE(output.has_desktop_mode);
    EXPECT_EQ(output.desktop_mode, 24u);
}

// An empty text counts as a readable report, not as an error: it has no pieces and no adapters.
TEST(report_pieces, an_empty_text_is_a_report_of_no_adapters)
{
    const reading_result result = read("");
    ASSERT_TRUE(result.read) << result.reading->error;
    EXPECT_EQ(result.reading->piece_count, 0u);
    EXPECT_EQ(result.reading->adapter_count, 0u);
}

std::string adapter_block(int index)
{
    return "Adapter " + std::to_string(index) +
           ":\n  Device Name: GPU\n  Device ID: 12345:0001 (rev 1ff)\n  Subsystem ID: 0000:ffff\n"
           "  LUID: fffffffe00000001\n";
}

// Builds an output block in which only the coordinates and the minimum luminance text vary. The
// coordinates are width x height, then top, then left, each with its sign. For example,
// "-5x7-2147483648+2147483647" is read as width -5, height 7, top INT32_MIN and left INT32_MAX.
std::string output_block(int index, const std::string& coordinates = "0x0+0+0", const std::string& min_nits = "0")
{
    return "    Output " + std::to_string(index) + ":\n      Device Name: \\\\.\\DISPLAY1\n      Coordinates: " +
           coordinates +
           "\n      Attached to desktop: FALSE\n      Bits-per-color: 0\n"
           "      Color space: DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709 (0)\n      Red primary: 0.000, 0.000\n"
           "      Green primary: 0.000, 0.000\n      Blue primary: 0.000, 0.000\n      White point: 0.000, 0.000\n"
           "      Min luminance: " +
           min_nits + " nits\n      Max luminance: 0 nits\n      Max full-frame luminance: 0 nits\n";
}

TEST(report_pieces, outputs_belong_to_the_adapter_block_above_them)
{
    // The layout is adapter 0 with outputs 0 and 1, adapter 1 with no output, then adapter 2 with
    // one output and a desktop mode line. That makes 3 adapters, 3 outputs and 1 desktop mode, so
    // 7 pieces.
    const std::string text = with_crlf(adapter_block(0) + output_block(0) + output_block(1) + adapter_block(1) +
                                       adapter_block(2) + output_block(0, "-5x7-2147483648+2147483647") +
                                       "      Desktop mode: Unknown (4294967295)\n");
    const reading_result result = read(text);
    ASSERT_TRUE(result.read) << result.reading->error;
    const report_reading& r = *result.reading;
    ASSERT_EQ(r.adapter_count, 3u);
    ASSERT_EQ(r.output_count, 3u);
    EXPECT_EQ(r.piece_count, 7u);
    EXPECT_EQ(r.outputs[0].adapter, 0u);
    EXPECT_EQ(r.outputs[1].adapter, 0u);
    // An output records the index of the adapter block read above it. The third output belongs to
    // adapter 2, not adapter 1, because adapter 1 printed no outputs.
    EXPECT_EQ(r.outputs[2].adapter, 2u);
    EXPECT_FALSE(r.outputs[0].has_desktop_mode);
    EXPECT_TRUE(r.outputs[2].has_desktop_mode);
    // 4294967295 is the largest uint32_t, so the desktop mode is read across its full unsigned
    // range.
    EXPECT_EQ(r.outputs[2].desktop_mode, 4294967295u);
    EXPECT_EQ(r.outputs[2].width, -5);
    EXPECT_EQ(r.outputs[2].top, INT32_MIN);
    EXPECT_EQ(r.outputs[2].left, INT32_MAX);
    EXPECT_EQ(r.adapters[0].vendor_id, 0x12345u);
    EXPECT_EQ(r.adapters[0].revision, 0x1ffu);
    EXPECT_EQ(r.adapters[0].luid_high, 0xfffffffeu);
    EXPECT_EQ(r.adapters[0].luid_low, 1u);
    EXPECT_EQ(r.pieces[6].kind, piece_kind::desktop_mode);
    // The desktop mode piece's item is the index of the output it belongs to, here the third
    // output.
    EXPECT_EQ(r.pieces[6].item, 2u);
}

// nitscope's own report text for one adapter with these outputs, as it leaves on Windows.
std::string printed_report(const std::vector<DXGI_OUTPUT_DESC1>& outputs)
{
    // A single example adapter heads the report, and each given output is printed under it with
    // indices counted from 0.
    const DXGI_ADAPTER_DESC1 adapter = example_adapter_desc();
    // The print functions write to standard output. captured_stdout collects that text, and
    // with_crlf then gives it Windows line ends.
    return with_crlf(captured_stdout([&] {
        print_adapter_block(0, &adapter);
        for (size_t i = 0; i < outputs.size(); ++i) {
            print_output_block(static_cast<int>(i), &outputs[i]);
        }
    }));
}

// memcpy reinterprets the 32 bits as a float without breaking aliasing rules, so any bit pattern
// can be produced, including NaNs with payloads.
float float_of_bits(uint32_t bits)
{
    float value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The value that the reader found is that of the float printed: to three decimals for a
// chromaticity, to six significant digits for a luminance.
void expect_value_of(const printed_number& printed, float written, bool fixed_three)
{
    // The float is widened to double before comparing, so the float's exact value is what the
    // reader must come close to.
    const double value = written;
    // Any NaN is accepted whatever its sign or payload. Only infinities must match exactly, sign
    // included.
    if (isnan(value)) {
        EXPECT_TRUE(isnan(printed.value)) << printed.text;
    } else if (isinf(value)) {
        EXPECT_EQ(printed.value, value) << printed.text;
    } else {
        // Half a unit of the last digit printed, and the error of the decimal text as a double.
        const double tolerance = (fixed_three ? 0.0005 : fabs(value) * 5e-6) + fabs(value) * 4 * DBL_EPSILON;
        EXPECT_LE(fabs(printed.value - value), tolerance) << printed.text << " for " << value;
    }
}

TEST(report_pieces, reads_every_number_that_nitscope_prints)
{
    const float max = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    // The edges of both forms: rounding at the last digit, the switch to exponent form, the
    // smallest and largest floats, negative zero, and what is not a number; and the values of
    // nitscope's own report text tests.
    std::vector<float> values = {
        0.708f, 0.292f, 0.1700f, 0.7970f, 0.1309f, 0.0459f, 0.3127f, 0.05f, 600.0f, 1234.5678f, -1.0f,
        0.0f, -0.0f, 0.0005f, -0.0005f, 0.0004999f, 0.9995f, 0.3125f, -0.0004f, 0.0001f, 0.00009999f,
        0.00001f, 0.0000123f, 149.5f, 999999.0f, 999999.5f, 1000000.0f, 1234567.0f, 3.0e38f, max, -max,
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 4095.9995f,
        8192.0009765625f, 16777216.0f, 16777218.0f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(), float_of_bits(0x7F800001u), float_of_bits(0xFFC00001u),
    };
    // Then floats of every exponent and sign, from a fixed seed.
    uint32_t bits = 20261213u;
    // Each output holds 11 floats: four chromaticities of two coordinates each, then three
    // luminances.
    const size_t per_output = 11;
    // The list is filled until it holds 30 reports' worth of values, each report carrying
    // max_report_outputs outputs. The generator is a linear congruential one whose arithmetic
    // wraps modulo 2^32.
    while (values.size() < max_report_outputs * per_output * 30) {
        bits = bits * 1664525u + 1013904223u;
        values.push_back(float_of_bits(bits));
    }
    // Each pass builds one report from the next max_report_outputs * 11 values.
    for (size_t first = 0; first < values.size(); first += max_report_outputs * per_output) {
        std::vector<DXGI_OUTPUT_DESC1> outputs;
        for (size_t at = first; at < values.size() && outputs.size() < max_report_outputs; at += per_output) {
            // v starts at zero, so any slot past the end of the list is printed as 0.
            float v[per_output] = {};
            for (size_t i = 0; i < per_output && at + i < values.size(); ++i) {
                v[i] = values[at + i];
            }
            DXGI_OUTPUT_DESC1 desc = example_output_desc();
            float* const fields[per_output] = {&desc.RedPrimary[0], &desc.RedPrimary[1], &desc.GreenPrimary[0],
                                               &desc.GreenPrimary[1], &desc.BluePrimary[0], &desc.BluePrimary[1],
                                               &desc.WhitePoint[0], &desc.WhitePoint[1], &desc.MinLuminance,
                                               &desc.MaxLuminance, &desc.MaxFullFrameLuminance};
            for (size_t i = 0; i < per_output; ++i) {
                *fields[i] = v[i];
            }
            outputs.push_back(desc);
        }
        const reading_result result = read(printed_report(outputs));
        // An ASSERT inside the loop stops the test at the first report that fails to read, rather
        // than checking the rest.
        ASSERT_TRUE(result.read) << result.reading->error;
        ASSERT_EQ(result.reading->output_count, outputs.size());
        for (size_t o = 0; o < outputs.size(); ++o) {
            const output_lines& read_output = result.reading->outputs[o];
            const DXGI_OUTPUT_DESC1& desc = outputs[o];
            const float* const chromaticities[4] = {desc.RedPrimary, desc.GreenPrimary, desc.BluePrimary,
                                                    desc.WhitePoint};
            for (size_t i = 0; i < 4; ++i) {
                expect_value_of(read_output.chromaticities[i][0], chromaticities[i][0], true);
                expect_value_of(read_output.chromaticities[i][1], chromaticities[i][1], true);
            }
            expect_value_of(read_output.luminances[0], desc.MinLuminance, false);
            expect_value_of(read_output.luminances[1], desc.MaxLuminance, false);
            expect_value_of(read_output.luminances[2], desc.MaxFullFrameLuminance, false);
        }
    }
}

TEST(report_pieces, reads_every_name_that_nitscope_prints)
{
    struct name_case {
        std::u16string name;
        std::string printed;
    };
    // Names are given in UTF-16, as DXGI stores them, paired with the UTF-8 bytes nitscope prints
    // for them.
    const name_case cases[] = {
        {u"", ""},
        {u"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY1"},
        {u"Caf\u00e9 \U0001F5B5 \u7d04", "Caf\xc3\xa9 \xf0\x9f\x96\xb5 \xe7\xb4\x84"},
        // Unpaired surrogates become U+FFFD.
        {u"a\xd800" u"b\xdc00", "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
        {u"tab\there", "tab\there"},
        // The output name field's 31 characters, each three bytes.
        {std::u16string(31, u'\u20ac'), [] {
             // 31 euro signs of 3 UTF-8 bytes each give a 93-byte name, from a field that holds 31
             // UTF-16 units.
             std::string euros;
             for (int i = 0; i < 31; ++i) {
                 euros += "\xe2\x82\xac";
             }
             return euros;
         }()},
    };
    for (const name_case& c : cases) {
        DXGI_OUTPUT_DESC1 desc = example_output_desc();
        set_name(desc.DeviceName, c.name.c_str());
        const reading_result result = read(printed_report({desc}));
        ASSERT_TRUE(result.read) << result.reading->error;
        // The reader's char array is compared byte for byte with the expected UTF-8 through
        // std::string equality.
        EXPECT_EQ(result.reading->outputs[0].name, c.printed);
    }
}

TEST(report_pieces, reads_every_value_name_that_nitscope_prints)
{
    // Each value is used both as the colour space and as the desktop mode. The reader is tried on
    // small values and on the top of the uint32_t range.
    const uint32_t values[] = {0, 4, 12, 24, 25, 87, 91, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t value : values) {
        DXGI_OUTPUT_DESC1 desc = example_output_desc();
        desc.ColorSpace = static_cast<DXGI_COLOR_SPACE_TYPE>(value);
        // The desktop mode line is printed on its own and appended after the output block, where
        // the reader expects it.
        const std::string text =
            printed_report({desc}) +
            with_crlf(captured_stdout([value] { print_desktop_mode(static_cast<DXGI_FORMAT>(value)); }));
        const reading_result result = read(text);
        ASSERT_TRUE(result.read) << value << ": " << result.reading->error;
        EXPECT_EQ(result.reading->outputs[0].color_space, value);
        EXPECT_EQ(result.reading->outputs[0].desktop_mode, value);
    }
}

TEST(report_pieces, texts_that_are_not_a_whole_report)
{
    for (const broken_report& c : broken_reports()) {
        const reading_result result = read(c.text);
        EXPECT_FALSE(result.read) << c.what;
        // Only a substring of the error is required, so the reader's message may carry more detail
        // than c.error.
        EXPECT_NE(std::string(result.reading->error).find(c.error), std::string::npos)
            << c.what << ": " << result.reading->error;
    }
}

} // namespace
