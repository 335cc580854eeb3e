// Two readings of one machine, before and after (a colour profile, an HDR calibration, a driver,
// a cable): which adapters and outputs are the same ones, and what changed of each, as before,
// after and the change in its unit. Pure: the reader's fields in, text out. Nothing is matched by
// LUID, which Windows makes anew at every start.

import { delta_uv, value_state } from './figures.mjs';
import { finding_rules } from './findings.mjs';
import { adapter_facts, dynamic_range, luminance_text, output_facts, output_reading, overview_cells, overview_columns } from './summary.mjs';

export const rules = {
    name: 'matched by device name',
    ids: 'matched by PCI ids',
    ids_outputs: 'matched by PCI ids and the outputs they share',
    ids_order: 'matched by PCI ids, then in order (more than one adapter has them)',
    position: 'matched by position on its adapter, for want of a device name',
};

const ids_of = (adapter) => [adapter.vendor_id, adapter.device_id, adapter.subsystem_low, adapter.subsystem_high, adapter.revision].join(':');

function outputs_of(fields) {
    return fields.adapters.flatMap((adapter) => adapter.outputs.map((output) => ({ adapter, output })));
}

// Outputs by device name, across all adapters: a display that moved to another adapter is still
// the same display. Names that are empty say nothing.
function match_by_name(before, after) {
    const pairs = [];
    const taken = new Set();
    for (const a of after) {
        const b = before.find((candidate) => !taken.has(candidate) && a.output.name !== '' && candidate.output.name === a.output.name);
        if (b !== undefined) {
            taken.add(b);
            pairs.push({ before: b, after: a, rule: rules.name });
        }
    }
    return pairs;
}

// Adapters by PCI ids; where more than one has the same ids, by the outputs they share, then in
// order.
function match_adapters(before, after, output_pairs) {
    const pairs = [];
    const shared = (b, a) => output_pairs.filter((p) => p.before.adapter === b && p.after.adapter === a).length;
    for (const key of new Set(before.map(ids_of))) {
        const left = before.filter((b) => ids_of(b) === key);
        const right = after.filter((a) => ids_of(a) === key);
        if (left.length === 1 && right.length === 1) {
            pairs.push({ before: left[0], after: right[0], rule: rules.ids });
            continue;
        }
        const candidates = left.flatMap((b) => right.map((a) => ({ b, a, count: shared(b, a) })))
            .filter((c) => c.count > 0).sort((x, y) => y.count - x.count);
        for (const { b, a } of candidates) {
            if (left.includes(b) && right.includes(a)) {
                pairs.push({ before: b, after: a, rule: rules.ids_outputs });
                left.splice(left.indexOf(b), 1);
                right.splice(right.indexOf(a), 1);
            }
        }
        for (let i = 0; i < Math.min(left.length, right.length); ++i) {
            pairs.push({ before: left[i], after: right[i], rule: rules.ids_order });
        }
    }
    return pairs.sort((x, y) => x.after.index - y.after.index);
}

// Which adapters and outputs of two readings are the same ones, each pair with the rule that
// matched it, and what is found in one reading only.
export function match_readings(before, after) {
    const before_outputs = outputs_of(before);
    const after_outputs = outputs_of(after);
    const outputs = match_by_name(before_outputs, after_outputs);
    const adapters = match_adapters(before.adapters, after.adapters, outputs);
    // Outputs without a name to match by (a record that nobody filled), paired by position with
    // the outputs that no name matched on adapters that are the same ones. Two names that differ
    // are two displays: one added, one removed.
    const loose = (list, side) => list.filter((o) => !outputs.some((p) => p[side] === o));
    for (const pair of adapters) {
        const left = loose(before_outputs, 'before').filter((o) => o.adapter === pair.before);
        const right = loose(after_outputs, 'after').filter((o) => o.adapter === pair.after);
        for (let i = 0; i < Math.min(left.length, right.length); ++i) {
            if (left[i].output.name === '' || right[i].output.name === '') {
                outputs.push({ before: left[i], after: right[i], rule: rules.position });
            }
        }
    }
    const place = (o) => o.adapter.index * 1000 + o.output.index;
    outputs.sort((x, y) => place(x.after) - place(y.after));
    return {
        adapters,
        outputs,
        only_before: { adapters: before.adapters.filter((a) => !adapters.some((p) => p.before === a)), outputs: loose(before_outputs, 'before') },
        only_after: { adapters: after.adapters.filter((a) => !adapters.some((p) => p.after === a)), outputs: loose(after_outputs, 'after') },
    };
}

// A number as nitscope printed it ("600", "0.0005", "1e-05"), exactly: its digits and how many
// of them stand after the decimal point.
function decimal_of(text) {
    const match = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(text);
    let digits = match[2] + (match[3] ?? '');
    let scale = (match[3] ?? '').length - Number(match[4] ?? 0);
    if (scale < 0) {
        digits += '0'.repeat(-scale);
        scale = 0;
    }
    return { value: BigInt(match[1] + digits), scale };
}

// after − before, from the printed texts, with the decimals of the more precise side and a sign.
export function difference(before_text, after_text) {
    const [b, a] = [decimal_of(before_text), decimal_of(after_text)];
    const scale = Math.max(a.scale, b.scale);
    const change = a.value * 10n ** BigInt(scale - a.scale) - b.value * 10n ** BigInt(scale - b.scale);
    const digits = (change < 0n ? -change : change).toString().padStart(scale + 1, '0');
    const number = scale === 0 ? digits : `${digits.slice(0, -scale)}.${digits.slice(-scale)}`;
    return change === 0n ? number : `${change < 0n ? '-' : '+'}${number}`;
}

// The change of a value that may be missing on either side: words where a side has no number,
// never a number made from a zero, `nan` or `inf`.
function value_change(before, after, number_change) {
    if (before.state === 'not-reported' && after.state === 'not-reported') {
        return '';
    }
    if (before.text === after.text && before.state === after.state) {
        return '';
    }
    if (before.state === 'not-reported' && after.state === 'value') {
        return 'now reported';
    }
    if (before.state === 'value' && after.state === 'not-reported') {
        return 'no longer reported';
    }
    if (before.state !== 'value' || after.state !== 'value') {
        return 'n/a';
    }
    return number_change();
}

function row(field, before, after, change, counts = true) {
    return { field, before, after, change, changed: counts && change !== '' };
}

function text_row(field, before, after) {
    return row(field, before, after, before === after ? '' : 'changed');
}

function point_change(before_point, after_point, before_text, after_text) {
    const state = (p, text) => ({ state: p.state === 'outside' ? 'value' : p.state, text });
    return value_change(state(before_point, before_text), state(after_point, after_text), () => {
        const distance = delta_uv(before_point.point, after_point.point);
        return Number.isFinite(distance) ? `Δu′v′ ${distance.toFixed(4)}` : 'n/a';
    });
}

const point_fields = ['Red primary', 'Green primary', 'Blue primary', 'White point'];
const luminance_fields = ['Minimum luminance', 'Maximum luminance', 'Full-frame maximum luminance'];
const coverage_fields = ['sRGB/BT.709 coverage xy', 'DCI-P3 coverage xy', 'BT.2020 coverage xy'];

// Every field of an adapter, before and after. Its LUID is shown but never counts as a change.
export function adapter_changes(before, after) {
    const [b, a] = [adapter_facts(before), adapter_facts(after)];
    return [
        text_row('Adapter', `${before.index}: ${before.name}`, `${after.index}: ${after.name}`),
        text_row('PCI ids', b.ids, a.ids),
        text_row('Subsystem', b.subsystem, a.subsystem),
        row('LUID (new at every start of Windows)', b.luid, a.luid, '', false),
    ];
}

// Every field of a matched output and of its adapter, before and after, with the change;
// `cells` and `readings` are the overview's cells and output_reading's of each side.
function output_changes(pair, cells, readings) {
    const { before, after } = pair;
    const [fb, fa] = [output_facts(before.output), output_facts(after.output)];
    const [gb, ga] = readings.map((r) => r.figures);
    const rows = [
        ...adapter_changes(before.adapter, after.adapter),
        text_row('Output', `${before.output.index}: ${before.output.name}`, `${after.output.index}: ${after.output.name}`),
        text_row('Desktop', fb.rectangle, fa.rectangle),
        text_row('Attached to the desktop', fb.attached, fa.attached),
        row('Bits per colour', fb.bits, fa.bits, value_change(value_state(`${before.output.bits_per_color}`), value_state(`${after.output.bits_per_color}`),
            () => `${difference(`${before.output.bits_per_color}`, `${after.output.bits_per_color}`)} bits`)),
        text_row('Colour space', dynamic_range(before.output).long, dynamic_range(after.output).long),
        text_row('Desktop mode', fb.desktop_mode, fa.desktop_mode),
    ];
    point_fields.forEach((field, i) => {
        const [tb, ta] = [before.output.chromaticities[i].join(', '), after.output.chromaticities[i].join(', ')];
        const [pb, pa] = i < 3 ? [gb.primaries[i], ga.primaries[i]] : [gb.white, ga.white];
        const shown = (p, text) => (p.state === 'not-reported' ? 'not reported' : text);
        rows.push(row(field, shown(pb, tb), shown(pa, ta), point_change(pb, pa, tb, ta)));
    });
    ['srgb', 'p3', 'bt2020'].forEach((key, i) => {
        const state = (g, text) => ({ state: g.gamut ? 'value' : g.gamut_missing === 'not reported' ? 'not-reported' : 'n/a', text });
        const [cb, ca] = [cells[0][key], cells[1][key]];
        rows.push(row(coverage_fields[i], cb, ca, value_change(state(gb, cb), state(ga, ca),
            () => `${difference(cb.replace(' %', ''), ca.replace(' %', ''))} pp`)));
    });
    luminance_fields.forEach((field, i) => {
        const [lb, la] = [gb.luminance.values[i], ga.luminance.values[i]];
        rows.push(row(field, luminance_text(lb), luminance_text(la), value_change(lb, la, () => `${difference(lb.text, la.text)} nits`)));
    });
    rows.push(text_row('DisplayHDR (by reported figures)', cells[0].tier, cells[1].tier));
    return rows;
}

// Each finding of either side by its id: "gone" (before alone), "new" (after alone) or "still"
// (both), with the words of the side that has it, the newer where both do; in the rules' order,
// which lists problems first.
export function findings_changes(before, after) {
    const ids = new Set(before.map((f) => f.id));
    const after_ids = new Set(after.map((f) => f.id));
    const marked = [
        ...after.map((f) => ({ ...f, mark: ids.has(f.id) ? 'still' : 'new' })),
        ...before.filter((f) => !after_ids.has(f.id)).map((f) => ({ ...f, mark: 'gone' })),
    ];
    const order = (f) => finding_rules.findIndex((r) => r.id === f.id);
    return marked.sort((x, y) => order(x) - order(y));
}

// The overview's cells of a matched output, from each side's: one value where both readings
// agree, "before → after" where they differ.
function change_cells([b, a]) {
    return Object.fromEntries(overview_columns.map(({ key }) => [key, b[key] === a[key] ? a[key] : `${b[key]} → ${a[key]}`]));
}

// Two readings compared: the matches, each matched output's rows and overview cells and each
// matched adapter's rows, and whether anything changed at all (a new LUID is no change).
export function compare_readings(before, after) {
    const matched = match_readings(before.fields, after.fields);
    const outputs = matched.outputs.map((pair) => {
        const readings = [output_reading(pair.before.output), output_reading(pair.after.output)];
        const sides = [overview_cells(pair.before.adapter, pair.before.output, readings[0]), overview_cells(pair.after.adapter, pair.after.output, readings[1])];
        return {
            ...pair, readings, rows: output_changes(pair, sides, readings), cells: change_cells(sides),
            findings: findings_changes(readings[0].findings, readings[1].findings),
        };
    });
    const adapters = matched.adapters.map((pair) => ({ ...pair, rows: adapter_changes(pair.before, pair.after) }));
    const only = [matched.only_before, matched.only_after];
    const changed = outputs.some((o) => o.rows.some((r) => r.changed)) || adapters.some((a) => a.rows.some((r) => r.changed))
        || only.some((o) => o.adapters.length + o.outputs.length > 0) || before.failure_line !== after.failure_line;
    return {
        outputs,
        adapters,
        only_before: matched.only_before,
        only_after: matched.only_after,
        nothing_changed: !changed,
        nothing_in_common: outputs.length === 0 && adapters.length === 0,
    };
}
