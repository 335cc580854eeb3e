// Fake kernel32 text conversion: UTF-16 to UTF-8 as Windows does it without flags, an unpaired
// surrogate becoming U+FFFD. Only CP_UTF8 with no flags, which is all the programs ask for.

#include "fake/fake_state.h"

#include <string>

namespace {

void append_utf8(char32_t code_point, std::string* out)
{
    if (code_point < 0x80) {
        out->push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

bool is_high_surrogate(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(WCHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* wide, int wide_length, char* multi_byte,
                                   int multi_byte_size, const char* default_char, BOOL* used_default_char)
{
    if (code_page != CP_UTF8 || flags != 0 || default_char != nullptr || used_default_char != nullptr ||
        wide == nullptr || wide_length == 0 || multi_byte_size < 0) {
        fake::record_fault("WideCharToMultiByte asked for more than UTF-8 without flags");
        return 0;
    }
    size_t length = 0;
    if (wide_length < 0) {
        // Up to and with the terminating zero.
        while (wide[length] != 0) {
            ++length;
        }
        ++length;
    } else {
        length = static_cast<size_t>(wide_length);
    }
    std::string converted;
    for (size_t i = 0; i < length; ++i) {
        const WCHAR unit = wide[i];
        if (is_high_surrogate(unit) && i + 1 < length && is_low_surrogate(wide[i + 1])) {
            append_utf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (wide[i + 1] - 0xDC00), &converted);
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_utf8(0xFFFD, &converted);
        } else {
            append_utf8(unit, &converted);
        }
    }
    // A size of 0 asks for the size needed; a buffer too small gets nothing (the call fails).
    if (multi_byte_size == 0) {
        return static_cast<int>(converted.size());
    }
    if (converted.size() > static_cast<size_t>(multi_byte_size)) {
        return 0;
    }
    converted.copy(multi_byte, converted.size());
    return static_cast<int>(converted.size());
}
