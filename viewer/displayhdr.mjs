// The DisplayHDR tiers that an output's reported figures reach. A tier is earned by measurement;
// the report holds what the display's EDID (or an override, such as a calibration profile) told
// Windows. Since CTS 1.1 a certified display's EDID must carry accurate luminance and gamut data,
// so holding the reported figures against a tier's is a fair question, and the page always says
// that the answer is "by its reported figures". Pure: the reader's fields and the page's figures
// in, tiers out.

// VESA's DisplayHDR CTS 1.2 (May 2024), as displayhdr.org's performance criteria summarise it:
// the least peak (an 8 % centre patch) and full-screen long-duration luminance, the most black,
// in nits, and the least coverage of BT.709 and DCI-P3, in per cent.
export const displayhdr_source = 'VESA DisplayHDR CTS 1.2 (May 2024)';
export const displayhdr_tiers = [
    { name: 'DisplayHDR 400', kind: 'DisplayHDR', peak: 400, full_frame: 320, black: 0.4, bt709: 99, p3: 90 },
    { name: 'DisplayHDR 500', kind: 'DisplayHDR', peak: 500, full_frame: 320, black: 0.1, bt709: 99, p3: 95 },
    { name: 'DisplayHDR 600', kind: 'DisplayHDR', peak: 600, full_frame: 350, black: 0.1, bt709: 99, p3: 95 },
    { name: 'DisplayHDR 1000', kind: 'DisplayHDR', peak: 1000, full_frame: 600, black: 0.05, bt709: 99, p3: 95 },
    { name: 'DisplayHDR 1400', kind: 'DisplayHDR', peak: 1400, full_frame: 900, black: 0.02, bt709: 99, p3: 95 },
    { name: 'DisplayHDR True Black 400', kind: 'True Black', peak: 400, full_frame: 250, black: 0.0005, bt709: 99, p3: 95 },
    { name: 'DisplayHDR True Black 500', kind: 'True Black', peak: 500, full_frame: 300, black: 0.0005, bt709: 99, p3: 95 },
    { name: 'DisplayHDR True Black 600', kind: 'True Black', peak: 600, full_frame: 350, black: 0.0005, bt709: 99, p3: 95 },
];
export const tier_kinds = ['DisplayHDR', 'True Black'];

// The five figures, how the page names them, and which way a tier holds them.
const criteria = [
    { key: 'peak', name: 'maximum luminance', unit: ' nits', least: true },
    { key: 'full_frame', name: 'full-frame maximum luminance', unit: ' nits', least: true },
    { key: 'black', name: 'minimum luminance', unit: ' nits', least: false },
    { key: 'bt709', name: 'sRGB/BT.709 coverage xy', unit: ' %', least: true },
    { key: 'p3', name: 'DCI-P3 coverage xy', unit: ' %', least: true },
];

function meets(tier, figure, value) {
    return figure.least ? value >= tier[figure.key] : value <= tier[figure.key];
}

// The highest tier of each kind that every figure reaches, or null; and the next tier up of each
// kind, with each figure that falls short of it ({name, value, needed}).
function reach_of(values) {
    return tier_kinds.map((kind) => {
        const tiers = displayhdr_tiers.filter((t) => t.kind === kind);
        const reached = tiers.filter((t) => criteria.every((c) => meets(t, c, values[c.key].value)));
        const highest = reached.length === 0 ? null : reached[reached.length - 1];
        const next = tiers[highest === null ? 0 : tiers.indexOf(highest) + 1] ?? null;
        const short = next === null ? [] : criteria.filter((c) => !meets(next, c, values[c.key].value))
            .map((c) => ({ name: c.name, value: `${values[c.key].text}${c.unit}`, needed: `${c.least ? '' : 'at most '}${next[c.key]}${c.unit}` }));
        return { kind, reached: highest, next, short };
    });
}

// A coverage as the page shows it, to one decimal, so that what a person reads and the verdict
// agree.
function shown_coverage(gamut, key) {
    const text = (gamut.find((g) => g.key === key).xy.coverage * 100).toFixed(1);
    return { state: 'value', text, value: Number(text) };
}

// What the output's reported figures reach: {missing: [{name, why}], kinds: [{kind, reached,
// next, short}] for DisplayHDR and True Black, and if_black_is_zero: the same kinds where the
// minimum is 0 (which counts as not reported) and the rest is there, else null}, from the
// output's figures (output_figures').
export function displayhdr_reach(figures) {
    const [black, peak, full_frame] = figures.luminance.values;
    const values = { peak, full_frame, black };
    const gamut_why = figures.gamut_missing === 'not reported' ? 'not reported' : 'n/a';
    if (figures.gamut !== null) {
        values.bt709 = shown_coverage(figures.gamut, 'srgb');
        values.p3 = shown_coverage(figures.gamut, 'p3');
    }
    const missing = criteria.filter((c) => values[c.key] === undefined || values[c.key].state !== 'value' || values[c.key].value < 0)
        .map((c) => ({
            name: c.name,
            why: values[c.key] === undefined ? gamut_why : values[c.key].state === 'not-reported' ? 'not reported' : 'n/a',
        }));
    const result = { missing, kinds: null, if_black_is_zero: null };
    if (missing.length === 0) {
        result.kinds = reach_of(values);
    } else if (missing.length === 1 && missing[0].name === 'minimum luminance' && black.state === 'not-reported') {
        result.if_black_is_zero = reach_of({ ...values, black: { state: 'value', text: black.text, value: 0 } });
    }
    return result;
}

// The tiers reached, as the overview names them: "DisplayHDR 1000", "DisplayHDR 600, True Black
// 400", "DisplayHDR True Black 400", or "none".
export function reached_names(kinds) {
    const names = kinds.filter((k) => k.reached !== null).map((k) => k.reached.name);
    if (names.length === 0) {
        return 'none';
    }
    return names.length === 2 ? `${names[0]}, ${names[1].replace(/^DisplayHDR /, '')}` : names[0];
}

// The overview's cell: the tiers reached, or the overview's own words where a figure is missing.
export function tier_cell(reach) {
    if (reach.kinds === null) {
        return reach.missing.every((m) => m.why === 'not reported') ? 'not reported' : 'n/a';
    }
    return reached_names(reach.kinds);
}

function short_words(kinds) {
    return kinds.filter((k) => k.next !== null)
        .map((k) => `Short of ${k.next.name}: ${k.short.map((s) => `${s.name} ${s.value} (needs ${s.needed})`).join(', ')}.`);
}

// What the output's section says of its tier, in sentences.
export function tier_lines(reach) {
    const lines = [];
    if (reach.kinds !== null) {
        lines.push(`By its reported figures: ${reach_words(reach.kinds)}.`, ...short_words(reach.kinds));
    } else {
        lines.push(`By its reported figures: no tier, since ${reach.missing.map((m) => `the ${m.name} is ${m.why === 'not reported' ? 'not reported' : 'not a figure'}`).join(', ')}.`);
    }
    if (reach.if_black_is_zero !== null) {
        lines.push(`A minimum of 0 counts as not reported, but a calibration profile for an OLED display sets a true 0: if that 0 is real, the figures reach ${reach_words(reach.if_black_is_zero)}.`);
    }
    lines.push(`A tier is earned by measurement: these figures are what the display's EDID, or an override such as a calibration profile, told Windows, held against ${displayhdr_source}.`);
    return lines;
}

function reach_words(kinds) {
    const names = reached_names(kinds);
    return names === 'none' ? 'no DisplayHDR tier' : names;
}
