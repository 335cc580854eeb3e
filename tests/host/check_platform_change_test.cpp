// The checker's two walks of DXGI, before and after nitscope's run, against fake machines that
// change between them: every change is named with the item, the field and both values, and a
// machine that stands still (NaNs and infinities included) has not changed.

#include "checker/platform_change.h"
#include "checker/windows_platform_walk.h"

#include "host/machines.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// Unlike view_of in the agreement tests, no release or fault checks; only the records of the walk
// matter here.
std::unique_ptr<platform_view> walked(const fake_machine& machine)
{
    install_fake_machine(machine);
    auto view = std::make_unique<platform_view>();
    walk_platform(view.get());
    return view;
}

// Two adapters with two outputs each, with values that are not numbers and not finite.
fake_machine two_adapters()
{
    // Adapter 0 gets a second output with a NaN minimum and an infinite maximum luminance; the
    // whole adapter, with both outputs, is then copied as adapter 1.
    fake_machine machine = example_machine();
    fake_adapter& adapter = machine.adapters[0];
    adapter.outputs.push_back(adapter.outputs[0]);
    set_name(adapter.outputs[1].desc.DeviceName, u"\\\\.\\DISPLAY2");
    adapter.outputs[1].desc.MinLuminance = std::numeric_limits<float>::quiet_NaN();
    adapter.outputs[1].desc.MaxLuminance = std::numeric_limits<float>::infinity();
    machine.adapters.push_back(adapter);
    // A new name and LUID make adapter 1 differ from adapter 0, so its changes are named with its
    // own values.
    set_name(machine.adapters[1].desc.Description, u"Second Adapter");
    machine.adapters[1].desc.AdapterLuid.LowPart = 0xc2f2;
    return machine;
}

std::string change_between(const fake_machine& before, const fake_machine& after)
{
    // Order matters: each walk installs its own machine, so the first walk must be done before the
    // second install replaces it.
    const std::unique_ptr<platform_view> first = walked(before);
    const std::unique_ptr<platform_view> second = walked(after);
    char what[1024] = "";
    // The verdict and the message must agree, false exactly when a change was written.
    const bool unchanged = platform_unchanged(*first, *second, what, sizeof what);
    EXPECT_EQ(unchanged, what[0] == '\0') << what;
    return what;
}

TEST(platform_change, names_the_first_change_between_the_two_walks)
{
    struct change_case {
        void (*change)(fake_machine&);
        const char* what;
    };
    // The first case changes nothing and must give "". Values here are printed at full float
    // precision, unlike the report: 0.329f shows as 0.328999996. A failing device shows E_FAIL's
    // 0x80004005; a mode search that writes nothing leaves format 0; an end status of E_FAIL makes
    // the walk end with a failure line.
    const change_case cases[] = {
        {[](fake_machine&) {}, ""},
        {[](fake_machine& m) { m.adapters.pop_back(); }, "adapters: 2 before nitscope ran, 1 after"},
        {[](fake_machine& m) { set_name(m.adapters[1].desc.Description, u"Renamed"); },
         "adapter 1 Device Name: \"Second Adapter\" before nitscope ran, \"Renamed\" after"},
        {[](fake_machine& m) { m.adapters[0].desc.SubSysId = 1; },
         "adapter 0 Subsystem ID: 00de00ad before nitscope ran, 00000001 after"},
        {[](fake_machine& m) { m.adapters[1].device_fails = true; },
         "adapter 1 Direct3D 11 device: made (0x00000000) before nitscope ran, none (0x80004005) after"},
        {[](fake_machine& m) { m.adapters[1].outputs.pop_back(); },
         "adapter 1 outputs: 2 before nitscope ran, 1 after"},
        {[](fake_machine& m) { m.adapters[1].outputs[1].desc.DesktopCoordinates = {0, 0, 3840, 2160}; },
         "adapter 1 output 1 Coordinates: 800x600+60-800 before nitscope ran, 3840x2160+0+0 after"},
        {[](fake_machine& m) { m.adapters[0].outputs[1].monitor_rect = RECT{0, 0, 1920, 1080}; },
         "adapter 0 output 1 monitor rectangle (GetMonitorInfoW): 800x600+60-800 before nitscope ran, "
         "1920x1080+0+0 after"},
        {[](fake_machine& m) { m.adapters[0].outputs[0].monitor_known = false; },
         "adapter 0 output 0 monitor rectangle (GetMonitorInfoW): 800x600+60-800 before nitscope ran, unknown after"},
        {[](fake_machine& m) { m.adapters[1].outputs[0].desc.AttachedToDesktop = 0; },
         "adapter 1 output 0 Attached to desktop: TRUE before nitscope ran, FALSE after"},
        {[](fake_machine& m) { m.adapters[0].outputs[0].desc.BitsPerColor = 8; },
         "adapter 0 output 0 Bits-per-color: 10 before nitscope ran, 8 after"},
        {[](fake_machine& m) { m.adapters[0].outputs[1].desc.WhitePoint[1] = 0.33f; },
         "adapter 0 output 1 White point y: 0.328999996 before nitscope ran, 0.330000013 after"},
        {[](fake_machine& m) { m.adapters[0].outputs[1].desc.MinLuminance = 0.0f; },
         "adapter 0 output 1 Min luminance: nan before nitscope ran, 0 after"},
        {[](fake_machine& m) { m.adapters[0].outputs[1].desc.MaxLuminance = 1000.0f; },
         "adapter 0 output 1 Max luminance: inf before nitscope ran, 1000 after"},
        {[](fake_machine& m) { m.adapters[1].outputs[1].mode_search_writes = false; },
         "adapter 1 output 1 Desktop mode: DXGI_FORMAT_R10G10B10A2_UNORM (24) before nitscope ran, "
         "DXGI_FORMAT_UNKNOWN (0) after"},
        {[](fake_machine& m) { m.adapters_end_status = E_FAIL; },
         "DXGI's walk: \"goes through\" before nitscope ran, \"Failed get adapter: 0x80004005\" after"},
    };
    const fake_machine machine = two_adapters();
    // Each case changes a fresh copy, so every expected message is against the unchanged
    // two_adapters machine.
    for (const change_case& c : cases) {
        fake_machine changed = machine;
        c.change(changed);
        EXPECT_EQ(change_between(machine, changed), c.what);
    }
}

TEST(platform_change, a_nan_that_stays_is_no_change)
{
    fake_machine machine = two_adapters();
    // A NaN with its sign set before the run and one without it after; both are NaN, so the walks
    // must count as the same.
    machine.adapters[0].outputs[0].desc.RedPrimary[0] = -std::numeric_limits<float>::quiet_NaN();
    fake_machine other_nan = machine;
    other_nan.adapters[0].outputs[0].desc.RedPrimary[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(change_between(machine, other_nan), "");
}

} // namespace
