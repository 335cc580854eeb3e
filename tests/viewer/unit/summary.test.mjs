// What the page says in words, and the Markdown summary for a bug report.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { adapter_facts, dynamic_range, output_facts, summary_markdown } from '../../../viewer/summary.mjs';

function output(fields) {
    return {
        index: 0, name: '\\\\.\\DISPLAY1', width: 3840, height: 2160, left: -1920, top: 0, attached: true,
        bits_per_color: 10, color_space: 12, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020',
        chromaticities: [['0.640', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']],
        luminances: ['0.05', '600', '400'], desktop_mode: 24, desktop_mode_name: 'DXGI_FORMAT_R10G10B10A2_UNORM',
        ...fields,
    };
}

const adapter = {
    index: 0, name: 'GPU | with a pipe', vendor_id: 0x10de, device_id: 0x2684, revision: 0xa1,
    subsystem_low: 0xad, subsystem_high: 0xde, luid_high: 0, luid_low: 0xc2f1,
};

test('adapter and output facts', () => {
    assert.deepEqual(adapter_facts(adapter), { ids: '10de:2684 (rev a1)', vendor: 'NVIDIA', subsystem: '00ad:00de', luid: '000000000000c2f1' });
    assert.equal(adapter_facts({ ...adapter, vendor_id: 0xabc }).vendor, null);
    assert.equal(dynamic_range(output({})).short, 'HDR');
    assert.equal(dynamic_range(output({ color_space: 0 })).short, 'SDR');
    assert.deepEqual(dynamic_range(output({ color_space: 1, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709' })),
        { short: 'other (1)', long: 'DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709 (1)' });
    const facts = output_facts(output({}));
    assert.equal(facts.rectangle, '3840×2160 at left -1920, top +0');
    assert.equal(facts.desktop_mode, 'DXGI_FORMAT_R10G10B10A2_UNORM (24)');
    assert.match(output_facts(output({ desktop_mode: null, desktop_mode_name: null })).desktop_mode, /^none/);
    assert.equal(output_facts(output({ bits_per_color: 0 })).bits, 'not reported');
});

test('the summary: a row for every output, names kept as text', () => {
    const zeros = [['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000']];
    const fields = {
        adapters: [
            { ...adapter, outputs: [output({}), output({ index: 1, name: 'a*b_c', color_space: 0, chromaticities: zeros, luminances: ['0', '0', '0'] })] },
            { ...adapter, index: 1, name: 'Render only', outputs: [] },
        ],
    };
    const lines = summary_markdown(fields).trimEnd().split('\n');
    assert.deepEqual(lines.slice(0, 4), [
        '| Output | Adapter | HDR | Min (nits) | Max (nits) | Full frame (nits) | sRGB xy | DCI-P3 xy | BT.2020 xy | Δu′v′ | DisplayHDR (reported) | Findings |',
        '| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |',
        '| 0.0 \\\\\\\\.\\\\DISPLAY1 | GPU \\| with a pipe | HDR | 0.05 | 600 | 400 | 100.0 % | 73.7 % | 52.9 % | 0.0002 | none | none |',
        '| 0.1 a\\*b\\_c | GPU \\| with a pipe | SDR | not reported | not reported | not reported | not reported | not reported | not reported | not reported | not reported | 1 note |',
    ]);
    // Below the table, each output's findings by id and text.
    assert.deepEqual(lines.slice(4, 7), ['', '0.1 a\\*b\\_c:', '- \x60no-colour-data\x60 (note): No primary and no white point is reported (each is 0.000, 0.000): apps get no colour data for this display. Remote sessions, virtual machines, Wine, older drivers and displays whose EDID carries none report so.']);
    assert.equal(lines.length, 7);
});

test('the words for vendors, colour spaces and the desktop', () => {
    const vendors = [[0x1002, 'AMD'], [0x8086, 'Intel'], [0x1414, 'Microsoft'], [0x10de, 'NVIDIA']];
    for (const [id, name] of vendors) {
        assert.equal(adapter_facts({ ...adapter, vendor_id: id }).vendor, name);
    }
    assert.equal(dynamic_range(output({})).long, 'HDR (HDR10: BT.2020 primaries, PQ)');
    assert.equal(dynamic_range(output({ color_space: 0 })).long, 'SDR (sRGB)');
    assert.equal(output_facts(output({ attached: true })).attached, 'yes');
    assert.equal(output_facts(output({ attached: false })).attached, 'no');
});

test('the summary keeps names as text and says n/a where a figure cannot be made', () => {
    const flat = [['0.200', '0.200'], ['0.300', '0.300'], ['0.400', '0.400'], ['nan', 'nan']];
    const fields = { adapters: [{ ...adapter, name: 'a`b [c] <d>', outputs: [output({ chromaticities: flat })] }] };
    const markdown = summary_markdown(fields);
    assert.ok(markdown.endsWith('|\n'), 'it ends with a line end');
    const row = markdown.split('\n')[2];
    assert.equal(row, '| 0.0 \\\\\\\\.\\\\DISPLAY1 | a\\`b \\[c\\] \\<d\\> | HDR | 0.05 | 600 | 400 | n/a | n/a | n/a | n/a | n/a | none |');
});
