// The checker's reading of a report as it leaves nitscope on Windows (CR LF line ends): its
// pieces, their byte ranges and their values, and every way a text can fail to be a report.

#include "checker/report_pieces.h"

#include "host/broken_reports.h"
#include "host/records.h"
#include "host/text_mode.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>

namespace {

struct reading_result {
    bool read;
    std::unique_ptr<report_reading> reading;
};

reading_result read(const std::string& text)
{
    auto reading = std::make_unique<report_reading>();
    const bool read = read_report(text.data(), text.size(), reading.get());
    return {read, std::move(reading)};
}

TEST(report_pieces, reads_the_example_report_into_its_pieces_and_values)
{
    const std::string text = with_crlf(example_report());
    const reading_result result = read(text);
    ASSERT_TRUE(result.read) << result.reading->error;
    const report_reading& r = *result.reading;

    ASSERT_EQ(r.piece_count, 3u);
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
    EXPECT_EQ(r.outputs[2].adapter, 2u);
    EXPECT_FALSE(r.outputs[0].has_desktop_mode);
    EXPECT_TRUE(r.outputs[2].has_desktop_mode);
    EXPECT_EQ(r.outputs[2].desktop_mode, 4294967295u);
    EXPECT_EQ(r.outputs[2].width, -5);
    EXPECT_EQ(r.outputs[2].top, INT32_MIN);
    EXPECT_EQ(r.outputs[2].left, INT32_MAX);
    EXPECT_EQ(r.adapters[0].vendor_id, 0x12345u);
    EXPECT_EQ(r.adapters[0].revision, 0x1ffu);
    EXPECT_EQ(r.adapters[0].luid_high, 0xfffffffeu);
    EXPECT_EQ(r.adapters[0].luid_low, 1u);
    EXPECT_EQ(r.pieces[6].kind, piece_kind::desktop_mode);
    EXPECT_EQ(r.pieces[6].item, 2u);
}

TEST(report_pieces, luminances_in_every_form_the_report_writes)
{
    struct number_case {
        const char* printed;
        double value;
    };
    const number_case cases[] = {
        {"0", 0}, {"0.0001", 0.0001}, {"149.5", 149.5}, {"1e-05", 1e-05}, {"1.23457e+06", 1.23457e+06},
        {"3e+38", 3e+38}, {"-0.5", -0.5}, {"1e-100", 1e-100}, {"inf", HUGE_VAL}, {"-inf", -HUGE_VAL},
    };
    for (const number_case& c : cases) {
        const reading_result result =
            read(with_crlf(adapter_block(0) + output_block(0, "0x0+0+0", c.printed)));
        ASSERT_TRUE(result.read) << c.printed << ": " << result.reading->error;
        EXPECT_STREQ(result.reading->outputs[0].luminances[0].text, c.printed);
        EXPECT_EQ(result.reading->outputs[0].luminances[0].value, c.value) << c.printed;
    }
    const reading_result not_a_number =
        read(with_crlf(adapter_block(0) + output_block(0, "0x0+0+0", "nan")));
    ASSERT_TRUE(not_a_number.read) << not_a_number.reading->error;
    EXPECT_TRUE(isnan(not_a_number.reading->outputs[0].luminances[0].value));
}

TEST(report_pieces, texts_that_are_not_a_whole_report)
{
    for (const broken_report& c : broken_reports()) {
        const reading_result result = read(c.text);
        EXPECT_FALSE(result.read) << c.what;
        EXPECT_NE(std::string(result.reading->error).find(c.error), std::string::npos)
            << c.what << ": " << result.reading->error;
    }
}

} // namespace
