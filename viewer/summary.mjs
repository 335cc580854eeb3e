// What the page says of each output in words: its HDR state, its facts and its figures, and the
// Markdown table that "Copy summary" puts on the clipboard for a bug report. Pure: the reader's
// fields in, text out.

import { format_percent, output_figures } from './figures.mjs';

// Well-known PCI vendors, for the adapter's heading; any other shows its id alone.
const vendors = new Map([
    [0x1002, 'AMD'], [0x10de, 'NVIDIA'], [0x8086, 'Intel'], [0x1414, 'Microsoft'], [0x5143, 'Qualcomm'],
    [0x15ad, 'VMware'], [0x1ab8, 'Parallels'], [0x80ee, 'VirtualBox'], [0x1af4, 'Red Hat (virtio)'],
    [0x106b, 'Apple'], [0x13b5, 'ARM'],
]);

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
    return { short: output.color_space_name, long: `${output.color_space_name} (${output.color_space})` };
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

// Markdown cells hold no line break, and a pipe or a backslash in a name must stay text.
function cell(text) {
    // \x60 is the backtick, which starts inline code.
    return String(text).replace(/[\\|\x60*_[\]<>]/g, (c) => `\\${c}`).replace(/[\r\n]+/g, ' ');
}

export function summary_markdown(fields) {
    const header = ['Output', 'Adapter', 'HDR', 'Min', 'Max', 'Full-frame', 'sRGB xy', 'DCI-P3 xy', 'BT.2020 xy', 'Δu′v′'];
    const rows = [];
    for (const adapter of fields.adapters) {
        for (const output of adapter.outputs) {
            const figures = figures_of(output);
            const gamut = figures.gamut
                ? figures.gamut.map((g) => format_percent(g.xy.coverage))
                : [0, 1, 2].map(() => (figures.gamut_missing === 'not reported' ? 'not reported' : 'n/a'));
            rows.push([
                `${adapter.index}.${output.index} ${output.name}`,
                adapter.name,
                dynamic_range(output).short,
                ...figures.luminance.values.map(luminance_text),
                ...gamut,
                figures.white_delta_uv === null ? (figures.white_missing === 'not reported' ? 'not reported' : 'n/a')
                    : figures.white_delta_uv.toFixed(4),
            ]);
        }
    }
    const line = (cells) => `| ${cells.map(cell).join(' | ')} |`;
    return [line(header), line(header.map(() => '---')), ...rows.map(line)].join('\n') + '\n';
}
