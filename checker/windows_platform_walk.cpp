/*
 * Builds a platform_view by walking DXGI: each adapter from the factory in order, then each of
 * that adapter's outputs, recording descriptors, monitor rectangles and, when a Direct3D 11 device
 * could be made on the adapter, each output's desktop-mode format. walk_platform zeroes the view
 * first, so every call rebuilds it from nothing. A failing DXGI call is kept as a failure line
 * with its HRESULT, and more adapters or outputs than the view holds is kept as a problem; either
 * ends the whole walk, because walk_outputs returns false to stop the adapter loop too.
 */
#include "checker/windows_platform_walk.h"

#include <d3d11.h>
#include <dxgi1_6.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

namespace {

template <typename Interface>
void release(Interface** slot)
{
    // The null check lets slots that never got an object, such as the device after a failed
    // D3D11CreateDevice, go through here; nulling the slot makes a second call do nothing.
    if (*slot != nullptr) {
        (*slot)->Release();
        *slot = nullptr;
    }
}

// Up to the field's first zero code unit or its end. Windows turns an unpaired surrogate into
// U+FFFD, as nitscope does.
template <size_t unit_count>
void utf8_name(const WCHAR (&field)[unit_count], char* out, size_t out_size)
{
    int length = 0;
    // The count stops at unit_count, so a field filled to its end with no zero is still bounded.
    while (static_cast<size_t>(length) < unit_count && field[length] != 0) {
        ++length;
    }
    int written = 0;
    if (length > 0) {
        // Leaving one byte of out for the terminator means out_size must be at least 1; a name too
        // long for out makes the conversion fail and return 0, so it ends up empty rather than
        // cut.
        written = WideCharToMultiByte(CP_UTF8, 0, field, length, out, static_cast<int>(out_size - 1), nullptr, nullptr);
    }
    out[written > 0 ? written : 0] = '\0';
}

rectangle from_rect(const RECT& rect)
{
    return {static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(rect.right),
            static_cast<int32_t>(rect.bottom)};
}

uint32_t status_bits(HRESULT status)
{
    // The bits are kept unchanged, so a failure code, negative as an HRESULT, prints as eight hex
    // digits.
    return static_cast<uint32_t>(status);
}

void record_failure(platform_view* view, const char* what, HRESULT status)
{
    // Each call overwrites the line, so the view holds only the failure that ended the walk.
    snprintf(view->failure_line, sizeof view->failure_line, "%s: 0x%08lx", what,
             static_cast<unsigned long>(status_bits(status)));
}

void record_output(const DXGI_OUTPUT_DESC1& desc, size_t adapter, output_record* output)
{
    output->adapter = adapter;
    utf8_name(desc.DeviceName, output->name, sizeof output->name);
    output->desktop = from_rect(desc.DesktopCoordinates);
    output->attached = desc.AttachedToDesktop;
    output->bits_per_color = desc.BitsPerColor;
    output->color_space = static_cast<uint32_t>(desc.ColorSpace);
    const FLOAT* const chromaticities[4] = {desc.RedPrimary, desc.GreenPrimary, desc.BluePrimary, desc.WhitePoint};
    for (size_t i = 0; i < 4; ++i) {
        output->chromaticities[i][0] = chromaticities[i][0];
        output->chromaticities[i][1] = chromaticities[i][1];
    }
    output->luminances[0] = desc.MinLuminance;
    output->luminances[1] = desc.MaxLuminance;
    output->luminances[2] = desc.MaxFullFrameLuminance;
    MONITORINFO monitor;
    memset(&monitor, 0, sizeof monitor);
    monitor.cbSize = static_cast<DWORD>(sizeof monitor);
    // If GetMonitorInfoW fails, monitor stays zeroed, so the monitor rectangle reads all zeros
    // with has_monitor false.
    output->has_monitor = GetMonitorInfoW(desc.Monitor, &monitor) != FALSE;
    output->monitor = from_rect(monitor.rcMonitor);
}

// The search that gives nitscope's desktop-mode line: an all-zero mode to match asks for the
// output's current desktop mode.
void record_desktop_mode(IDXGIOutput6* output6, ID3D11Device* device, output_record* output)
{
    DXGI_MODE_DESC1 mode_to_match;
    DXGI_MODE_DESC1 closest_match;
    memset(&mode_to_match, 0, sizeof mode_to_match);
    memset(&closest_match, 0, sizeof closest_match);
    // The status is kept whether or not the search succeeded; on failure closest_match stays
    // zeroed and desktop_mode records format 0.
    output->mode_status = status_bits(output6->FindClosestMatchingMode1(&mode_to_match, &closest_match, device));
    output->desktop_mode = static_cast<uint32_t>(closest_match.Format);
}

// The outputs of one adapter, with its device when it has one. False when the walk ends here.
bool walk_outputs(IDXGIAdapter1* adapter, ID3D11Device* device, size_t adapter_index, platform_view* view)
{
    for (UINT index = 0;; ++index) {
        IDXGIOutput* output = nullptr;
        HRESULT status = adapter->EnumOutputs(index, &output);
        // The end of the list, not a fault: true lets the next adapter be walked.
        if (status == DXGI_ERROR_NOT_FOUND) {
            return true;
        }
        if (FAILED(status)) {
            record_failure(view, output_failure, status);
            return false;
        }
        IDXGIOutput6* output6 = nullptr;
        status = output->QueryInterface(IID_IDXGIOutput6, reinterpret_cast<void**>(&output6));
        // Released at once, since output6 holds a reference of its own.
        release(&output);
        if (FAILED(status)) {
            record_failure(view, output6_failure, status);
            return false;
        }
        // Checked before a record is taken, so output_count never passes max_report_outputs; the
        // surplus output is released here.
        if (view->output_count == max_report_outputs) {
            snprintf(view->problem, sizeof view->problem,
                     "DXGI lists more than %zu outputs, more than the checker holds", max_report_outputs);
            release(&output6);
            return false;
        }
        DXGI_OUTPUT_DESC1 desc;
        memset(&desc, 0, sizeof desc);
        output6->GetDesc1(&desc);
        // output_count runs across all adapters; record->adapter ties each output to its adapter's
        // index.
        output_record* const record = &view->outputs[view->output_count++];
        record_output(desc, adapter_index, record);
        // Without a device, mode_status and desktop_mode keep the zeros from the view's memset.
        if (device != nullptr) {
            record_desktop_mode(output6, device, record);
        }
        release(&output6);
    }
}

} // namespace

void walk_platform(platform_view* view)
{
    memset(view, 0, sizeof *view);
    IDXGIFactory5* factory = nullptr;
    HRESULT status = CreateDXGIFactory1(IID_IDXGIFactory5, reinterpret_cast<void**>(&factory));
    if (FAILED(status)) {
        record_failure(view, factory_failure, status);
        return;
    }
    for (UINT index = 0;; ++index) {
        IDXGIAdapter1* adapter = nullptr;
        status = factory->EnumAdapters1(index, &adapter);
        if (status == DXGI_ERROR_NOT_FOUND) {
            break;
        }
        if (FAILED(status)) {
            record_failure(view, adapter_failure, status);
            break;
        }
        if (view->adapter_count == max_report_adapters) {
            snprintf(view->problem, sizeof view->problem,
                     "DXGI lists more than %zu adapters, more than the checker holds", max_report_adapters);
            release(&adapter);
            break;
        }
        DXGI_ADAPTER_DESC1 desc;
        memset(&desc, 0, sizeof desc);
        adapter->GetDesc1(&desc);
        // The count is raised only when walk_outputs is called, so the index passed there is this
        // record's: the first adapter fills adapters[0], its outputs carry adapter 0, and the
        // count becomes 1.
        adapter_record* const record = &view->adapters[view->adapter_count];
        utf8_name(desc.Description, record->name, sizeof record->name);
        record->vendor_id = desc.VendorId;
        record->device_id = desc.DeviceId;
        record->sub_sys_id = desc.SubSysId;
        record->revision = desc.Revision;
        record->luid_high = desc.AdapterLuid.HighPart;
        record->luid_low = desc.AdapterLuid.LowPart;
        // Exactly nitscope's call: the device only serves the desktop-mode search.
        ID3D11Device* device = nullptr;
        // A given adapter requires D3D_DRIVER_TYPE_UNKNOWN; null feature levels ask for the
        // default list. The status is kept even when no device results.
        record->device_status = status_bits(D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr,
                                                              0, D3D11_SDK_VERSION, &device, nullptr, nullptr));
        record->has_device = device != nullptr;
        // The adapter stays counted even when its outputs end the walk, so its record is kept.
        const bool go_on = walk_outputs(adapter, device, view->adapter_count++, view);
        release(&adapter);
        release(&device);
        if (!go_on) {
            break;
        }
    }
    release(&factory);
}
