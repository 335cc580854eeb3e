// What the page says of each output in words: its HDR state, its facts and its figures, and the
// Markdown table that "Copy summary" puts on the clipboard for a bug report. Pure: the reader's
// fields in, text out.

import { displayhdr_reach, tier_cell } from './displayhdr.mjs';
import { format_percent, output_figures } from './figures.mjs';
import { findings_count, output_findings } from './findings.mjs';

// Well-known PCI vendors, for the adapter's heading; any other shows its id alone.
const vendors = new Map([
    [0x1002, 'AMD'], [0x10de, 'NVIDIA'], [0x8086, 'Intel'], [0x1414, 'Microsoft'], [0x5143, 'Qualcomm'],
    [0x15ad, 'VMware'], [0x1ab8, 'Parallels'], [0x80ee, 'VirtualBox'], [0x1af4, 'Red Hat (virtio)'],
    [0x106b, 'Apple'], [0x13b5, 'ARM'],
]);

// "1 line", "2 lines".
export function plural(count, one, many = `${one}s`) {
    return `${count} ${count === 1 ? one : many}`;
}

export function hex(value, digits) {
    return value.toString(16).padStart(digits, '0');
}

export function adapter_facts(adapter) {
    return {
        ids: `${hex(adapter.vendor_id, 4)}:${hex(adapter.device_id, 4)} (rev ${hex(adapter.revision, 2)})`,
        vendor: vendors.get(adapter.vendor_id) ?? null,
        subsystem: `${hex(adapter.subsystem_low, 4)}:${hex(adapter.subsystem_high, 4)}`,
        luid: hex(adapter.luid_high, 8) + hex(adapter.luid_low, 8),
    };
}

// How Windows drives the output, from its colour space.
export function dynamic_range(output) {
    if (output.color_space === 12) {
        return { short: 'HDR', long: 'HDR (HDR10: BT.2020 primaries, PQ)' };
    }
    if (output.color_space === 0) {
        return { short: 'SDR', long: 'SDR (sRGB)' };
    }
    return { short: `other (${output.color_space})`, long: `${output.color_space_name} (${output.color_space})` };
}

function signed(value) {
    return value < 0 ? `${value}` : `+${value}`;
}

export function output_facts(output) {
    return {
        range: dynamic_range(output),
        bits: output.bits_per_color === 0 ? 'not reported' : `${output.bits_per_color}`,
        desktop_mode: output.desktop_mode === null ? 'none (no Direct3D 11 device on this adapter)'
            : `${output.desktop_mode_name} (${output.desktop_mode})`,
        rectangle: `${output.width}×${output.height} at left ${signed(output.left)}, top ${signed(output.top)}`,
        attached: output.attached ? 'yes' : 'no',
    };
}

// A luminance as nitscope printed it, with its unit, or why it counts for nothing.
export function luminance_text(state) {
    if (state.state === 'not-reported') {
        return 'not reported';
    }
    return state.state === 'value' ? `${state.text} nits` : state.text;
}

export function figures_of(output) {
    return output_figures(output.chromaticities, output.luminances);
}

// A figure that cannot be made: "not reported" where Windows gave zeros, else "n/a".
function missing_text(why) {
    return why === 'not reported' ? 'not reported' : 'n/a';
}

// A luminance in a cell whose heading holds the unit: as nitscope printed it, or why it counts
// for nothing.
function luminance_cell(state) {
    return state.state === 'not-reported' ? 'not reported' : state.text;
}

// The columns of the overview, and of the summary, but for the bits per colour. Units stand in
// the headings, so that each output keeps to one line.
export const overview_columns = [
    { key: 'adapter', title: 'Adapter' }, { key: 'output', title: 'Output' }, { key: 'range', title: 'HDR' },
    { key: 'bits', title: 'Bits' }, { key: 'min', title: 'Min (nits)' }, { key: 'max', title: 'Max (nits)' },
    { key: 'full_frame', title: 'Full frame (nits)' }, { key: 'srgb', title: 'sRGB xy' }, { key: 'p3', title: 'DCI-P3 xy' },
    { key: 'bt2020', title: 'BT.2020 xy' }, { key: 'white', title: 'Δu′v′ from D65' },
    { key: 'tier', title: 'DisplayHDR (reported)' }, { key: 'findings', title: 'Findings' },
];

// What the page makes of one output: its figures, its findings and the DisplayHDR tiers that its
// reported figures reach, each made once.
export function output_reading(output) {
    const figures = figures_of(output);
    return { figures, findings: output_findings(output, figures), reach: displayhdr_reach(figures) };
}

// One output at a glance, each cell as the output's own section says it; `reading` is
// output_reading's of it, where the caller has it.
export function overview_cells(adapter, output, reading = output_reading(output)) {
    const { figures } = reading;
    const gamut = figures.gamut
        ? figures.gamut.map((g) => format_percent(g.xy.coverage))
        : [0, 1, 2].map(() => missing_text(figures.gamut_missing));
    const [min, max, full_frame] = figures.luminance.values.map(luminance_cell);
    return {
        adapter: `${adapter.index}: ${adapter.name}`,
        output: `${output.index}: ${output.name}`,
        range: dynamic_range(output).short,
        bits: output_facts(output).bits,
        min,
        max,
        full_frame,
        srgb: gamut[0],
        p3: gamut[1],
        bt2020: gamut[2],
        white: figures.white_delta_uv === null ? missing_text(figures.white_missing) : figures.white_delta_uv.toFixed(4),
        tier: tier_cell(reading.reach),
        findings: findings_count(reading.findings),
    };
}

// Markdown cells hold no line break, and a pipe or a backslash in a name must stay text.
export function cell(text) {
    // \x60 is the backtick, which starts inline code.
    return String(text).replace(/[\\|\x60*_[\]<>]/g, (c) => `\\${c}`).replace(/[\r\n]+/g, ' ');
}

const summary_columns = ['Output', 'Adapter', 'HDR', 'Min (nits)', 'Max (nits)', 'Full frame (nits)', 'sRGB xy', 'DCI-P3 xy',
    'BT.2020 xy', 'Δu′v′', 'DisplayHDR (reported)', 'Findings'];
const summary_keys = ['range', 'min', 'max', 'full_frame', 'srgb', 'p3', 'bt2020', 'white', 'tier', 'findings'];

// The Markdown table of rows of {output, adapter, cells, findings}: the output as "A.O name", its
// adapter's name, and the overview's cells but for the bits per colour; then each row's findings
// ({id, level, text, mark}) by id and text, below the table.
export function markdown_table(rows) {
    const line = (cells) => `| ${cells.map(cell).join(' | ')} |`;
    const body = rows.map((row) => line([row.output, row.adapter, ...summary_keys.map((key) => row.cells[key])]));
    const found = rows.filter((row) => row.findings.length > 0).flatMap((row) => [
        '',
        `${cell(row.output)}:`,
        ...row.findings.map((f) => `- ${f.mark ? `${f.mark}: ` : ''}\x60${f.id}\x60 (${f.level}): ${cell(f.text)}`),
    ]);
    return [line(summary_columns), line(summary_columns.map(() => '---')), ...body, ...found].join('\n') + '\n';
}

export function summary_markdown(fields) {
    const rows = fields.adapters.flatMap((adapter) => adapter.outputs.map((output) => {
        const reading = output_reading(output);
        return {
            output: `${adapter.index}.${output.index} ${output.name}`,
            adapter: adapter.name,
            cells: overview_cells(adapter, output, reading),
            findings: reading.findings,
        };
    }));
    return markdown_table(rows);
}
