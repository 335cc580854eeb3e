// Fake user32 monitor information: the rectangle of each output's monitor, as the installed
// machine describes it. Only nitscope_check's own walk asks; nitscope never does.

#include "fake/fake_state.h"

#include <string>

// Walks adapters, then outputs, and answers for the first output whose handle from
// monitor_of_output, or whose description's own Monitor, equals `monitor`, so a handle shared by
// two outputs is answered by the earlier one.
extern "C" BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    fake::record_call("GetMonitorInfoW");
    // A size other than MONITORINFO's, such as MONITORINFOEXW's, is a fault, and nothing is
    // written.
    if (info == nullptr || info->cbSize != sizeof(MONITORINFO)) {
        fake::record_fault("GetMonitorInfoW without a MONITORINFO whose cbSize is its size");
        return FALSE;
    }
    const fake_machine& machine = fake::machine();
    for (size_t a = 0; a < machine.adapters.size(); ++a) {
        const std::vector<fake_output>& outputs = machine.adapters[a].outputs;
        for (size_t o = 0; o < outputs.size(); ++o) {
            if (fake::monitor_of_output(static_cast<int>(a), static_cast<int>(o)) != monitor &&
                outputs[o].desc.Monitor != monitor) {
                continue;
            }
            fake::record_call("GetMonitorInfoW of output " + fake::output_id(static_cast<int>(a), static_cast<int>(o)));
            if (!outputs[o].monitor_known) {
                return FALSE;
            }
            info->rcMonitor = outputs[o].monitor_rect.value_or(outputs[o].desc.DesktopCoordinates);
            info->rcWork = info->rcMonitor;
            // 1 is MONITORINFOF_PRIMARY, so output 0.0 is always the primary monitor; rcWork
            // equals rcMonitor, with no taskbar area taken off.
            info->dwFlags = a == 0 && o == 0 ? 1u : 0u;
            return TRUE;
        }
    }
    fake::record_fault("GetMonitorInfoW on a handle that is no output's monitor");
    return FALSE;
}
