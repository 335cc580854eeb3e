// The findings of one output, each rule on both sides of each of its bounds, and the DisplayHDR
// tiers that reported figures reach, each figure on both sides of a tier's bound.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { displayhdr_reach, displayhdr_tiers, tier_cell, tier_lines } from '../../../viewer/displayhdr.mjs';
import { output_figures } from '../../../viewer/figures.mjs';
import { finding_rules, findings_count, output_findings } from '../../../viewer/findings.mjs';
import { output_fields } from './output_fields.mjs';

const d65 = ['0.313', '0.329'];
const standards = {
    'sRGB/BT.709': [['0.640', '0.330'], ['0.300', '0.600'], ['0.150', '0.060']],
    'DCI-P3': [['0.680', '0.320'], ['0.265', '0.690'], ['0.150', '0.060']],
    'BT.2020': [['0.708', '0.292'], ['0.170', '0.797'], ['0.131', '0.046']],
    'Adobe RGB (1998)': [['0.640', '0.330'], ['0.210', '0.710'], ['0.150', '0.060']],
};
const zeros = ['0.000', '0.000'];

// A clean HDR10 display with BT.2020's primaries, which has no finding at all.
const output = (fields = {}) => output_fields(0, '\\\\.\\DISPLAY1', { chromaticities: [...standards['BT.2020'], d65], luminances: ['0.05', '1000', '600'], ...fields });

const sdr = { color_space: 0, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709' };
const lum = (min, max, full_frame) => ({ luminances: [min, max, full_frame] });
const points = (red, green, blue, white = d65) => ({ chromaticities: [red, green, blue, white] });
const [bt2020_red, bt2020_green, bt2020_blue] = standards['BT.2020'];
const [srgb_red, srgb_green, srgb_blue] = standards['sRGB/BT.709'];

test('every rule on both sides of its bounds, and a clean HDR10 display has no finding', () => {
    const cases = [
        { what: 'a clean HDR10 display', fields: {}, ids: [] },
        // hdr-low-bit-depth: HDR10 with 1 to 9 bits.
        { what: '9 bits in HDR10', fields: { bits_per_color: 9 }, ids: ['hdr-low-bit-depth'], says: /Bits-per-color is 9 /, tries: /laptop panel/ },
        { what: '1 bit in HDR10', fields: { bits_per_color: 1 }, ids: ['hdr-low-bit-depth'] },
        { what: '10 bits in HDR10', fields: { bits_per_color: 10 }, ids: [] },
        { what: 'bits not reported in HDR10', fields: { bits_per_color: 0 }, ids: [] },
        { what: '8 bits in SDR', fields: { ...sdr, bits_per_color: 8, ...lum('0.2', '300', '300') }, ids: [] },
        // hdr-no-peak: HDR10 and no finite maximum.
        { what: 'no maximum in HDR10', fields: lum('0.05', '0', '600'), ids: ['hdr-no-peak'], says: /Max luminance is 0 nits \(not reported\)/ },
        { what: 'a maximum of nan in HDR10', fields: lum('0.05', 'nan', '600'), ids: ['hdr-no-peak'], says: /Max luminance is nan nits/ },
        { what: 'a maximum of inf in HDR10', fields: lum('0.05', 'inf', '600'), ids: ['hdr-no-peak'] },
        { what: 'a maximum of -inf in HDR10', fields: lum('0.05', '-inf', '600'), ids: ['hdr-no-peak'] },
        { what: 'no maximum in SDR', fields: { ...sdr, ...lum('0.05', '0', '0') }, ids: [] },
        // peak-beyond-pq: above 10000 nits, 10000.1 being the least that nitscope prints above.
        { what: 'a maximum of 10000', fields: lum('0.05', '10000', '600'), ids: [] },
        { what: 'a maximum of 10000.1', fields: lum('0.05', '10000.1', '600'), ids: ['peak-beyond-pq'], says: /Max luminance is 10000\.1 nits/ },
        { what: 'a full frame of 10000.1 below a higher maximum', fields: lum('0.05', '3e+06', '10000.1'), ids: ['peak-beyond-pq'],
            says: /Max luminance is 3e\+06 nits, and Max full-frame luminance is 10000\.1 nits/ },
        { what: 'a full frame of 10000 below a higher maximum', fields: lum('0.05', '12000', '10000'), ids: ['peak-beyond-pq'], says: /^Max luminance is 12000 nits:/ },
        // full-frame-above-peak: both reported, the full frame above the maximum.
        { what: 'a full frame equal to the maximum', fields: lum('0.05', '1000', '1000'), ids: [] },
        { what: 'a full frame above the maximum', fields: lum('0.05', '1000', '1000.01'), ids: ['full-frame-above-peak'],
            says: /Max full-frame luminance is 1000\.01 nits, above Max luminance, 1000 nits/ },
        { what: 'a full frame above a maximum that is not reported', fields: { ...sdr, ...lum('0.05', '0', '600') }, ids: [] },
        { what: 'a full frame above a maximum of 10000 and beyond PQ', fields: lum('0.05', '10000', '10000.1'), ids: ['peak-beyond-pq', 'full-frame-above-peak'] },
        // negative-luminance: any finite one below zero.
        { what: 'a minimum below zero', fields: lum('-0.5', '1000', '600'), ids: ['negative-luminance'], says: /Min luminance is -0\.5 nits/ },
        { what: 'a maximum and a full frame below zero', fields: lum('0.05', '-1', '-2'), ids: ['negative-luminance'],
            says: /Max luminance is -1 nits, and Max full-frame luminance is -2 nits/ },
        { what: 'a minimum of -inf', fields: lum('-inf', '1000', '600'), ids: [] },
        { what: 'a minimum of zero', fields: lum('0', '1000', '600'), ids: [] },
        // black-at-or-above-peak: both reported and not negative, the minimum at or above the maximum.
        { what: 'a minimum just below the maximum', fields: lum('999.999', '1000', '600'), ids: [] },
        { what: 'a minimum equal to the maximum', fields: lum('1000', '1000', '600'), ids: ['black-at-or-above-peak'], says: /the same as Max luminance/ },
        { what: 'a minimum above the maximum', fields: lum('1001', '1000', '600'), ids: ['black-at-or-above-peak'], says: /Min luminance is 1001 nits, above/ },
        // impossible-chromaticity: off the diagram, or more than 0.001 outside the locus.
        { what: 'a red just inside the locus\'s margin', fields: points(['0.735', '0.265'], bt2020_green, bt2020_blue), ids: [] },
        { what: 'a red just outside it', fields: points(['0.736', '0.264'], bt2020_green, bt2020_blue), ids: ['impossible-chromaticity'],
            says: /Red primary is 0\.736, 0\.264, 0\.002 outside the spectral locus/ },
        { what: 'a green just outside it', fields: points(bt2020_red, ['0.070', '0.834'], bt2020_blue), ids: ['impossible-chromaticity'], says: /Green primary is 0\.070, 0\.834/ },
        { what: 'a laser-like red on the locus', fields: points(['0.725', '0.273'], bt2020_green, bt2020_blue), ids: [] },
        { what: 'a negative x', fields: points(['-0.010', '0.300'], bt2020_green, bt2020_blue), ids: ['impossible-chromaticity'], says: /outside the chromaticity diagram/ },
        { what: 'a white point whose x + y passes 1', fields: points(bt2020_red, bt2020_green, bt2020_blue, ['0.800', '0.300']), ids: ['impossible-chromaticity'],
            says: /White point is 0\.800, 0\.300/ },
        { what: 'a point below the line of purples', fields: points(bt2020_red, bt2020_green, ['0.300', '0.000']), ids: ['impossible-chromaticity'] },
        { what: 'a primary that is nan', fields: points(['nan', '0.300'], bt2020_green, bt2020_blue), ids: [] },
        // white-outside-primaries: a gamut and a white point outside its triangle.
        { what: 'a white point on a corner of the triangle', fields: points(srgb_red, srgb_green, srgb_blue, srgb_red), ids: [] },
        { what: 'a white point just outside the triangle', fields: points(srgb_red, srgb_green, srgb_blue, ['0.641', '0.330']), ids: ['white-outside-primaries'],
            says: /White point is 0\.641, 0\.330, outside the triangle/ },
        { what: 'a green white point, inside the locus', fields: points(srgb_red, srgb_green, srgb_blue, ['0.150', '0.700']), ids: ['white-outside-primaries'] },
        { what: 'a white point outside a flat triangle', fields: points(['0.200', '0.200'], ['0.300', '0.300'], ['0.400', '0.400']), ids: [] },
        { what: 'a white point outside a triangle with a primary off the diagram', fields: points(['1.200', '0.300'], bt2020_green, bt2020_blue, ['0.600', '0.100']),
            ids: ['impossible-chromaticity'] },
        // unexpected-colour-space: neither 0 nor 12.
        { what: 'colour space 1', fields: { color_space: 1, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709' }, ids: ['unexpected-colour-space'],
            says: /Color space is DXGI_COLOR_SPACE_RGB_FULL_G10_NONE_P709 \(1\)/ },
        // hdr-display-in-sdr: SDR with a maximum of 400 nits or more.
        { what: 'SDR at 400 nits', fields: { ...sdr, ...lum('0.2', '400', '300') }, ids: ['hdr-display-in-sdr'], says: /Max luminance is 400 nits/, tries: /Use HDR/ },
        { what: 'SDR at 399.999 nits', fields: { ...sdr, ...lum('0.2', '399.999', '300') }, ids: [] },
        { what: 'SDR at inf nits', fields: { ...sdr, ...lum('0.2', 'inf', '300') }, ids: [] },
        // no-colour-data: no primary and no white point.
        { what: 'no colour data', fields: points(zeros, zeros, zeros, zeros), ids: ['no-colour-data'] },
        { what: 'a white point alone', fields: points(zeros, zeros, zeros, d65), ids: [] },
        { what: 'a white point of nan and no primaries', fields: points(zeros, zeros, zeros, ['nan', 'nan']), ids: [] },
        // not-on-desktop.
        { what: 'not attached to the desktop', fields: { attached: false }, ids: ['not-on-desktop'], says: /Attached to desktop is FALSE/ },
        // Problems first, in the rules' order.
        { what: 'several at once', fields: { attached: false, bits_per_color: 8, ...lum('0.05', '0', '600') }, ids: ['hdr-low-bit-depth', 'hdr-no-peak', 'not-on-desktop'] },
    ];
    for (const c of cases) {
        const found = output_findings(output(c.fields));
        assert.deepEqual(found.map((f) => f.id), c.ids, c.what);
        for (const finding of found) {
            const rule = finding_rules.find((r) => r.id === finding.id);
            assert.equal(finding.level, rule.level, c.what);
            assert.equal(finding.grounds, rule.grounds, c.what);
            assert.ok(finding.text.length > 0 && typeof finding.try === 'string', c.what);
        }
        if (c.says) {
            assert.match(found[0].text, c.says, c.what);
        }
        if (c.tries) {
            assert.match(found[0].try, c.tries, c.what);
        }
    }
    // The levels, as the rules fix them.
    const notes = finding_rules.filter((r) => r.level === 'note').map((r) => r.id);
    assert.deepEqual(notes, ['unexpected-colour-space', 'hdr-display-in-sdr', 'no-colour-data', 'not-on-desktop']);
});

test('the display standards\' primaries, as printed, are no impossible chromaticity', () => {
    for (const [name, primaries] of Object.entries(standards)) {
        assert.deepEqual(output_findings(output(points(...primaries))), [], name);
    }
});

test('the findings count', () => {
    const finding = (level) => ({ level });
    const cases = [
        [[], 'none'],
        [[finding('problem')], '1 problem'],
        [[finding('note')], '1 note'],
        [[finding('problem'), finding('problem'), finding('note')], '2 problems, 1 note'],
        [[finding('problem'), finding('note'), finding('note')], '1 problem, 2 notes'],
    ];
    for (const [findings, text] of cases) {
        assert.equal(findings_count(findings), text);
    }
});

// The figures that a tier holds, with coverage as the page shows it: `coverage` are the shares
// of BT.709 and DCI-P3 that the display covers.
function reach_of(luminances, coverage = [1, 1]) {
    const shown = output({ luminances });
    const figures = output_figures(shown.chromaticities, shown.luminances);
    figures.gamut = [{ key: 'srgb', xy: { coverage: coverage[0] } }, { key: 'p3', xy: { coverage: coverage[1] } }, { key: 'bt2020', xy: { coverage: 1 } }];
    return displayhdr_reach(figures);
}

test('each tier on both sides of each of its bounds', () => {
    // A figure just short of a tier's, as nitscope prints it (six significant digits): a peak or
    // full frame 0.001 below, a black one unit of its sixth digit above.
    const below = (value) => `${value - 0.001}`;
    const above = { 0.4: '0.400001', 0.1: '0.100001', 0.05: '0.0500001', 0.02: '0.0200001', 0.0005: '0.000500001' };
    for (const tier of displayhdr_tiers) {
        const at = [`${tier.black}`, `${tier.peak}`, `${tier.full_frame}`];
        const coverage = [tier.bt709 / 100, tier.p3 / 100];
        const reached = (reach) => reach.kinds.find((k) => k.kind === tier.kind).reached?.name;
        assert.equal(reached(reach_of(at, coverage)), tier.name, `${tier.name} at its bounds`);
        const short = [
            ['peak', [at[0], below(tier.peak), at[2]], coverage],
            ['full frame', [at[0], at[1], below(tier.full_frame)], coverage],
            ['black', [above[tier.black], at[1], at[2]], coverage],
            // Coverage as the one-decimal figure shown: 0.98949 shows as 98.9 %, 0.98951 as 99.0 %.
            ['BT.709', at, [coverage[0] - 0.00051, coverage[1]]],
            ['DCI-P3', at, [coverage[0], coverage[1] - 0.00051]],
        ];
        for (const [figure, luminances, covered] of short) {
            assert.notEqual(reached(reach_of(luminances, covered)), tier.name, `${tier.name}: ${figure} just short (${luminances}, ${covered})`);
        }
        assert.equal(reached(reach_of(at, [coverage[0] - 0.00049, coverage[1] - 0.00049])), tier.name, `${tier.name}: coverage that shows as the bound`);
    }
});

test('the tier cell, what falls short, and a minimum of zero', () => {
    const cases = [
        { what: 'both kinds', luminances: ['0.0005', '1015.5', '603.2'], cell: 'DisplayHDR 1000, True Black 600' },
        { what: 'True Black alone', luminances: ['0.0005', '450', '250'], cell: 'DisplayHDR True Black 400' },
        { what: 'neither', luminances: ['0.5', '1000', '600'], cell: 'none' },
        { what: 'DisplayHDR 400 with 90 % of DCI-P3', luminances: ['0.4', '400', '320'], coverage: [0.99, 0.9], cell: 'DisplayHDR 400' },
        { what: 'the minimum not reported', luminances: ['0', '1000', '600'], cell: 'not reported' },
        { what: 'a maximum of nan', luminances: ['0.05', 'nan', '600'], cell: 'n/a' },
        { what: 'a negative minimum', luminances: ['-0.1', '1000', '600'], cell: 'n/a' },
    ];
    for (const c of cases) {
        assert.equal(tier_cell(reach_of(c.luminances, c.coverage)), c.cell, c.what);
    }
    const both = reach_of(['0.0005', '1015.5', '603.2'], [1, 0.997]);
    assert.deepEqual(tier_lines(both).slice(0, 2), [
        'By its reported figures: DisplayHDR 1000, True Black 600.',
        'Short of DisplayHDR 1400: maximum luminance 1015.5 nits (needs 1400 nits), full-frame maximum luminance 603.2 nits (needs 900 nits).',
    ]);
    assert.match(tier_lines(both).at(-1), /^A tier is earned by measurement: .*VESA DisplayHDR CTS 1\.2/);
    const black = reach_of(['0.2', '600', '350'], [0.99, 0.95]);
    assert.equal(tier_lines(black)[0], 'By its reported figures: DisplayHDR 400.');
    assert.equal(tier_lines(black)[1], 'Short of DisplayHDR 500: minimum luminance 0.2 nits (needs at most 0.1 nits).');
    assert.match(tier_lines(black)[2], /^Short of DisplayHDR True Black 400: minimum luminance 0\.2 nits \(needs at most 0\.0005 nits\)\.$/);

    // An OLED whose calibration set a true 0.
    const oled = reach_of(['0', '650', '400'], [1, 0.99]);
    assert.equal(oled.kinds, null);
    assert.deepEqual(oled.missing, [{ name: 'minimum luminance', why: 'not reported' }]);
    assert.match(tier_lines(oled)[0], /^By its reported figures: no tier, since the minimum luminance is not reported\.$/);
    assert.match(tier_lines(oled)[1], /if that 0 is real, the figures reach DisplayHDR 600, True Black 600\.$/);
    // A gamut not reported: no tier, and nothing said of a true 0.
    const shown = output({ luminances: ['0', '1000', '600'], chromaticities: [zeros, zeros, zeros, zeros] });
    const unreported = displayhdr_reach(output_figures(shown.chromaticities, shown.luminances));
    assert.equal(tier_cell(unreported), 'not reported');
    assert.equal(unreported.if_black_is_zero, null);
    assert.deepEqual(unreported.missing.map((m) => m.name), ['minimum luminance', 'sRGB/BT.709 coverage xy', 'DCI-P3 coverage xy']);
});
