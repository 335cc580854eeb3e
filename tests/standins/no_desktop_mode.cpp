// A nitscope that leaves out every desktop-mode line, though Direct3D 11 made its device.

#include "report/report_text.h"

#define print_desktop_mode print_desktop_mode_as_built
#include "report/report_text.cpp"
#undef print_desktop_mode

void print_desktop_mode(DXGI_FORMAT)
{
}
