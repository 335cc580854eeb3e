#pragma once

// Text as a Windows program's text-mode output writes it.

#include <string>

// Every LF becomes CR LF.
inline std::string with_crlf(const std::string& text)
{
    std::string converted;
    for (char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}
