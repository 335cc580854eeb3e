#pragma once

// Forced into every translation unit of the MSVC-mode compile: where Wine's headers differ from
// the Windows SDK's by default, this makes them say what the SDK says.

// The SDK's WCHAR is wchar_t (16 bits on Windows); Wine's is char16_t in C++ unless told.
#define WINE_UNICODE_NATIVE

// The SDK targets the newest Windows unless told otherwise; Wine defaults to Windows 2000.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef WINVER
#define WINVER 0x0A00
#endif

// Wine defines this inline itself when the compiler is not MSVC's own, but clang knows it as a
// builtin and refuses a definition; the SDK only declares it. Wine's copy gets another name.
#define _InterlockedCompareExchange128 wine_InterlockedCompareExchange128
