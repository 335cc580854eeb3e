// The figures of one display, from the values that the reader took from its report: pure
// functions of numbers, with no page and no DOM, so that Node's test runner checks them on
// cases worked by hand.

import { locus_first_wavelength, locus_scale, locus_steps } from './cie_locus.mjs';

// The reference gamuts, with their x, y primaries in the order red, green, blue.
export const references = [
    { key: 'srgb', name: 'sRGB/BT.709', primaries: [[0.640, 0.330], [0.300, 0.600], [0.150, 0.060]] },
    { key: 'p3', name: 'DCI-P3 (D65)', primaries: [[0.680, 0.320], [0.265, 0.690], [0.150, 0.060]] },
    { key: 'bt2020', name: 'BT.2020', primaries: [[0.708, 0.292], [0.170, 0.797], [0.131, 0.046]] },
];

export const d65 = [0.3127, 0.3290];

// CIE 1976 u′v′ of a CIE 1931 xy chromaticity.
export function uv_of_xy([x, y]) {
    const d = -2 * x + 12 * y + 3;
    return [4 * x / d, 9 * y / d];
}

// Shoelace area: positive when the vertices go counter-clockwise.
function signed_area(points) {
    let twice = 0;
    for (let i = 0; i < points.length; ++i) {
        const [x0, y0] = points[i];
        const [x1, y1] = points[(i + 1) % points.length];
        twice += x0 * y1 - x1 * y0;
    }
    return twice / 2;
}

// The area, whichever way round the vertices go.
export function polygon_area(points) {
    return Math.abs(signed_area(points));
}

// Which side of the directed edge a → b the point p lies on: positive on the left.
function side(a, b, p) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

function crossing(a, b, p, q) {
    // Where the segment p → q meets the line through a and b (p and q lie on its two sides).
    const sp = side(a, b, p);
    const sq = side(a, b, q);
    const t = sp / (sp - sq);
    return [p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])];
}

// The part of `subject` that lies inside the convex polygon `clip` (Sutherland–Hodgman). The
// clip polygon is turned counter-clockwise first, so that either order of its vertices works.
export function clip_convex(subject, clip) {
    const edges = signed_area(clip) < 0 ? [...clip].reverse() : clip;
    let result = subject;
    for (let i = 0; i < edges.length && result.length > 0; ++i) {
        const a = edges[i];
        const b = edges[(i + 1) % edges.length];
        const input = result;
        result = [];
        for (let j = 0; j < input.length; ++j) {
            const p = input[j];
            const q = input[(j + 1) % input.length];
            const p_in = side(a, b, p) >= 0;
            const q_in = side(a, b, q) >= 0;
            if (p_in) {
                result.push(p);
            }
            if (p_in !== q_in) {
                result.push(crossing(a, b, p, q));
            }
        }
    }
    return result;
}

// The display's triangle against a reference's, in one chromaticity plane: the share of the
// reference that the display covers, and the display's area relative to the reference's.
export function gamut_against(display, reference) {
    const reference_area = polygon_area(reference);
    return {
        coverage: polygon_area(clip_convex(display, reference)) / reference_area,
        relative_area: polygon_area(display) / reference_area,
    };
}

// Distance between two chromaticities in the u′v′ plane.
export function delta_uv(xy, other) {
    const [u0, v0] = uv_of_xy(xy);
    const [u1, v1] = uv_of_xy(other);
    return Math.hypot(u1 - u0, v1 - v0);
}

// A value as the reader hands it over: the text that nitscope printed and the number it
// stands for. Zero is what Windows gives when nothing reported the value; "nan", "inf" and
// "-inf" are carried as printed.
export function value_state(text) {
    const value = Number(text === 'inf' ? Infinity : text === '-inf' ? -Infinity : text);
    if (!Number.isFinite(value)) {
        return { state: 'not-finite', text };
    }
    if (value === 0) {
        return { state: 'not-reported', text };
    }
    return { state: 'value', text, value };
}

const point_names = ['red primary', 'green primary', 'blue primary', 'white point'];

// A chromaticity pair: reported when both are finite and not both zero.
function point_state(pair, name) {
    const [x, y] = pair.map(value_state);
    if (x.state === 'not-finite' || y.state === 'not-finite') {
        return { state: 'not-finite', why: `the ${name} is ${pair[0]}, ${pair[1]}` };
    }
    if (x.state === 'not-reported' && y.state === 'not-reported') {
        return { state: 'not-reported', why: `the ${name} was not reported` };
    }
    const point = [x.value ?? 0, y.value ?? 0];
    // Every real chromaticity has x, y ≥ 0 and x + y ≤ 1 (z ≥ 0).
    if (point[0] < 0 || point[1] < 0 || point[0] + point[1] > 1) {
        return { state: 'outside', point, why: `the ${name} (${pair[0]}, ${pair[1]}) lies outside the chromaticity diagram` };
    }
    return { state: 'value', point };
}

const percent_digits = 1;

export function format_percent(share) {
    return `${(share * 100).toFixed(percent_digits)} %`;
}

// Everything the page says of one output's colour: what can be drawn, and each figure or why
// it is missing. `chromaticities` are the reader's four [x, y] text pairs (red, green, blue,
// white), `luminances` its three texts (min, max, max full-frame).
export function output_figures(chromaticities, luminances) {
    const points = chromaticities.map((pair, i) => point_state(pair, point_names[i]));
    const primaries = points.slice(0, 3);
    const white = points[3];
    const figures = { primaries, white, gamut: null, gamut_missing: null, white_delta_uv: null, white_missing: null };

    const unreported = primaries.filter((p) => p.state === 'not-reported');
    const unusable = primaries.find((p) => p.state !== 'value' && p.state !== 'not-reported');
    if (unreported.length === 3) {
        figures.gamut_missing = 'not reported';
    } else if (unusable) {
        figures.gamut_missing = unusable.why;
    } else if (unreported.length > 0) {
        figures.gamut_missing = unreported[0].why;
    } else {
        const triangle = primaries.map((p) => p.point);
        // Printed to three decimals, a triangle that is not flat has an area of at least
        // 0.0000005; below a far smaller bound, only rounding keeps it from zero.
        if (polygon_area(triangle) < 1e-9) {
            figures.gamut_missing = 'the primaries lie on one line: the gamut has no area';
        } else {
            const triangle_uv = triangle.map(uv_of_xy);
            figures.gamut = references.map((reference) => ({
                key: reference.key,
                name: reference.name,
                xy: gamut_against(triangle, reference.primaries),
                uv: gamut_against(triangle_uv, reference.primaries.map(uv_of_xy)),
            }));
        }
    }

    if (white.state === 'value') {
        figures.white_delta_uv = delta_uv(white.point, d65);
    } else {
        figures.white_missing = white.state === 'not-reported' ? 'not reported' : white.why;
    }

    figures.luminance = luminance_figures(luminances);
    return figures;
}

const luminance_names = ['minimum', 'maximum', 'full-frame maximum'];

// The three luminances, and the contrast that the minimum and maximum span.
export function luminance_figures(luminances) {
    const states = luminances.map(value_state);
    const [min, max] = states;
    const result = { values: states, contrast: null, stops: null, contrast_missing: null };
    const missing = [min, max].map((s, i) => ({ s, name: luminance_names[i] })).find(({ s }) => s.state !== 'value');
    if (missing) {
        result.contrast_missing = missing.s.state === 'not-reported'
            ? `the ${missing.name} was not reported`
            : `the ${missing.name} is ${missing.s.text}`;
    } else if (min.value < 0 || max.value < 0) {
        result.contrast_missing = `the ${min.value < 0 ? 'minimum' : 'maximum'} is below zero`;
    } else if (max.value < min.value) {
        result.contrast_missing = 'the maximum is below the minimum';
    } else {
        result.contrast = max.value / min.value;
        result.stops = Math.log2(result.contrast);
    }
    return result;
}

// "N:1": whole numbers from 10:1 on, one decimal below.
export function format_contrast(ratio) {
    return `${ratio >= 10 ? Math.round(ratio).toString() : ratio.toFixed(1)}:1`;
}

// The spectral locus in xy, every nanometre from 380 to 700, as the CIE's own table gives it.
export function spectral_locus() {
    const points = [];
    let [x, y] = [0, 0];
    for (let i = 0; i < locus_steps.length; i += 2) {
        x += locus_steps[i];
        y += locus_steps[i + 1];
        points.push({ lambda: locus_first_wavelength + i / 2, x: x / locus_scale, y: y / locus_scale });
    }
    return points;
}

const locus_polygon = spectral_locus().map((p) => [p.x, p.y]);

function distance_to_segment([px, py], [ax, ay], [bx, by]) {
    const [dx, dy] = [bx - ax, by - ay];
    const length = dx * dx + dy * dy;
    // Towards 700 nm the table's points repeat to five decimals: a segment may be a point.
    const t = length === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / length));
    return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// Whether a point lies inside a polygon, by the crossings of a ray towards +x.
function inside_polygon([x, y], polygon) {
    let inside = false;
    for (let i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
        const [xi, yi] = polygon[i];
        const [xj, yj] = polygon[j];
        if ((yi > y) !== (yj > y) && x < xi + ((y - yi) * (xj - xi)) / (yj - yi)) {
            inside = !inside;
        }
    }
    return inside;
}

// How far an xy point lies outside the spectral locus closed by the line of purples: 0 inside.
export function distance_outside_locus(point) {
    if (inside_polygon(point, locus_polygon)) {
        return 0;
    }
    let nearest = Infinity;
    for (let i = 0, j = locus_polygon.length - 1; i < locus_polygon.length; j = i++) {
        nearest = Math.min(nearest, distance_to_segment(point, locus_polygon[j], locus_polygon[i]));
    }
    return nearest;
}

// The part of the xy plane that a diagram shows: the usual 0 to 0.8 by 0 to 0.9, grown by
// tenths to take in every given point (a display's vertex may lie anywhere), up to -1 to 2.
export function diagram_extent(points) {
    const extent = { x0: 0, x1: 0.8, y0: 0, y1: 0.9 };
    const out = (v, down) => Math.max(-1, Math.min(2, down ? Math.floor(v * 10) / 10 : Math.ceil(v * 10) / 10));
    for (const [x, y] of points) {
        extent.x0 = Math.min(extent.x0, out(x, true));
        extent.x1 = Math.max(extent.x1, out(x, false));
        extent.y0 = Math.min(extent.y0, out(y, true));
        extent.y1 = Math.max(extent.y1, out(y, false));
    }
    return extent;
}
