#include "reader/printed_numbers.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// IEEE 754 doubles by their bits: exact on every compiler, where the C library's INFINITY and
// NAN are constant expressions that some compilers warn about as overflowing.
const uint64_t positive_infinity_bits = 0x7FF0000000000000u;
const uint64_t negative_infinity_bits = 0xFFF0000000000000u;
const uint64_t quiet_nan_bits = 0x7FF8000000000000u;

double double_from_bits(uint64_t bits)
{
    double value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// A NaN's sign means nothing, so every NaN is "nan"; runtimes would write "-nan" or "nan(ind)".
bool spell_non_finite(double value, float_text* text)
{
    if (isnan(value)) {
        snprintf(text->bytes, sizeof text->bytes, "%s", "nan");
        return true;
    }
    if (isinf(value)) {
        snprintf(text->bytes, sizeof text->bytes, "%s", value < 0 ? "-inf" : "inf");
        return true;
    }
    return false;
}

bool is_same_text(const char* text, size_t length, const char* expected)
{
    return strlen(expected) == length && memcmp(text, expected, length) == 0;
}

// The characters that a finite value's "%.3f" or "%g" may hold. strtod takes more ("0x1p3",
// "infinity", leading blanks), none of which nitscope prints.
bool has_only_number_characters(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == '+' || c == '-')) {
            return false;
        }
    }
    return true;
}

} // namespace

float_text format_printed(float value, number_form form)
{
    float_text text;
    if (!spell_non_finite(value, &text)) {
        snprintf(text.bytes, sizeof text.bytes, form == number_form::chromaticity ? "%.3f" : "%g",
                 static_cast<double>(value));
    }
    return text;
}

float_text format_exact(float value)
{
    float_text text;
    if (!spell_non_finite(value, &text)) {
        snprintf(text.bytes, sizeof text.bytes, "%.9g", static_cast<double>(value));
    }
    return text;
}

bool read_printed(const char* text, size_t length, number_form form, double* value)
{
    if (is_same_text(text, length, "nan")) {
        *value = double_from_bits(quiet_nan_bits);
        return true;
    }
    if (is_same_text(text, length, "inf") || is_same_text(text, length, "-inf")) {
        *value = double_from_bits(text[0] == '-' ? negative_infinity_bits : positive_infinity_bits);
        return true;
    }
    if (length == 0 || length >= number_text_size || !has_only_number_characters(text, length)) {
        return false;
    }
    char copy[number_text_size];
    memcpy(copy, text, length);
    copy[length] = '\0';
    char* end = nullptr;
    const double read = strtod(copy, &end);
    // Beyond the float range no float prints it; converting it to float would be undefined.
    if (end != copy + length || !(read >= -FLT_MAX && read <= FLT_MAX)) {
        return false;
    }
    const float_text again = format_printed(static_cast<float>(read), form);
    if (strcmp(again.bytes, copy) != 0) {
        return false;
    }
    *value = read;
    return true;
}
