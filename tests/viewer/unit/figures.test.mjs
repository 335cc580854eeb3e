// The page's geometry and figures, on cases worked by hand.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    clip_convex, d65, delta_uv, diagram_extent, distance_outside_locus, format_contrast, format_percent, gamut_against,
    luminance_figures, output_figures, polygon_area, references, spectral_locus, uv_of_xy,
} from '../../../viewer/figures.mjs';

function close(actual, expected, within = 1e-9, what = '') {
    assert.ok(Math.abs(actual - expected) <= within, `${what} ${actual} is not within ${within} of ${expected}`);
}

const reversed = (points) => [...points].reverse();
const big = [[0, 0], [4, 0], [0, 4]];
const small = [[1, 1], [2, 1], [1, 2]];

test('shoelace area, whichever way round', () => {
    close(polygon_area(big), 8);
    close(polygon_area(reversed(big)), 8);
    close(polygon_area([[0, 0], [1, 1], [2, 2]]), 0);
});

test('coverage and relative area of one triangle against another', () => {
    // Two triangles of area 18 that form a six-pointed star: their overlap is a hexagon of
    // area 12 (worked by integrating its width over y: 6 below y = 2, and 6 above it).
    const up = [[0, 0], [6, 0], [3, 6]];
    const down = [[0, 4], [6, 4], [3, -2]];
    const cases = [
        { what: 'a triangle against itself', display: big, reference: big, coverage: 1, relative: 1 },
        { what: 'one inside the reference', display: small, reference: big, coverage: 0.5 / 8, relative: 0.5 / 8 },
        { what: 'one around the reference', display: big, reference: small, coverage: 1, relative: 16 },
        { what: 'two apart', display: small, reference: [[10, 10], [12, 10], [10, 12]], coverage: 0, relative: 0.25 },
        { what: 'two crossing', display: up, reference: down, coverage: 2 / 3, relative: 1 },
        { what: 'sharing an edge', display: [[0, 0], [2, 0], [0, 2]], reference: [[0, 0], [2, 0], [2, 2]], coverage: 0.5, relative: 1 },
        { what: 'a flat triangle', display: [[0, 0], [1, 1], [2, 2]], reference: big, coverage: 0, relative: 0 },
    ];
    for (const c of cases) {
        for (const [display, reference] of [[c.display, c.reference], [reversed(c.display), c.reference],
            [c.display, reversed(c.reference)], [reversed(c.display), reversed(c.reference)]]) {
            const result = gamut_against(display, reference);
            close(result.coverage, c.coverage, 1e-12, `${c.what}: coverage`);
            close(result.relative_area, c.relative, 1e-12, `${c.what}: relative area`);
        }
    }
});

test('the clipped polygon of two crossing triangles is the hexagon', () => {
    const hexagon = clip_convex([[0, 0], [6, 0], [3, 6]], [[0, 4], [6, 4], [3, -2]]);
    assert.equal(hexagon.length, 6);
    close(polygon_area(hexagon), 12);
});

test('the references against each other', () => {
    const [srgb, p3, bt2020] = references.map((r) => r.primaries);
    // sRGB's xy area, by hand: 0.2241 / 2; BT.2020's: 0.423733 / 2.
    close(polygon_area(srgb), 0.11205, 1e-12);
    close(polygon_area(bt2020), 0.2118665, 1e-12);
    const srgb_in_2020 = gamut_against(srgb, bt2020);
    close(srgb_in_2020.coverage, 0.11205 / 0.2118665, 1e-12);
    close(gamut_against(bt2020, srgb).coverage, 1, 1e-12);
    close(gamut_against(p3, p3).coverage, 1, 1e-12);
});

test('u′v′ of D65, and distances in it', () => {
    // 4 × 0.3127 / 6.3226 and 9 × 0.3290 / 6.3226.
    const [u, v] = uv_of_xy(d65);
    close(u, 1.2508 / 6.3226, 1e-12);
    close(v, 2.961 / 6.3226, 1e-12);
    close(delta_uv(d65, d65), 0);
    // x 0.313, y 0.329: u′ 1.252 / 6.322, v′ 2.961 / 6.322.
    close(delta_uv([0.313, 0.329], d65), Math.hypot(1.252 / 6.322 - u, 2.961 / 6.322 - v), 1e-12);
});

test('percentages, contrast', () => {
    assert.equal(format_percent(0.9714), '97.1 %');
    assert.equal(format_percent(1.8908), '189.1 %');
    assert.equal(format_percent(0), '0.0 %');
    assert.equal(format_contrast(12000), '12000:1');
    assert.equal(format_contrast(2.54), '2.5:1');
});

test('luminances: contrast and stops, or why there are none', () => {
    const cases = [
        { values: ['0.05', '600', '400'], contrast: 12000, stops: Math.log2(12000) },
        { values: ['0', '600', '400'], missing: 'the minimum was not reported' },
        { values: ['0.05', '0', '0'], missing: 'the maximum was not reported' },
        { values: ['nan', '600', '400'], missing: 'the minimum is nan' },
        { values: ['0.05', 'inf', '400'], missing: 'the maximum is inf' },
        { values: ['-1', '600', '400'], missing: 'the minimum is below zero' },
        { values: ['700', '600', '400'], missing: 'the maximum is below the minimum' },
        { values: ['1e-05', '1000', '-inf'], contrast: 1e8, stops: Math.log2(1e8) },
    ];
    for (const c of cases) {
        const result = luminance_figures(c.values);
        if (c.missing) {
            assert.equal(result.contrast, null, c.values.join());
            assert.equal(result.contrast_missing, c.missing);
        } else {
            close(result.contrast, c.contrast, 1e-6, c.values.join());
            close(result.stops, c.stops, 1e-9);
        }
    }
    assert.deepEqual(luminance_figures(['0', '-inf', 'nan']).values.map((v) => v.state), ['not-reported', 'not-finite', 'not-finite']);
});

const srgb_texts = [['0.640', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']];
const zeros = [['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000'], ['0.000', '0.000']];

test('an output\'s figures: reported, not reported, and why a figure is missing', () => {
    const shown = output_figures(srgb_texts, ['0.05', '600', '400']);
    assert.deepEqual(shown.gamut.map((g) => g.key), ['srgb', 'p3', 'bt2020']);
    close(shown.gamut[0].xy.coverage, 1, 1e-12);
    close(shown.gamut[0].uv.coverage, 1, 1e-12);
    assert.equal(shown.gamut_missing, null);

    const wine = output_figures(zeros, ['0', '0', '0']);
    assert.equal(wine.gamut, null);
    assert.equal(wine.gamut_missing, 'not reported');
    assert.equal(wine.white_missing, 'not reported');
    assert.ok(wine.primaries.every((p) => p.point === undefined), 'no point is drawn from zeros');
    assert.equal(wine.luminance.contrast_missing, 'the minimum was not reported');

    const cases = [
        { what: 'a flat triangle', texts: [['0.200', '0.200'], ['0.300', '0.300'], ['0.400', '0.400'], ['0.313', '0.329']],
            missing: 'the primaries lie on one line: the gamut has no area', drawn: true },
        { what: 'a vertex beyond every colour', texts: [['1.200', '0.300'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']],
            missing: 'the red primary (1.200, 0.300) lies outside the chromaticity diagram', drawn: true },
        { what: 'a negative coordinate', texts: [['0.640', '0.330'], ['0.300', '-0.100'], ['0.150', '0.060'], ['0.313', '0.329']],
            missing: 'the green primary (0.300, -0.100) lies outside the chromaticity diagram', drawn: true },
        { what: 'one primary not reported', texts: [['0.640', '0.330'], ['0.000', '0.000'], ['0.150', '0.060'], ['0.313', '0.329']],
            missing: 'the green primary was not reported' },
        { what: 'a primary that is not a number', texts: [['nan', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], ['0.313', '0.329']],
            missing: 'the red primary is nan, 0.330' },
    ];
    for (const c of cases) {
        const figures = output_figures(c.texts, ['0', '0', '0']);
        assert.equal(figures.gamut, null, c.what);
        assert.equal(figures.gamut_missing, c.missing, c.what);
        assert.equal(figures.primaries.every((p) => p.point !== undefined), Boolean(c.drawn), `${c.what}: drawn as given`);
    }
    const white_nan = output_figures([...srgb_texts.slice(0, 3), ['nan', 'nan']], ['0', '0', '0']);
    assert.equal(white_nan.white_delta_uv, null);
    assert.equal(white_nan.white_missing, 'the white point is nan, nan');
    assert.notEqual(white_nan.gamut, null, 'the gamut stands without the white point');
});

test('the spectral locus, from the CIE\'s table, and how far a point lies outside it', () => {
    const locus = spectral_locus();
    assert.equal(locus.length, 700 - 380 + 1);
    assert.deepEqual([locus[0].lambda, locus.at(-1).lambda], [380, 700]);
    // The CIE's published chromaticities of three wavelengths, to four decimals.
    for (const [lambda, x, y] of [[380, 0.1741, 0.0050], [520, 0.0743, 0.8338], [700, 0.7347, 0.2653]]) {
        const point = locus[lambda - 380];
        close(point.x, x, 0.00005, `x at ${lambda} nm`);
        close(point.y, y, 0.00005, `y at ${lambda} nm`);
    }
    // Inside, on or near the locus, each worked from the table: D65; the display standards'
    // primaries, BT.2020's and DCI-P3's red on the locus, some 0.0003 outside its polygon of 1 nm
    // steps as printed to three decimals.
    const near = [
        [d65, 0], [[0.640, 0.330], 0], [[0.210, 0.710], 0], [[0.680, 0.320], 0.000121], [[0.708, 0.292], 0.000035],
        [[0.170, 0.797], 0.000284], [[0.131, 0.046], 0.000247], [[0.735, 0.265], 0.000438], [[0.070, 0.834], 0.001047],
        [[0.736, 0.264], 0.001853], [[0.000, 0.500], 0.011848], [[0.300, 0.000], 0.057526],
    ];
    for (const [point, distance] of near) {
        close(distance_outside_locus(point), distance, 0.000001, `${point}`);
    }
});

test('the diagram\'s extent grows by tenths to hold every given point', () => {
    assert.deepEqual(diagram_extent([[0.64, 0.33]]), { x0: 0, x1: 0.8, y0: 0, y1: 0.9 });
    assert.deepEqual(diagram_extent([[1.2, 0.3], [0.3, -0.1]]), { x0: 0, x1: 1.2, y0: -0.1, y1: 0.9 });
    assert.deepEqual(diagram_extent([[3e38, -3e38]]), { x0: 0, x1: 2, y0: -1, y1: 0.9 });
});

// Edges that a person would see wrong, each worked by hand.
test('edges of what counts as a point, a triangle and a figure', () => {
    const white = ['0.313', '0.329'];
    const cases = [
        { what: 'a primary with one coordinate zero is a value', texts: [['0.640', '0.330'], ['0.000', '0.600'], ['0.150', '0.060'], white],
            states: ['value', 'value', 'value'], gamut: true },
        // x + y of BT.2020's red is exactly 1: on the diagram's edge, not beyond it.
        { what: 'exactly the BT.2020 primaries', texts: [['0.708', '0.292'], ['0.170', '0.797'], ['0.131', '0.046'], white],
            states: ['value', 'value', 'value'], gamut: true },
        { what: 'a negative x', texts: [['-0.100', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], white],
            states: ['outside', 'value', 'value'], missing: 'the red primary (-0.100, 0.330) lies outside the chromaticity diagram' },
        { what: 'two primaries not reported, one reported', texts: [['0.640', '0.330'], ['0.000', '0.000'], ['0.000', '0.000'], white],
            states: ['value', 'not-reported', 'not-reported'], missing: 'the green primary was not reported' },
        { what: 'the smallest triangle that three decimals print', texts: [['0.100', '0.100'], ['0.101', '0.101'], ['0.102', '0.103'], white],
            states: ['value', 'value', 'value'], gamut: true },
    ];
    for (const c of cases) {
        const figures = output_figures(c.texts, ['0', '0', '0']);
        assert.deepEqual(figures.primaries.map((p) => p.state), c.states, c.what);
        assert.equal(figures.gamut !== null, Boolean(c.gamut), `${c.what}: ${figures.gamut_missing}`);
        if (c.missing) {
            assert.equal(figures.gamut_missing, c.missing, c.what);
        }
    }
    const bt2020 = output_figures([['0.708', '0.292'], ['0.170', '0.797'], ['0.131', '0.046'], white], ['0', '0', '0']);
    close(bt2020.gamut[2].xy.coverage, 1, 1e-12, 'BT.2020 covers itself');
    // Half of |0.001 × 0.003 − 0.002 × 0.001|.
    const smallest = output_figures([['0.100', '0.100'], ['0.101', '0.101'], ['0.102', '0.103'], white], ['0', '0', '0']);
    close(smallest.gamut[0].xy.relative_area, 0.0000005 / 0.11205, 1e-9, 'the smallest triangle\'s area');

    const beyond = output_figures([['0.640', '0.330'], ['0.300', '0.600'], ['0.150', '0.060'], ['1.200', '0.300']], ['0', '0', '0']);
    assert.equal(beyond.white_delta_uv, null);
    assert.equal(beyond.white_missing, 'the white point (1.200, 0.300) lies outside the chromaticity diagram');
});

test('contrast at its edges', () => {
    const cases = [
        { values: ['0.05', '-600', '0'], missing: 'the maximum is below zero' },
        { values: ['400', '400', '0'], text: '1.0:1' },
        { values: ['40', '400', '0'], text: '10:1' },
        { values: ['41', '400', '0'], text: '9.8:1' },
    ];
    for (const c of cases) {
        const result = luminance_figures(c.values);
        if (c.missing) {
            assert.equal(result.contrast, null, c.values.join());
            assert.equal(result.contrast_missing, c.missing, c.values.join());
        } else {
            assert.equal(format_contrast(result.contrast), c.text, c.values.join());
        }
    }
});

test('the diagram\'s extent grows to the next tenth', () => {
    assert.deepEqual(diagram_extent([[-0.05, -0.04]]), { x0: -0.1, x1: 0.8, y0: -0.1, y1: 0.9 });
    assert.deepEqual(diagram_extent([[0.81, 0.91]]), { x0: 0, x1: 0.9, y0: 0, y1: 1 });
});
