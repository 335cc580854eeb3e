// A nitscope whose report puts every output one pixel right of where DXGI and user32 have it.

#include "report/report_text.h"

#define print_output_block print_output_block_as_built
#include "report/report_text.cpp"
#undef print_output_block

void print_output_block(int output_index, const DXGI_OUTPUT_DESC1* desc)
{
    DXGI_OUTPUT_DESC1 changed = *desc;
    changed.DesktopCoordinates.left += 1;
    changed.DesktopCoordinates.right += 1;
    print_output_block_as_built(output_index, &changed);
}
