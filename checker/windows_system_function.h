#pragma once

// Functions that the checker looks up at run time instead of importing them: an import that an
// older Windows, or Wine, lacks would keep the checker from starting at all.

#include <windows.h>

// `name` from the loaded `module`, or nullptr when it has no such export.
template <typename Function>
Function system_function(const wchar_t* module, const char* name)
{
    HMODULE loaded = GetModuleHandleW(module);
    if (loaded == nullptr) {
        return nullptr;
    }
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name)));
}
