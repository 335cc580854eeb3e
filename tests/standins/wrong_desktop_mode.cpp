// A nitscope whose desktop-mode line names a format one off from the one DXGI found.

#include "report/report_text.h"

#define print_desktop_mode print_desktop_mode_as_built
#include "report/report_text.cpp"
#undef print_desktop_mode

void print_desktop_mode(DXGI_FORMAT format)
{
    print_desktop_mode_as_built(static_cast<DXGI_FORMAT>(static_cast<unsigned>(format) ^ 1u));
}
