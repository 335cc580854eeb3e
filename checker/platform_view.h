#pragma once

// What the checker's own DXGI walk found, as plain records, for holding nitscope's report
// against. Filled by windows_platform_walk.cpp, on Windows and against the host tests' fake.

#include <stddef.h>
#include <stdint.h>

#include "reader/report_pieces.h"
#include "reader/report_tail.h"

struct adapter_record {
    // The description, as UTF-8.
    char name[printed_name_size];
    uint32_t vendor_id;
    uint32_t device_id;
    uint32_t sub_sys_id;
    uint32_t revision;
    int32_t luid_high;
    uint32_t luid_low;
    // D3D11CreateDevice on the adapter, made exactly as nitscope makes it: whether it gave a
    // device (and with it a desktop-mode line for every output), and its status.
    bool has_device;
    uint32_t device_status;
};

struct rectangle {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The report's labels of the chromaticities and luminances, in the records' order.
constexpr const char* chromaticity_labels[4] = {"Red primary", "Green primary", "Blue primary", "White point"};
constexpr const char* luminance_labels[3] = {"Min luminance", "Max luminance", "Max full-frame luminance"};

struct output_record {
    // The adapter it belongs to, as an index into `adapters`.
    size_t adapter;
    char name[printed_name_size];
    rectangle desktop;
    int32_t attached;
    uint32_t bits_per_color;
    uint32_t color_space;
    // Red, green and blue primaries, then the white point; x then y.
    float chromaticities[4][2];
    // Min, max and max full-frame luminance.
    float luminances[3];
    // user32's view of the output's monitor (GetMonitorInfoW's rcMonitor), in physical pixels
    // for a per-monitor aware process such as the checker.
    bool has_monitor;
    rectangle monitor;
    // FindClosestMatchingMode1 with an all-zero mode and the adapter's device, when it has one:
    // the closest match's format and the call's status. Zero without a device.
    uint32_t desktop_mode;
    uint32_t mode_status;
};

constexpr size_t walk_problem_size = 256;

struct platform_view {
    adapter_record adapters[max_report_adapters];
    size_t adapter_count;
    output_record outputs[max_report_outputs];
    size_t output_count;
    // The failure line that ends nitscope's walk on this platform, without its line end
    // ("Failed get output: 0x887a0022"); empty when the walk goes through.
    char failure_line[failure_line_size];
    // Why the walk could not be recorded (more items than the view holds); empty when it was.
    char problem[walk_problem_size];
};

// How many of the view's outputs belong to `adapter`.
inline size_t outputs_of(const platform_view& view, size_t adapter)
{
    size_t count = 0;
    for (size_t i = 0; i < view.output_count; ++i) {
        count += view.outputs[i].adapter == adapter ? 1 : 0;
    }
    return count;
}
