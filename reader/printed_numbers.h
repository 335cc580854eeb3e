#pragma once

// nitscope's two forms of a single-precision value, written and read: a chromaticity as "%.3f"
// and a luminance as "%g" of the float widened to double, with "nan", "inf" and "-inf" spelled
// by nitscope itself rather than by the C runtime. A text is read only when some float prints
// as exactly that text, so that the checker refuses what another runtime or a broken build
// would print ("1e+002", "0.0", "+1", "00.000", "1e-100").

#include <stddef.h>

enum class number_form { chromaticity, luminance };

// Wide enough for the longest "%.3f" of a float (39 digits, sign, point and decimals).
constexpr size_t number_text_size = 64;

struct float_text {
    char bytes[number_text_size];
};

// `value` as nitscope prints it in `form`.
float_text format_printed(float value, number_form form);

// `value` to the full precision of a float ("%.9g"), with nitscope's spellings of the values
// that are not finite: for the checker's own messages, the same from every C runtime.
float_text format_exact(float value);

// Reads `length` bytes as a number of `form`. True, with the value of the text in `value`,
// when the text, taken to the nearest float, prints back as the same text; a NaN is read from
// "nan" alone, an infinity from "inf" or "-inf" alone.
bool read_printed(const char* text, size_t length, number_form form, double* value);
