// A nitscope whose report gives every adapter a device id one off from what DXGI says.

#include "report/report_text.h"

#define print_adapter_block print_adapter_block_as_built
#include "report/report_text.cpp"
#undef print_adapter_block

void print_adapter_block(int adapter_index, const DXGI_ADAPTER_DESC1* desc)
{
    DXGI_ADAPTER_DESC1 changed = *desc;
    changed.DeviceId ^= 1;
    print_adapter_block_as_built(adapter_index, &changed);
}
