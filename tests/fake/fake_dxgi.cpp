// Fake DXGI and Direct3D 11: the factory, adapters, outputs, their IDXGIOutput6 views and
// devices of the installed machine. Object names in the trace: "factory", "adapter A",
// "device A", "output A.O" and "output6 A.O".

#include "fake/fake_state.h"

#include <string.h>

#include <memory>
#include <string>

// The platform's published interface identifiers.
extern "C" const IID IID_IDXGIFactory5 = {
    0x7632e1f5, 0xee65, 0x4dca, {0x87, 0xfd, 0x84, 0xcd, 0x75, 0xf8, 0x83, 0x8d}};
extern "C" const IID IID_IDXGIOutput6 = {
    0x068346e8, 0xaaec, 0x4b84, {0xad, 0xd7, 0x13, 0x7f, 0x51, 0x3f, 0x77, 0xa1}};

namespace fake {
namespace {

// Compares all bytes of the two GUIDs, so identifiers match only when every field does.
bool same_iid(REFIID a, REFIID b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// Only the factory and IDXGIOutput6 identifiers get names in the trace. Any other identifier is
// traced as "another IID" and is not refused here.
std::string iid_name(REFIID iid)
{
    if (same_iid(iid, IID_IDXGIFactory5)) {
        return "IID_IDXGIFactory5";
    }
    if (same_iid(iid, IID_IDXGIOutput6)) {
        return "IID_IDXGIOutput6";
    }
    return "another IID";
}

// Null is traced as "nothing" and an object this fake did not make as "a foreign object", so the
// trace shows exactly what the program passed in.
std::string name_of(IUnknown* object)
{
    if (object == nullptr) {
        return "nothing";
    }
    // The cross-cast yields null for any object whose dynamic type does not derive from
    // fake_object.
    const fake_object* known = dynamic_cast<const fake_object*>(object);
    return known != nullptr ? known->name : "a foreign object";
}

// Hands `object` out through `slot` and keeps it for the release checks.
template <typename Object, typename Interface>
void hand_out(std::unique_ptr<Object> object, Interface** slot)
{
    *slot = object.get();
    // The slot gets the raw pointer before the unique_ptr is moved into keep, since the move
    // leaves it empty.
    keep(std::move(object));
}

// A record that is not zeroed is only recorded as a fault; the call still goes on to its result.
void check_zeroed(const std::string& call, const void* record, size_t size, const char* what)
{
    if (!all_zero_bytes(record, size)) {
        record_fault(call + ": " + what + " was not all zero bytes");
    }
}

// GetDesc1 of an adapter or an output: the record must arrive all zero; it is filled with the
// machine's description unless the fill is scripted to do nothing.
template <typename Record>
HRESULT get_desc1(const fake_object& object, Record* record, const Record& contents, bool fills, const char* what)
{
    // The call is traced, then liveness and zeroing are checked, and only then does the script
    // decide the result, so even a failing GetDesc1 leaves its trace and faults.
    const std::string call = object.name + ".GetDesc1";
    record_call(call);
    check_alive(object, "GetDesc1");
    check_zeroed(call, record, sizeof *record, what);
    // A script that does not fill leaves the record as it arrived.
    if (!fills) {
        return E_FAIL;
    }
    *record = contents;
    return S_OK;
}

// Declares nothing of its own; D3D11CreateDevice names it after its adapter's index.
struct fake_device_object : counted<ID3D11Device> {
    using counted::counted;
};

// The view that fake_output_object::QueryInterface makes. It holds copies of its output's script
// and monitor handle, and each successful query makes a separate object.
struct fake_output6_object : counted<IDXGIOutput6> {
    fake_output6_object(std::string object_name, const fake_output& spec, HMONITOR own_monitor)
        : counted(std::move(object_name)), output(spec), monitor(own_monitor)
    {
    }

    HRESULT GetDesc1(DXGI_OUTPUT_DESC1* desc) override
    {
        DXGI_OUTPUT_DESC1 contents = output.desc;
        // A scripted description without a monitor takes the output's own handle, so a script need
        // not set Monitor itself.
        if (contents.Monitor == nullptr) {
            contents.Monitor = monitor;
        }
        return get_desc1(*this, desc, contents, output.fills_desc, "the output description");
    }

    HRESULT FindClosestMatchingMode1(const DXGI_MODE_DESC1* mode_to_match,
                                     DXGI_MODE_DESC1* closest_match,
                                     IUnknown* concerned_device) override
    {
        const std::string call = name + ".FindClosestMatchingMode1 " + name_of(concerned_device);
        record_call(call);
        check_alive(*this, "FindClosestMatchingMode1");
        // Both records must arrive zeroed; a caller that fills any field of the mode to match is
        // recorded as a fault.
        check_zeroed(call, mode_to_match, sizeof *mode_to_match, "the mode to match");
        check_zeroed(call, closest_match, sizeof *closest_match, "the closest-match record");
        // Unless the script says to write, the closest-match record stays as it arrived.
        if (!output.mode_search_writes) {
            return E_NOTIMPL;
        }
        // Only the format comes from the script. The size, the 60/1 refresh rate and the
        // progressive scanline order are fixed, and every other field keeps the zeros checked
        // above.
        closest_match->Width = 1920;
        closest_match->Height = 1080;
        closest_match->RefreshRate = {60, 1};
        closest_match->Format = output.mode_format;
        closest_match->ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE;
        return S_OK;
    }

    fake_output output;
    HMONITOR monitor;
};

// EnumOutputs makes it from its adapter's index and its own index. `id` is derived from those two
// and names both this object and its output6 views.
struct fake_output_object : counted<IDXGIOutput> {
    fake_output_object(int adapter_index, int output_index, const fake_output& spec)
        : counted("output " + output_id(adapter_index, output_index)), id(output_id(adapter_index, output_index)),
          output(spec), monitor(monitor_of_output(adapter_index, output_index))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        record_call(name + ".QueryInterface " + iid_name(iid));
        check_alive(*this, "QueryInterface");
        *object = nullptr;
        if (!same_iid(iid, IID_IDXGIOutput6)) {
            return E_NOINTERFACE;
        }
        // A failing scripted status returns before any view is made. A success status, S_OK or
        // another, is returned together with the view.
        if (FAILED(output.query_status)) {
            return output.query_status;
        }
        IDXGIOutput6* view = nullptr;
        hand_out(std::make_unique<fake_output6_object>("output6 " + id, output, monitor), &view);
        *object = view;
        return output.query_status;
    }

    std::string id;
    fake_output output;
    HMONITOR monitor;
};

struct fake_adapter_object : counted<IDXGIAdapter1> {
    fake_adapter_object(int index, const fake_adapter& spec)
        : counted("adapter " + std::to_string(index)), adapter_index(index), adapter(spec)
    {
    }

    HRESULT EnumOutputs(UINT output_index, IDXGIOutput** output) override
    {
        record_call(name + ".EnumOutputs " + std::to_string(output_index));
        check_alive(*this, "EnumOutputs");
        *output = nullptr;
        // Past the last scripted output, every index gets the adapter's end status, so the script
        // decides how the walk ends.
        if (output_index >= adapter.outputs.size()) {
            return adapter.outputs_end_status;
        }
        const fake_output& spec = adapter.outputs[output_index];
        // A failing enum_status yields no object. A success code yields the output and is returned
        // as it is.
        if (FAILED(spec.enum_status)) {
            return spec.enum_status;
        }
        hand_out(std::make_unique<fake_output_object>(adapter_index, static_cast<int>(output_index), spec), output);
        return spec.enum_status;
    }

    HRESULT GetDesc1(DXGI_ADAPTER_DESC1* desc) override
    {
        return get_desc1(*this, desc, adapter.desc, adapter.fills_desc, "the adapter description");
    }

    int adapter_index;
    fake_adapter adapter;
};

struct fake_factory_object : counted<IDXGIFactory5> {
    using counted::counted;

    HRESULT EnumAdapters1(UINT adapter_index, IDXGIAdapter1** adapter) override
    {
        record_call(name + ".EnumAdapters1 " + std::to_string(adapter_index));
        check_alive(*this, "EnumAdapters1");
        *adapter = nullptr;
        // machine() is read on each call, so the adapter is looked up in the machine installed at
        // that moment.
        const fake_machine& spec = machine();
        if (adapter_index >= spec.adapters.size()) {
            return spec.adapters_end_status;
        }
        const fake_adapter& adapter_spec = spec.adapters[adapter_index];
        if (FAILED(adapter_spec.enum_status)) {
            return adapter_spec.enum_status;
        }
        hand_out(std::make_unique<fake_adapter_object>(static_cast<int>(adapter_index), adapter_spec),
                 adapter);
        return adapter_spec.enum_status;
    }
};

} // namespace
} // namespace fake

// Stands in for the platform export. It traces the requested IID, but any IID gets the same kind
// of IDXGIFactory5 object, named "factory".
extern "C" HRESULT CreateDXGIFactory1(REFIID riid, void** factory)
{
    fake::record_call("CreateDXGIFactory1 " + fake::iid_name(riid));
    *factory = nullptr;
    // A failing factory_status returns with *factory still null.
    const HRESULT status = fake::machine().factory_status;
    if (FAILED(status)) {
        return status;
    }
    IDXGIFactory5* made = nullptr;
    fake::hand_out(std::make_unique<fake::fake_factory_object>("factory"), &made);
    *factory = made;
    return status;
}

extern "C" HRESULT D3D11CreateDevice(IDXGIAdapter* adapter,
                                     D3D_DRIVER_TYPE driver_type,
                                     HMODULE software,
                                     UINT flags,
                                     const D3D_FEATURE_LEVEL* feature_levels,
                                     UINT feature_level_count,
                                     UINT sdk_version,
                                     ID3D11Device** device,
                                     D3D_FEATURE_LEVEL* chosen_feature_level,
                                     ID3D11DeviceContext** immediate_context)
{
    const std::string adapter_name = fake::name_of(adapter);
    fake::record_call("D3D11CreateDevice " + adapter_name);
    // Each request is traced with its arguments, including which out pointers were given, before
    // any check, so tests can inspect requests that fail.
    fake::mutable_trace().device_requests.push_back(
        {adapter_name, driver_type, software, flags, feature_levels, feature_level_count, sdk_version,
         device != nullptr, chosen_feature_level != nullptr, immediate_context != nullptr});
    // With no device pointer, the call fails once traced. The feature-level and context outputs
    // are never written on any path.
    if (device == nullptr) {
        return E_FAIL;
    }
    *device = nullptr;
    // Only adapters this fake made can get a device. A null or foreign adapter, or one scripted
    // with device_fails, yields E_FAIL with *device null.
    const fake::fake_adapter_object* known = dynamic_cast<const fake::fake_adapter_object*>(adapter);
    if (known == nullptr || known->adapter.device_fails) {
        return E_FAIL;
    }
    // Devices are named by adapter index, so devices from the same adapter share a name, e.g.
    // "device 0".
    fake::hand_out(std::make_unique<fake::fake_device_object>("device " + std::to_string(known->adapter_index)),
                   device);
    return S_OK;
}
