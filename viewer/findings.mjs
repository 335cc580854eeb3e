// What a reading means for one output: findings, each from a rule below with a fixed id, a level
// ("problem" or "note"), words that name the report's field and its value as nitscope printed it,
// what a person can try, and the document it rests on. A rule finds only what the report proves;
// apart from the rules about a missing value, it takes only values that were reported and are
// finite (a zero, nan or inf is already said where it stands). Pure: the reader's fields in,
// findings out, so that every bound is tested on both of its sides.

import { distance_outside_locus, output_figures } from './figures.mjs';

const hdr10 = 12;
const sdr = 0;
// The most that PQ encodes, in nits.
const pq_most = 10000;
// DisplayHDR 400's peak: the least that any DisplayHDR tier asks for.
const hdr_peak_least = 400;
// How far outside the locus's polygon of 1 nm steps a chromaticity may lie, in xy: the display
// standards' primaries on the locus, printed to three decimals, lie up to about 0.0003 outside.
const locus_margin = 0.001;

const luminance_fields = ['Min luminance', 'Max luminance', 'Max full-frame luminance'];
const point_fields = ['Red primary', 'Green primary', 'Blue primary', 'White point'];

const grounds = {
    output_desc: 'Microsoft\'s documentation of DXGI_OUTPUT_DESC1',
    displayhdr: 'VESA DisplayHDR CTS 1.2',
    pq: 'SMPTE ST 2084 (the PQ transfer function)',
    cta: 'CTA-861.3 (HDR static metadata: maximum and frame-average luminance)',
    ilv: 'CIE S 017:2020, the International Lighting Vocabulary (luminance)',
    observer: 'the CIE 1931 2° standard observer (the CIE\'s data table, DOI 10.25039/CIE.DS.xvudnb9b)',
    mixture: 'CIE 15:2018, Colorimetry (additive mixture of colour stimuli)',
};

const hdr10_words = 'the colour space is HDR10 (DXGI_COLOR_SPACE_RGB_FULL_G2084_NONE_P2020, 12)';

function nits(text) {
    return `${text} nits`;
}

function luminance_said(output, i) {
    return `${luminance_fields[i]} is ${nits(output.luminances[i])}`;
}

// The rules, in the order their findings are listed: problems, then notes. Each returns the
// finding's words ({text, try}) where it applies to the output, else null.
export const finding_rules = [
    {
        id: 'hdr-low-bit-depth', level: 'problem', grounds: `${grounds.output_desc} (BitsPerColor); ${grounds.displayhdr}`,
        find(output) {
            const bits = output.bits_per_color;
            if (output.color_space !== hdr10 || bits < 1 || bits > 9) {
                return null;
            }
            return {
                text: `Bits-per-color is ${bits} while ${hdr10_words}. Bits-per-color is the signal that Windows sends now, so it sends HDR10 with ${bits} bits a colour, and gradients can band. Every DisplayHDR tier asks for a 10-bit signal, and some apps turn their HDR on only where Bits-per-color is 10 or more.`,
                try: 'For an external display: a lower refresh rate, or another cable or port (the link may lack the bandwidth for 10 bits at this mode). A built-in laptop panel may be wired at 8 bits and dither to show more; the report cannot tell the two apart.',
            };
        },
    },
    {
        id: 'hdr-no-peak', level: 'problem', grounds: `${grounds.output_desc} (MaxLuminance)`,
        find(output, figures) {
            const max = figures.luminance.values[1];
            if (output.color_space !== hdr10 || max.state === 'value') {
                return null;
            }
            const said = max.state === 'not-reported' ? `${luminance_said(output, 1)} (not reported)` : luminance_said(output, 1);
            return {
                text: `${said} while ${hdr10_words}. Windows gives apps no peak for this display, so the apps that tone-map (games, video players) must guess one.`,
                try: 'The Windows HDR Calibration app sets a peak for the display.',
            };
        },
    },
    {
        id: 'peak-beyond-pq', level: 'problem', grounds: grounds.pq,
        find(output, figures) {
            const values = figures.luminance.values;
            const beyond = [1, 2].filter((i) => values[i].state === 'value' && values[i].value > pq_most);
            if (beyond.length === 0) {
                return null;
            }
            return {
                text: `${beyond.map((i) => luminance_said(output, i)).join(', and ')}: above the ${pq_most} nits that PQ encodes at most. No display reaches that: the figure comes from a virtual display's driver, an override or a wrong EDID, and an app that aims at it does not tone-map at all.`,
                try: 'If the display is a virtual one (a remote-desktop or streaming tool\'s driver), the figure is that driver\'s. Otherwise the Windows HDR Calibration app sets a peak for the display.',
            };
        },
    },
    {
        id: 'full-frame-above-peak', level: 'problem', grounds: grounds.cta,
        find(output, figures) {
            const [, max, full_frame] = figures.luminance.values;
            if (max.state !== 'value' || full_frame.state !== 'value' || full_frame.value <= max.value) {
                return null;
            }
            return {
                text: `${luminance_said(output, 2)}, above Max luminance, ${nits(max.text)}. The two figures contradict each other: the average over a whole frame can never pass the most that any part of it reaches.`,
                try: '',
            };
        },
    },
    {
        id: 'negative-luminance', level: 'problem', grounds: grounds.ilv,
        find(output, figures) {
            const values = figures.luminance.values;
            const negative = [0, 1, 2].filter((i) => values[i].state === 'value' && values[i].value < 0);
            if (negative.length === 0) {
                return null;
            }
            return {
                text: `${negative.map((i) => luminance_said(output, i)).join(', and ')}: below zero, which no light is. The display's EDID, its driver or an override gave a wrong figure.`,
                try: '',
            };
        },
    },
    {
        id: 'black-at-or-above-peak', level: 'problem', grounds: `${grounds.output_desc} (MinLuminance, MaxLuminance)`,
        find(output, figures) {
            const [min, max] = figures.luminance.values;
            if (min.state !== 'value' || max.state !== 'value' || min.value < 0 || max.value < 0 || min.value < max.value) {
                return null;
            }
            return {
                text: `${luminance_said(output, 0)}, ${min.value === max.value ? 'the same as' : 'above'} Max luminance, ${nits(max.text)}: the display would show no contrast at all. One of the two figures is wrong.`,
                try: '',
            };
        },
    },
    {
        id: 'impossible-chromaticity', level: 'problem', grounds: grounds.observer,
        find(output, figures) {
            const points = [...figures.primaries, figures.white];
            const impossible = [];
            points.forEach((point, i) => {
                const said = `${point_fields[i]} is ${output.chromaticities[i].join(', ')}`;
                if (point.state === 'outside') {
                    impossible.push(`${said}, outside the chromaticity diagram (no light has x or y below zero, or x + y above 1)`);
                } else if (point.state === 'value') {
                    const distance = distance_outside_locus(point.point);
                    if (distance > locus_margin) {
                        impossible.push(`${said}, ${distance.toFixed(3)} outside the spectral locus`);
                    }
                }
            });
            if (impossible.length === 0) {
                return null;
            }
            return {
                text: `${impossible.join('; ')}: a chromaticity that no light has. Figures made from it (coverage, Δu′v′) describe no real display.`,
                try: '',
            };
        },
    },
    {
        id: 'white-outside-primaries', level: 'problem', grounds: grounds.mixture,
        find(output, figures) {
            if (figures.gamut === null || figures.white.state !== 'value') {
                return null;
            }
            if (inside_triangle(figures.white.point, figures.primaries.map((p) => p.point))) {
                return null;
            }
            return {
                text: `White point is ${output.chromaticities[3].join(', ')}, outside the triangle of the primaries: no mix of the display's red, green and blue makes that white. One of the four points is wrong.`,
                try: '',
            };
        },
    },
    {
        id: 'unexpected-colour-space', level: 'note', grounds: `${grounds.output_desc} (ColorSpace)`,
        find(output) {
            if (output.color_space === sdr || output.color_space === hdr10) {
                return null;
            }
            return {
                text: `Color space is ${output.color_space_name} (${output.color_space}). DXGI documents only 0 (SDR) and 12 (HDR10) for an output, so what Windows sends this display cannot be told from the report.`,
                try: '',
            };
        },
    },
    {
        id: 'hdr-display-in-sdr', level: 'note', grounds: `${grounds.displayhdr} (DisplayHDR 400's peak)`,
        find(output, figures) {
            const max = figures.luminance.values[1];
            if (output.color_space !== sdr || max.state !== 'value' || max.value < hdr_peak_least) {
                return null;
            }
            return {
                text: `${luminance_said(output, 1)}, at least DisplayHDR 400's peak, while the colour space is SDR (DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709, 0). The display reports an HDR display's peak, but Windows drives it as SDR.`,
                try: 'If it is an HDR display: "Use HDR" in Settings > System > Display.',
            };
        },
    },
    {
        id: 'no-colour-data', level: 'note', grounds: grounds.output_desc,
        find(output, figures) {
            if (![...figures.primaries, figures.white].every((p) => p.state === 'not-reported')) {
                return null;
            }
            return {
                text: 'No primary and no white point is reported (each is 0.000, 0.000): apps get no colour data for this display. Remote sessions, virtual machines, Wine, older drivers and displays whose EDID carries none report so.',
                try: '',
            };
        },
    },
    {
        id: 'not-on-desktop', level: 'note', grounds: 'Microsoft\'s documentation of DXGI_OUTPUT_DESC (AttachedToDesktop)',
        find(output) {
            if (output.attached) {
                return null;
            }
            return {
                text: 'Attached to desktop is FALSE: Windows lists the output, but it is no part of the desktop, so nothing is shown on it now.',
                try: 'To use it, extend the desktop to it in Settings > System > Display.',
            };
        },
    },
];

// Whether a point lies inside the triangle or on its edge, whichever way round its corners go.
function inside_triangle(point, triangle) {
    const sides = triangle.map((a, i) => {
        const b = triangle[(i + 1) % 3];
        return (b[0] - a[0]) * (point[1] - a[1]) - (b[1] - a[1]) * (point[0] - a[0]);
    });
    return sides.every((s) => s >= 0) || sides.every((s) => s <= 0);
}

// The findings of one output, problems first, each {id, level, text, try, grounds}. `figures`
// are output_figures' of it, where the caller has them.
export function output_findings(output, figures = output_figures(output.chromaticities, output.luminances)) {
    const found = [];
    for (const rule of finding_rules) {
        const words = rule.find(output, figures);
        if (words !== null) {
            found.push({ id: rule.id, level: rule.level, text: words.text, try: words.try, grounds: rule.grounds });
        }
    }
    return found;
}

// Where the docs say more of a finding: its section of the page's own document.
export function finding_section(id) {
    return `docs/the-page.md#${id}`;
}

export function has_problem(findings) {
    return findings.some((f) => f.level === 'problem');
}

// "2 problems, 1 note", or "none".
export function findings_count(findings) {
    const problems = findings.filter((f) => f.level === 'problem').length;
    const notes = findings.length - problems;
    const parts = [];
    if (problems > 0) {
        parts.push(`${problems} ${problems === 1 ? 'problem' : 'problems'}`);
    }
    if (notes > 0) {
        parts.push(`${notes} ${notes === 1 ? 'note' : 'notes'}`);
    }
    return parts.length === 0 ? 'none' : parts.join(', ');
}
