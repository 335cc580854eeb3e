/*
 * Compares two platform_view walks field by field and names the first change. Each record type has
 * a table of labeled fields whose render functions turn a field into text; same_fields renders
 * both records with each entry in table order and stops at the first text that differs.
 * platform_unchanged checks the walk's problem, adapter count, each adapter's fields and output
 * count, then every output in walk order, and last the failure line, writing one message into the
 * caller's buffer.
 */
#include "checker/platform_change.h"

#include <stdio.h>
#include <string.h>

#include "checker/platform_agreement.h"
#include "reader/printed_numbers.h"
#include "report/value_names.h"

namespace {

// One field of a record as text: two records differ in a field exactly when its texts differ
// (a float's "%.9g" gives every float a text of its own, and every NaN the same one).
struct field_text {
    char bytes[printed_name_size + 64];
};

// A field of a record, by the label that the change names it with.
template <typename Record>
struct record_field {
    const char* label;
    void (*render)(const Record&, field_text*);
};

// Table order is the order changes are looked for, so an adapter whose name and LUID both changed
// is reported by its name.
const record_field<adapter_record> adapter_fields[] = {
    {"Device Name", [](const adapter_record& a, field_text* t) { snprintf(t->bytes, sizeof t->bytes, "\"%s\"", a.name); }},
    {"Device ID",
     [](const adapter_record& a, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%04lx:%04lx (rev %02lx)", static_cast<unsigned long>(a.vendor_id),
                  static_cast<unsigned long>(a.device_id), static_cast<unsigned long>(a.revision));
     }},
    {"Subsystem ID",
     [](const adapter_record& a, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%08lx", static_cast<unsigned long>(a.sub_sys_id));
     }},
    {"LUID",
     [](const adapter_record& a, field_text* t) {
         // The high word goes through uint32_t first so a negative value prints as eight hex
         // digits instead of a sign-extended long.
         snprintf(t->bytes, sizeof t->bytes, "%08lx%08lx", static_cast<unsigned long>(static_cast<uint32_t>(a.luid_high)),
                  static_cast<unsigned long>(a.luid_low));
     }},
    {"Direct3D 11 device",
     [](const adapter_record& a, field_text* t) {
         // Both whether a device was made and the call's status count, so a changed status alone
         // is a change.
         snprintf(t->bytes, sizeof t->bytes, "%s (0x%08lx)", a.has_device ? "made" : "none",
                  static_cast<unsigned long>(a.device_status));
     }},
};

// "unknown" when GetMonitorInfoW gave no rectangle, so gaining or losing it shows as a change.
void render_monitor(const output_record& o, field_text* t)
{
    if (o.has_monitor) {
        rectangle_text(o.monitor, t->bytes, sizeof t->bytes);
    } else {
        snprintf(t->bytes, sizeof t->bytes, "unknown");
    }
}

// Template arguments fix the point and axis at compile time, so each instance is a plain function
// matching the table's pointer type.
template <size_t primary, size_t axis>
void render_chromaticity(const output_record& o, field_text* t)
{
    snprintf(t->bytes, sizeof t->bytes, "%s", format_exact(o.chromaticities[primary][axis]).bytes);
}

template <size_t which>
void render_luminance(const output_record& o, field_text* t)
{
    snprintf(t->bytes, sizeof t->bytes, "%s", format_exact(o.luminances[which]).bytes);
}

// The desktop-mode field is rendered whether or not the adapter has a device; the record holds
// zero without one.
const record_field<output_record> output_fields[] = {
    {"Device Name", [](const output_record& o, field_text* t) { snprintf(t->bytes, sizeof t->bytes, "\"%s\"", o.name); }},
    {"Coordinates", [](const output_record& o, field_text* t) { rectangle_text(o.desktop, t->bytes, sizeof t->bytes); }},
    {"monitor rectangle (GetMonitorInfoW)", render_monitor},
    {"Attached to desktop",
     [](const output_record& o, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%s", format_bool(o.attached));
     }},
    {"Bits-per-color",
     [](const output_record& o, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%lu", static_cast<unsigned long>(o.bits_per_color));
     }},
    {"Color space",
     [](const output_record& o, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%s (%lu)", format_color_space(o.color_space),
                  static_cast<unsigned long>(o.color_space));
     }},
    {"Red primary x", render_chromaticity<0, 0>},
    {"Red primary y", render_chromaticity<0, 1>},
    {"Green primary x", render_chromaticity<1, 0>},
    {"Green primary y", render_chromaticity<1, 1>},
    {"Blue primary x", render_chromaticity<2, 0>},
    {"Blue primary y", render_chromaticity<2, 1>},
    {"White point x", render_chromaticity<3, 0>},
    {"White point y", render_chromaticity<3, 1>},
    {"Min luminance", render_luminance<0>},
    {"Max luminance", render_luminance<1>},
    {"Max full-frame luminance", render_luminance<2>},
    {"Desktop mode",
     [](const output_record& o, field_text* t) {
         snprintf(t->bytes, sizeof t->bytes, "%s (%lu)", format_dxgi_fmt(o.desktop_mode),
                  static_cast<unsigned long>(o.desktop_mode));
     }},
};

// The first field whose text differs, said as "LABEL: BEFORE before nitscope ran, AFTER after".
template <typename Record, size_t field_count>
bool same_fields(const Record& before, const Record& after, const record_field<Record> (&fields)[field_count],
                 const char* item, char* what, size_t what_size)
{
    // One pair of buffers is reused for every field; each render overwrites it completely.
    field_text was;
    field_text is;
    for (const record_field<Record>& field : fields) {
        field.render(before, &was);
        field.render(after, &is);
        if (strcmp(was.bytes, is.bytes) != 0) {
            // item carries the "adapter N " or "adapter N output M " prefix that names where the
            // change is.
            snprintf(what, what_size, "%s%s: %s before nitscope ran, %s after", item, field.label, was.bytes, is.bytes);
            return false;
        }
    }
    return true;
}

// Gives a printable end for the message when the failure line is empty.
const char* walk_end(const platform_view& view)
{
    return view.failure_line[0] != '\0' ? view.failure_line : "goes through";
}

} // namespace

bool platform_unchanged(const platform_view& before, const platform_view& after, char* what, size_t what_size)
{
    // A change in the walk's problem is reported before any record.
    if (strcmp(before.problem, after.problem) != 0) {
        snprintf(what, what_size, "the walk's problem: \"%s\" before nitscope ran, \"%s\" after", before.problem,
                 after.problem);
        return false;
    }
    if (before.adapter_count != after.adapter_count) {
        snprintf(what, what_size, "adapters: %zu before nitscope ran, %zu after", before.adapter_count,
                 after.adapter_count);
        return false;
    }
    char item[64];
    for (size_t adapter = 0; adapter < before.adapter_count; ++adapter) {
        snprintf(item, sizeof item, "adapter %zu ", adapter);
        if (!same_fields(before.adapters[adapter], after.adapters[adapter], adapter_fields, item, what, what_size)) {
            return false;
        }
        // Equal output counts per adapter, with equal adapter counts, make the two output lists
        // line up index for index below.
        const size_t outputs_before = outputs_of(before, adapter);
        const size_t outputs_after = outputs_of(after, adapter);
        if (outputs_before != outputs_after) {
            snprintf(what, what_size, "adapter %zu outputs: %zu before nitscope ran, %zu after", adapter,
                     outputs_before, outputs_after);
            return false;
        }
    }
    // Both lists are in walk order and hold the same number of outputs for every adapter.
    size_t index = 0;
    for (size_t i = 0; i < before.output_count; ++i) {
        const size_t adapter = before.outputs[i].adapter;
        // The output's number within its adapter restarts at 0 whenever the adapter differs from
        // the previous output's: adapters 0, 0, 1 give outputs 0, 1, 0.
        index = i > 0 && before.outputs[i - 1].adapter == adapter ? index + 1 : 0;
        snprintf(item, sizeof item, "adapter %zu output %zu ", adapter, index);
        if (!same_fields(before.outputs[i], after.outputs[i], output_fields, item, what, what_size)) {
            return false;
        }
    }
    // The failure line is compared last, and walk_end puts "goes through" in place of an empty
    // one.
    if (strcmp(before.failure_line, after.failure_line) != 0) {
        snprintf(what, what_size, "DXGI's walk: \"%s\" before nitscope ran, \"%s\" after", walk_end(before),
                 walk_end(after));
        return false;
    }
    return true;
}
