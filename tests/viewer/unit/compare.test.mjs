// Two readings of one machine compared: which adapters and outputs are the same ones, and the
// change of every field, on machines as people change them.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { compare_readings, difference, rules } from '../../../viewer/compare.mjs';
import { output_fields } from './output_fields.mjs';

const output = output_fields;

const nvidia = { vendor_id: 0x10de, device_id: 0x2684, revision: 0xa1, subsystem_low: 0x1043, subsystem_high: 0x88e2, name: 'NVIDIA GeForce RTX 4090' };
const intel = { vendor_id: 0x8086, device_id: 0xa7a0, revision: 4, subsystem_low: 0x17aa, subsystem_high: 0x3c2b, name: 'Intel(R) Iris(R) Xe Graphics' };
const basic = { vendor_id: 0x1414, device_id: 0x8c, revision: 0, subsystem_low: 0, subsystem_high: 0, name: 'Microsoft Basic Display Adapter' };
const render = { vendor_id: 0x1414, device_id: 0x8c, revision: 0, subsystem_low: 0, subsystem_high: 0, name: 'Microsoft Basic Render Driver' };

function adapter(index, model, outputs, luid = 0xc2f1 + index) {
    return { index, ...model, luid_high: 0, luid_low: luid, outputs };
}

const reading = (adapters, failure_line = null) => ({ fields: { adapters }, failure_line });
const machine = (luid = 0) => [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1'), output(1, '\\\\.\\DISPLAY2', { color_space: 0 })], 0x100 + luid),
    adapter(1, render, [], 0x200 + luid)];
const rows_of = (comparison, i = 0) => Object.fromEntries(comparison.outputs[i].rows.map((r) => [r.field, r]));
const changed_fields = (comparison, i = 0) => comparison.outputs[i].rows.filter((r) => r.changed).map((r) => r.field);

test('the same machine after a restart: new LUIDs, nothing changed', () => {
    const comparison = compare_readings(reading(machine(0)), reading(machine(1)));
    assert.equal(comparison.nothing_changed, true);
    assert.equal(comparison.nothing_in_common, false);
    assert.deepEqual(comparison.outputs.map((o) => o.rule), [rules.name, rules.name]);
    assert.deepEqual(comparison.adapters.map((a) => a.rule), [rules.ids, rules.ids]);
    const luid = rows_of(comparison)['LUID (new at every start of Windows)'];
    assert.notEqual(luid.before, luid.after, 'the LUIDs differ');
    assert.equal(luid.changed, false, 'and that is no change');
});

test('what a profile, a moved primary or a cable changes, in its unit', () => {
    const after = machine();
    after[0].outputs[0] = output(0, '\\\\.\\DISPLAY1', {
        luminances: ['0.01', '1000', '400'], bits_per_color: 12,
        chromaticities: [['0.680', '0.320'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.314', '0.330']],
    });
    const comparison = compare_readings(reading(machine()), reading(after));
    assert.equal(comparison.nothing_changed, false);
    const rows = rows_of(comparison);
    // Never float noise such as 0.04000000000000001.
    assert.equal(rows['Minimum luminance'].change, '-0.04 nits');
    assert.equal(rows['Maximum luminance'].change, '+400 nits');
    assert.equal(rows['Full-frame maximum luminance'].change, '');
    assert.equal(rows['Bits per colour'].change, '+2 bits');
    // u′v′ of (0.64, 0.33): 2.56 / 5.68, 2.97 / 5.68; of (0.68, 0.32): 2.72 / 5.48, 2.88 / 5.48.
    const moved = Math.hypot(2.72 / 5.48 - 2.56 / 5.68, 2.88 / 5.48 - 2.97 / 5.68);
    assert.equal(rows['Red primary'].change, `Δu′v′ ${moved.toFixed(4)}`);
    assert.equal(rows['Red primary'].change, 'Δu′v′ 0.0457');
    assert.match(rows['White point'].change, /^Δu′v′ 0\.00\d\d$/);
    // Coverage changes in percentage points, from the one-decimal figures shown.
    for (const field of ['DCI-P3 coverage xy', 'BT.2020 coverage xy']) {
        const row = rows[field];
        const points = Number(row.after.replace(' %', '')) - Number(row.before.replace(' %', ''));
        assert.equal(row.change, `${points > 0 ? '+' : ''}${points.toFixed(1)} pp`, field);
    }
    assert.deepEqual(changed_fields(comparison), ['Bits per colour', 'Red primary', 'White point', 'DCI-P3 coverage xy',
        'BT.2020 coverage xy', 'Minimum luminance', 'Maximum luminance']);
    assert.equal(comparison.outputs[0].cells.max, '600 → 1000');
    assert.equal(comparison.outputs[0].cells.range, 'HDR', 'one value where both agree');
});

test('values that are zero, nan or inf on one side: words, never a number made from them', () => {
    const cases = [
        { before: ['0', '600', '400'], after: ['0.05', '600', '400'], change: 'now reported' },
        { before: ['0.05', '600', '400'], after: ['0', '600', '400'], change: 'no longer reported' },
        { before: ['nan', '600', '400'], after: ['0.05', '600', '400'], change: 'n/a' },
        { before: ['0.05', '600', '400'], after: ['inf', '600', '400'], change: 'n/a' },
        { before: ['0', '600', '400'], after: ['-inf', '600', '400'], change: 'n/a' },
        { before: ['inf', '600', '400'], after: ['inf', '600', '400'], change: '' },
        { before: ['0', '600', '400'], after: ['-0', '600', '400'], change: '' },
    ];
    for (const c of cases) {
        const before = [adapter(0, nvidia, [output(0, 'A', { luminances: c.before })])];
        const after = [adapter(0, nvidia, [output(0, 'A', { luminances: c.after })])];
        assert.equal(rows_of(compare_readings(reading(before), reading(after)))['Minimum luminance'].change, c.change, c.before[0] + ' → ' + c.after[0]);
    }
    const zeros = [['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000']];
    const rows = rows_of(compare_readings(reading([adapter(0, nvidia, [output(0, 'A', { chromaticities: zeros })])]),
        reading([adapter(0, nvidia, [output(0, 'A')])])));
    assert.equal(rows['Red primary'].before, 'not reported');
    assert.equal(rows['Red primary'].change, 'now reported');
    assert.equal(rows['sRGB/BT.709 coverage xy'].change, 'now reported');
});

test('outputs added and removed, displays that moved, adapters of one model', () => {
    const cases = [
        {
            what: 'an output added and one removed',
            before: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1'), output(1, '\\\\.\\DISPLAY2')])],
            after: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1'), output(1, '\\\\.\\DISPLAY3')])],
            outputs: [['\\\\.\\DISPLAY1', '\\\\.\\DISPLAY1', rules.name]], only_before: ['\\\\.\\DISPLAY2'], only_after: ['\\\\.\\DISPLAY3'],
        },
        {
            what: 'a display that moved to the other GPU (a MUX switch)',
            before: [adapter(0, intel, [output(0, '\\\\.\\DISPLAY1')]), adapter(1, nvidia, [])],
            after: [adapter(0, intel, []), adapter(1, nvidia, [output(0, '\\\\.\\DISPLAY1')])],
            outputs: [['\\\\.\\DISPLAY1', '\\\\.\\DISPLAY1', rules.name]], only_before: [], only_after: [], adapter_changed: true,
        },
        {
            what: 'a driver that fell back to the basic display adapter',
            before: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1')])],
            after: [adapter(0, basic, [output(0, '\\\\.\\DISPLAY1', { color_space: 0, bits_per_color: 8 })])],
            outputs: [['\\\\.\\DISPLAY1', '\\\\.\\DISPLAY1', rules.name]], only_before: [], only_after: [], adapter_changed: true,
            only_adapters: [[nvidia.name], [basic.name]],
        },
        {
            what: 'two adapters of one model, listed the other way round',
            before: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1')]), adapter(1, nvidia, [output(0, '\\\\.\\DISPLAY2')])],
            after: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY2')]), adapter(1, nvidia, [output(0, '\\\\.\\DISPLAY1')])],
            outputs: [['\\\\.\\DISPLAY2', '\\\\.\\DISPLAY2', rules.name], ['\\\\.\\DISPLAY1', '\\\\.\\DISPLAY1', rules.name]], only_before: [], only_after: [],
            adapter_rules: [[1, 0, rules.ids_outputs], [0, 1, rules.ids_outputs]],
        },
        {
            what: 'an output without a name, on the same adapter',
            before: [adapter(0, nvidia, [output(0, '')])],
            after: [adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY7')])],
            outputs: [['', '\\\\.\\DISPLAY7', rules.position]], only_before: [], only_after: [],
        },
    ];
    for (const c of cases) {
        const comparison = compare_readings(reading(c.before), reading(c.after));
        assert.deepEqual(comparison.outputs.map((o) => [o.before.output.name, o.after.output.name, o.rule]), c.outputs, c.what);
        assert.deepEqual(comparison.only_before.outputs.map((o) => o.output.name), c.only_before, c.what);
        assert.deepEqual(comparison.only_after.outputs.map((o) => o.output.name), c.only_after, c.what);
        assert.equal(comparison.nothing_changed, false, c.what);
        if (c.adapter_changed !== undefined) {
            assert.equal(rows_of(comparison).Adapter.changed, c.adapter_changed, c.what);
        }
        if (c.only_adapters) {
            assert.deepEqual([comparison.only_before.adapters.map((a) => a.name), comparison.only_after.adapters.map((a) => a.name)], c.only_adapters, c.what);
        }
        if (c.adapter_rules) {
            assert.deepEqual(comparison.adapters.map((a) => [a.before.index, a.after.index, a.rule]), c.adapter_rules, c.what);
        }
    }
});

test('two adapters of one model with nothing to tell them apart are paired in order', () => {
    const before = [adapter(0, nvidia, []), adapter(1, nvidia, [])];
    const comparison = compare_readings(reading(before), reading(before.map((a) => ({ ...a, luid_low: a.luid_low + 9 }))));
    assert.deepEqual(comparison.adapters.map((a) => [a.before.index, a.after.index, a.rule]), [[0, 0, rules.ids_order], [1, 1, rules.ids_order]]);
    assert.equal(comparison.nothing_changed, true);
});

test('a render-only adapter, a failure line, and two machines', () => {
    const with_render = compare_readings(reading([adapter(0, render, [])]), reading([adapter(0, render, [])]));
    assert.deepEqual(with_render.adapters.map((a) => a.rule), [rules.ids]);
    assert.equal(with_render.nothing_changed, true);
    const failed = compare_readings(reading(machine()), reading(machine().slice(0, 1), 'Failed get adapter: 0x80004005'));
    assert.equal(failed.nothing_changed, false);
    assert.deepEqual(failed.only_before.adapters.map((a) => a.name), [render.name]);
    const strangers = compare_readings(reading([adapter(0, nvidia, [output(0, '\\\\.\\DISPLAY1')])]), reading([adapter(0, intel, [output(0, '\\\\.\\DISPLAY5')])]));
    assert.equal(strangers.nothing_in_common, true);
    assert.equal(strangers.outputs.length, 0);
});

test('differences from the printed texts, with the decimals of the more precise side', () => {
    const cases = [
        ['0.05', '0.01', '-0.04'], ['600', '1000', '+400'], ['1e-05', '1.5e-05', '+0.000005'], ['0.0005', '1e+06', '+999999.9995'],
        ['-3', '3', '+6'], ['1015.5', '603.2', '-412.3'], ['73.7', '75.2', '+1.5'], ['100.0', '99.9', '-0.1'], ['2.5e+07', '2.50001e+07', '+100'],
    ];
    for (const [before, after, change] of cases) {
        assert.equal(difference(before, after), change, `${before} → ${after}`);
    }
});

// Faults that a person would see: each of these passed the tests above when it was planted.
test('what is matched, and never matched', () => {
    const sub = (model, low) => ({ ...model, subsystem_low: low });
    const cases = [
        {
            what: 'outputs without a name on adapters that are not the same ones',
            before: [adapter(0, nvidia, [output(0, '')])], after: [adapter(0, intel, [output(0, '')])], outputs: [], only: [[''], ['']],
        },
        {
            what: 'one output named twice after: matched once',
            before: [adapter(0, nvidia, [output(0, 'A')])], after: [adapter(0, nvidia, [output(0, 'A'), output(1, 'A')])],
            outputs: [['A', 0, 0]], only: [[], ['A']],
        },
        {
            what: 'two adapters of one model, by the most outputs they share',
            before: [adapter(0, nvidia, [output(0, 'D1'), output(1, 'D2'), output(2, 'D3')]), adapter(1, nvidia, [output(0, 'D4')])],
            after: [adapter(0, nvidia, [output(0, 'D4'), output(1, 'D1')]), adapter(1, nvidia, [output(0, 'D2'), output(1, 'D3')])],
            adapters: [[1, 0], [0, 1]],
        },
        {
            what: 'adapters that differ in their subsystem alone',
            before: [adapter(0, sub(nvidia, 0x1043), [])], after: [adapter(0, sub(nvidia, 0x1458), [])], adapters: [], nothing_in_common: true,
        },
        {
            what: 'outputs in adapter order, then output order, whatever matched them',
            before: [adapter(0, nvidia, [output(0, ''), output(1, 'X')]), adapter(1, intel, [output(0, 'Y')])],
            after: [adapter(0, nvidia, [output(0, ''), output(1, 'X')]), adapter(1, intel, [output(0, 'Y')])],
            outputs: [['', 0, 0], ['X', 0, 1], ['Y', 1, 0]], only: [[], []],
        },
    ];
    for (const c of cases) {
        const comparison = compare_readings(reading(c.before), reading(c.after));
        if (c.outputs) {
            assert.deepEqual(comparison.outputs.map((o) => [o.after.output.name, o.after.adapter.index, o.after.output.index]), c.outputs, c.what);
        }
        if (c.only) {
            assert.deepEqual([comparison.only_before.outputs.map((o) => o.output.name), comparison.only_after.outputs.map((o) => o.output.name)], c.only, c.what);
        }
        if (c.adapters) {
            assert.deepEqual(comparison.adapters.map((a) => [a.before.index, a.after.index]), c.adapters, c.what);
        }
        if (c.nothing_in_common !== undefined) {
            assert.equal(comparison.nothing_in_common, c.nothing_in_common, c.what);
        }
    }
});

test('what counts as a change, and where each value stands', () => {
    // A primary outside the diagram still gets its change.
    const beyond = machine();
    beyond[0].outputs[0] = output(0, '\\\\.\\DISPLAY1', { chromaticities: [['1.200', '0.300'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']] });
    assert.match(rows_of(compare_readings(reading(machine()), reading(beyond)))['Red primary'].change, /^Δu′v′ \d\.\d{4}$/);
    // A failure line that appears or disappears, and nothing else.
    for (const [b, a] of [[null, 'Failed get output: 0x887a0022'], ['Failed get output: 0x887a0022', null]]) {
        assert.equal(compare_readings(reading(machine(), b), reading(machine(), a)).nothing_changed, false, `${b} → ${a}`);
    }
    // The luminance rows hold the minimum, the maximum and the full frame, in that order.
    const brighter = machine();
    brighter[0].outputs[0] = output(0, '\\\\.\\DISPLAY1', { luminances: ['0.01', '1000', '300'] });
    const rows = rows_of(compare_readings(reading(machine()), reading(brighter)));
    assert.deepEqual(['Minimum luminance', 'Maximum luminance', 'Full-frame maximum luminance'].map((f) => [rows[f].before, rows[f].after]),
        [['0.05 nits', '0.01 nits'], ['600 nits', '1000 nits'], ['400 nits', '300 nits']]);
});

test('findings before and after, each gone, new or still', () => {
    const before = machine();
    before[0].outputs[0] = output(0, '\\\\.\\DISPLAY1', { luminances: ['0.05', '0', '400'], attached: false });
    const after = machine();
    after[0].outputs[0] = output(0, '\\\\.\\DISPLAY1', { bits_per_color: 8, attached: false });
    const comparison = compare_readings(reading(before), reading(after));
    assert.deepEqual(comparison.outputs[0].findings.map((f) => [f.id, f.mark]),
        [['hdr-low-bit-depth', 'new'], ['hdr-no-peak', 'gone'], ['not-on-desktop', 'still']]);
    assert.equal(comparison.outputs[0].cells.findings, '1 problem, 1 note', 'one value where both counts agree');
    assert.deepEqual(comparison.outputs[1].findings.map((f) => [f.id, f.mark]), [['hdr-display-in-sdr', 'still']]);
    assert.equal(rows_of(comparison)['DisplayHDR (by reported figures)'].changed, true);
});
