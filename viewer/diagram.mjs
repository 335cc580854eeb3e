// One output's CIE 1931 xy chromaticity diagram as SVG: the spectral locus, the three
// reference gamuts, D65, and the display's own triangle and white point, with a legend. Lines
// differ in dash pattern and marker as well as in colour; text and axes take the page's text
// colour (currentColor), so that one drawing reads in light and dark mode, and a saved file
// names its colours itself.

import { d65, diagram_extent, references, spectral_locus } from './figures.mjs';

const svg_ns = 'http://www.w3.org/2000/svg';
const margin = { left: 46, right: 14, top: 14, bottom: 40 };

// Okabe and Ito's palette, told apart by readers with any common colour-vision deficiency.
export const reference_styles = {
    srgb: { color: '#E69F00', dash: '2 4', width: 2.5 },
    p3: { color: '#56B4E9', dash: '9 5', width: 2 },
    bt2020: { color: '#CC79A7', dash: '14 4 3 4', width: 2 },
};

function element(document, name, attributes = {}, text = null) {
    const node = document.createElementNS(svg_ns, name);
    for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, String(value));
    }
    if (text !== null) {
        node.textContent = text;
    }
    return node;
}

function round(value) {
    return Math.round(value * 100) / 100;
}

// How "before" is drawn where two readings share a diagram: thin, and dashed unlike any
// reference, beside "after", which is drawn as a display alone is.
export const before_style = { dash: '5 2 1 2', width: 1.5 };

function points_of(figures) {
    return figures === null ? [] : [...figures.primaries, figures.white].filter((p) => p.point).map((p) => p.point);
}

// `figures` as figures.js gives them for the output; `title` names the output; `before`, the
// figures of the same output in an earlier reading, or null.
export function build_diagram(document, figures, title, before = null) {
    const given = [...points_of(figures), ...points_of(before)];
    const extent = diagram_extent(given);
    // 600 pixels a unit for the usual extent, less for a wider one.
    const scale = 540 / Math.max(extent.x1 - extent.x0, extent.y1 - extent.y0);
    const width = (extent.x1 - extent.x0) * scale + margin.left + margin.right;
    const height = (extent.y1 - extent.y0) * scale + margin.top + margin.bottom;
    // A point beyond the extent is drawn towards where it lies, at a distance SVG can hold.
    const clamp = (v) => Math.max(-1e5, Math.min(1e5, v));
    const px = (x) => round(clamp(margin.left + (x - extent.x0) * scale));
    const py = (y) => round(clamp(margin.top + (extent.y1 - y) * scale));
    const points = (list) => list.map(([x, y]) => `${px(x)},${py(y)}`).join(' ');

    const svg = element(document, 'svg', {
        xmlns: svg_ns, viewBox: `0 0 ${round(width)} ${round(height)}`, width: round(width), height: round(height),
        role: 'img', class: 'diagram', 'font-family': 'system-ui, sans-serif', 'font-size': 13,
    });
    svg.append(element(document, 'title', {}, `CIE 1931 xy chromaticity diagram: ${title}`));

    const frame = element(document, 'g', { stroke: 'currentColor', 'stroke-opacity': 0.25, 'stroke-width': 1 });
    const labels = element(document, 'g', { fill: 'currentColor', 'fill-opacity': 0.8 });
    for (let tick = Math.ceil(extent.x0 * 10); tick <= Math.floor(extent.x1 * 10 + 1e-9); ++tick) {
        frame.append(element(document, 'line', { x1: px(tick / 10), x2: px(tick / 10), y1: py(extent.y0), y2: py(extent.y1) }));
        labels.append(element(document, 'text', { x: px(tick / 10), y: py(extent.y0) + 16, 'text-anchor': 'middle' }, (tick / 10).toFixed(1)));
    }
    for (let tick = Math.ceil(extent.y0 * 10); tick <= Math.floor(extent.y1 * 10 + 1e-9); ++tick) {
        frame.append(element(document, 'line', { x1: px(extent.x0), x2: px(extent.x1), y1: py(tick / 10), y2: py(tick / 10) }));
        labels.append(element(document, 'text', { x: px(extent.x0) - 6, y: py(tick / 10) + 4, 'text-anchor': 'end' }, (tick / 10).toFixed(1)));
    }
    labels.append(element(document, 'text', { x: px((extent.x0 + extent.x1) / 2), y: py(extent.y0) + 34, 'text-anchor': 'middle', 'font-style': 'italic' }, 'x'));
    labels.append(element(document, 'text', { x: 12, y: py((extent.y0 + extent.y1) / 2), 'font-style': 'italic' }, 'y'));
    svg.append(frame, labels);

    const locus = spectral_locus();
    svg.append(element(document, 'polygon', {
        class: 'locus', points: points(locus.map((p) => [p.x, p.y])),
        fill: 'currentColor', 'fill-opacity': 0.05, stroke: 'currentColor', 'stroke-width': 1.5, 'stroke-linejoin': 'round',
    }));
    // Wavelengths along the locus, each set off outwards from the diagram's middle.
    const marks = element(document, 'g', { fill: 'currentColor', 'fill-opacity': 0.7, 'font-size': 11, 'text-anchor': 'middle' });
    for (const p of locus.filter((q) => [460, 480, 520, 540, 560, 580, 600, 620].includes(q.lambda))) {
        const out = [p.x - 0.33, p.y - 0.33];
        const length = Math.hypot(...out);
        marks.append(element(document, 'text', { x: round(px(p.x) + (out[0] / length) * 16), y: round(py(p.y) - (out[1] / length) * 16 + 4) }, `${p.lambda}`));
    }
    svg.append(marks);

    for (const reference of references) {
        const style = reference_styles[reference.key];
        svg.append(element(document, 'polygon', {
            class: `reference ${reference.key}`, points: points(reference.primaries), fill: 'none',
            stroke: style.color, 'stroke-width': style.width, 'stroke-dasharray': style.dash, 'stroke-linecap': 'round',
        }));
    }
    svg.append(cross(document, px(d65[0]), py(d65[1]), 'd65'));

    const before_shown = before !== null && before.primaries.every((p) => p.point);
    if (before_shown) {
        svg.append(element(document, 'polygon', {
            class: 'display before', points: points(before.primaries.map((p) => p.point)), fill: 'none',
            stroke: 'currentColor', 'stroke-width': before_style.width, 'stroke-dasharray': before_style.dash, 'stroke-linejoin': 'round',
        }));
    }
    if (before !== null && before.white.point) {
        const [x, y] = before.white.point;
        svg.append(element(document, 'circle', {
            class: 'white before', cx: px(x), cy: py(y), r: 5, fill: 'none', stroke: 'currentColor',
            'stroke-width': before_style.width, 'stroke-dasharray': '2 1.5',
        }));
    }
    const shown = figures.primaries.every((p) => p.point);
    if (shown) {
        const triangle = figures.primaries.map((p) => p.point);
        svg.append(element(document, 'polygon', {
            class: 'display', points: points(triangle), fill: 'currentColor', 'fill-opacity': 0.08,
            stroke: 'currentColor', 'stroke-width': 2.5, 'stroke-linejoin': 'round',
        }));
        const centre = [0, 1].map((i) => triangle.reduce((sum, p) => sum + p[i], 0) / 3);
        ['R', 'G', 'B'].forEach((name, i) => {
            const [x, y] = triangle[i];
            svg.append(element(document, 'circle', { cx: px(x), cy: py(y), r: 3.5, fill: 'currentColor' }));
            const away = [x - centre[0], y - centre[1]];
            const length = Math.hypot(...away) || 1;
            svg.append(element(document, 'text', {
                x: round(px(x) + (away[0] / length) * 14), y: round(py(y) - (away[1] / length) * 14 + 4),
                'text-anchor': 'middle', 'font-weight': 'bold', fill: 'currentColor',
            }, name));
        });
    }
    if (figures.white.point) {
        const [x, y] = figures.white.point;
        svg.append(element(document, 'circle', { class: 'white', cx: px(x), cy: py(y), r: 5, fill: 'none', stroke: 'currentColor', 'stroke-width': 2 }));
    }

    const marks_of = { triangle: shown, white: Boolean(figures.white.point), before_triangle: before_shown, before_white: Boolean(before?.white.point) };
    svg.append(legend(document, px(extent.x1) - 190, py(extent.y1) + 6, marks_of, before !== null));
    return svg;
}

function cross(document, x, y, name) {
    return element(document, 'path', { class: name, d: `M${x - 6},${y}h12M${x},${y - 6}v12`, stroke: 'currentColor', 'stroke-width': 1.5 });
}

function legend(document, x, y, marks, compared) {
    const group = element(document, 'g', { class: 'legend', fill: 'currentColor' });
    const rows = [];
    if (marks.before_triangle) {
        rows.push(['Before', (gx, gy) => element(document, 'line', {
            x1: gx, x2: gx + 30, y1: gy, y2: gy, stroke: 'currentColor', 'stroke-width': before_style.width, 'stroke-dasharray': before_style.dash,
        })]);
    }
    if (marks.triangle) {
        rows.push([compared ? 'After' : 'This display', (gx, gy) => element(document, 'line', { x1: gx, x2: gx + 30, y1: gy, y2: gy, stroke: 'currentColor', 'stroke-width': 2.5 })]);
    }
    if (marks.before_white) {
        rows.push(['White point before', (gx, gy) => element(document, 'circle', {
            cx: gx + 15, cy: gy, r: 5, fill: 'none', stroke: 'currentColor', 'stroke-width': before_style.width, 'stroke-dasharray': '2 1.5',
        })]);
    }
    if (marks.white) {
        rows.push([compared ? 'White point after' : 'Its white point', (gx, gy) => element(document, 'circle', { cx: gx + 15, cy: gy, r: 5, fill: 'none', stroke: 'currentColor', 'stroke-width': 2 })]);
    }
    for (const reference of references) {
        const style = reference_styles[reference.key];
        rows.push([reference.name, (gx, gy) => element(document, 'line', {
            x1: gx, x2: gx + 30, y1: gy, y2: gy, stroke: style.color, 'stroke-width': style.width,
            'stroke-dasharray': style.dash, 'stroke-linecap': 'round',
        })]);
    }
    rows.push(['D65 white', (gx, gy) => cross(document, gx + 15, gy, 'd65-key')]);
    rows.push(['Spectral locus', (gx, gy) => element(document, 'line', { x1: gx, x2: gx + 30, y1: gy, y2: gy, stroke: 'currentColor', 'stroke-width': 1.5 })]);
    rows.forEach(([text, sample], i) => {
        const row_y = y + 12 + i * 20;
        group.append(sample(x, row_y), element(document, 'text', { x: x + 38, y: row_y + 4 }, text));
    });
    return group;
}

// A copy of the drawing that stands alone as a file: its own text colour and background.
export function standalone_svg(svg, dark) {
    const copy = svg.cloneNode(true);
    copy.setAttribute('color', dark ? '#e8e8e8' : '#1a1a1a');
    const background = copy.ownerDocument.createElementNS(svg_ns, 'rect');
    for (const [key, value] of Object.entries({ width: '100%', height: '100%', fill: dark ? '#1a1a1a' : '#ffffff' })) {
        background.setAttribute(key, value);
    }
    copy.insertBefore(background, copy.querySelector('title').nextSibling);
    return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
}
