// Many machines' reports as one table, a row per display: its rows, their order and filter, its
// counts, and what it saves (CSV for a spreadsheet, JSON, a Markdown summary). Every figure is
// the overview's, made by the same functions, so that a row never differs from a single
// reading. Pure: machines in, rows and text out.

import { has_problem } from './findings.mjs';
import { adapter_facts, cell, hex, output_reading, overview_cells, overview_columns, plural } from './summary.mjs';

// A file's path, from a folder's reader or a picker: "lab/PC-042.txt".
function parts_of(path) {
    return path.split('/').filter((part) => part !== '');
}

// Each file's machine: its name without its extension, or, in a folder, its path below the folder
// that was chosen (whose own name is left out). Where two would be one, both keep their extension.
export function machine_names(paths, in_folder) {
    const full = paths.map((path) => {
        const parts = parts_of(path);
        return (in_folder && parts.length > 1 ? parts.slice(1) : parts.slice(-1)).join('/');
    });
    const bare = full.map((name) => name.replace(/(?<=[^/])\.[^./]*$/, ''));
    const seen = new Map();
    for (const name of bare) {
        seen.set(name, (seen.get(name) ?? 0) + 1);
    }
    return bare.map((name, i) => (seen.get(name) > 1 ? full[i] : name));
}

// The columns: `kind` says how a column sorts ("text", "number", or "findings", by problems,
// then notes); `csv` is its heading in a saved file, where the units stand; `width` in rem. A
// column of the overview's has the overview's title.
export const inventory_columns = [
    { key: 'machine', title: 'Machine', csv: 'Machine', kind: 'text', width: 9 },
    { key: 'adapter', csv: 'Adapter', kind: 'text', width: 11 },
    { key: 'vendor', title: 'Vendor', csv: 'Vendor', kind: 'text', width: 5 },
    { key: 'output', csv: 'Output', kind: 'text', width: 8 },
    { key: 'range', csv: 'HDR', kind: 'text', width: 5 },
    { key: 'bits', csv: 'Bits per colour', kind: 'number', width: 3.5 },
    { key: 'min', csv: 'Min luminance (nits)', kind: 'number', width: 5.5 },
    { key: 'max', csv: 'Max luminance (nits)', kind: 'number', width: 5.5 },
    { key: 'full_frame', csv: 'Max full-frame luminance (nits)', kind: 'number', width: 5.5 },
    { key: 'srgb', csv: 'sRGB coverage xy (%)', kind: 'number', width: 5.5 },
    { key: 'p3', csv: 'DCI-P3 coverage xy (%)', kind: 'number', width: 5.5 },
    { key: 'bt2020', csv: 'BT.2020 coverage xy (%)', kind: 'number', width: 5.5 },
    { key: 'white', csv: 'White point Δu′v′ from D65', kind: 'number', width: 5.5 },
    { key: 'tier', csv: 'DisplayHDR (by reported figures)', kind: 'text', width: 13 },
    { key: 'findings', csv: 'Findings', kind: 'findings', width: 8 },
    { key: 'failure', title: 'Failure line', csv: 'Failure line', kind: 'text', width: 16 },
].map((column) => ({ title: overview_columns.find((o) => o.key === column.key)?.title, ...column }));

// A row of one machine: its cells by column key, whether it shows an HDR display or a problem,
// and where it came from.
function row_of(machine, cells, flags = {}) {
    const all = Object.fromEntries(inventory_columns.map((c) => [c.key, '']));
    return { machine, cells: { ...all, ...cells, machine: machine.name, failure: machine.failure_line ?? '' }, hdr: false, problem: false, ...flags };
}

// One row for each output of each machine (`machines`: {name, file, failure_line, fields, reports}),
// in their order; a machine with no output has one row that says why.
export function inventory_rows(machines) {
    const rows = [];
    for (const machine of machines) {
        const outputs = machine.fields.adapters.flatMap((adapter) => adapter.outputs.map((output) => ({ adapter, output })));
        for (const { adapter, output } of outputs) {
            const reading = output_reading(output);
            const cells = overview_cells(adapter, output, reading);
            const facts = adapter_facts(adapter);
            rows.push(row_of(machine, {
                ...cells, adapter: adapter.name, vendor: facts.vendor ?? hex(adapter.vendor_id, 4), output: output.name,
            }, { hdr: output.color_space === 12, problem: has_problem(reading.findings) }));
        }
        if (outputs.length === 0) {
            const adapters = machine.fields.adapters;
            rows.push(row_of(machine, {
                adapter: adapters.map((a) => a.name).join('; '),
                output: adapters.length === 0 ? 'no adapters listed' : 'no outputs listed',
            }));
        }
    }
    return rows;
}

// A cell's value for sorting: a number, a text, or null where there is none (not reported, n/a,
// nan, inf, an empty cell), which sorts last in either direction.
function sort_value(column, text) {
    if (column.kind === 'findings') {
        const count = (what) => Number(text.match(new RegExp(`(\\d+) ${what}`))?.[1] ?? 0);
        return text === '' ? null : count('problem') * 100000 + count('note');
    }
    if (column.kind === 'number') {
        const value = Number(text.replace(/ %$/, ''));
        return text === '' || !Number.isFinite(value) ? null : value;
    }
    return text === '' ? null : text;
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

// The rows ordered by a column, "ascending" or "descending"; rows that tie keep their order.
export function sorted_rows(rows, key, direction) {
    const column = inventory_columns.find((c) => c.key === key);
    const sign = direction === 'descending' ? -1 : 1;
    const keyed = rows.map((row, i) => ({ row, i, value: sort_value(column, row.cells[key]) }));
    keyed.sort((a, b) => {
        if (a.value === null || b.value === null) {
            return (a.value === null) - (b.value === null) || a.i - b.i;
        }
        const order = column.kind === 'text' ? collator.compare(a.value, b.value) : a.value - b.value;
        return sign * order || a.i - b.i;
    });
    return keyed.map((k) => k.row);
}

// The rows whose cells hold `text` (any case), and of an HDR display or with a problem where
// asked.
export function filtered_rows(rows, { text = '', hdr_only = false, problems_only = false }) {
    const wanted = text.trim().toLowerCase();
    return rows.filter((row) => (!hdr_only || row.hdr) && (!problems_only || row.problem)
        && (wanted === '' || Object.values(row.cells).some((cell) => cell.toLowerCase().includes(wanted))));
}

export function inventory_counts(machines, rows, refused) {
    const displays = rows.filter((r) => r.cells.range !== '');
    return {
        machines: machines.length,
        displays: displays.length,
        hdr: displays.filter((r) => r.hdr).length,
        problems: displays.filter((r) => r.problem).length,
        refused: refused.length,
    };
}

export function counts_text(counts) {
    return `${plural(counts.machines, 'machine')}, ${plural(counts.displays, 'display')}, ${counts.hdr} in HDR, `
        + `${counts.problems} with a problem, ${plural(counts.refused, 'file')} refused`;
}

// A CSV field: quoted where it holds a comma, a quote or a line break (RFC 4180). A text that a
// spreadsheet would take for a formula (=, +, -, @, a tab or a carriage return first) gets a
// leading ' (OWASP's advice against CSV injection); a number is a number, "-0.5" and "-inf"
// included.
function csv_field(column, text) {
    let field = column.kind === 'number' ? text.replace(/ %$/, '') : text;
    const number = column.kind === 'number' && /^-?(\d|inf$)/.test(field);
    if (!number && /^[=+\-@\t\r]/.test(field)) {
        field = `'${field}`;
    }
    return /[",\r\n]/.test(field) ? `"${field.replaceAll('"', '""')}"` : field;
}

// The rows as CSV, in the order given: UTF-8 with a byte-order mark (so that Excel reads names
// beyond ASCII), CR LF line ends, units in the heading and never in a cell.
export function inventory_csv(rows) {
    const line = (fields) => `${fields.join(',')}\r\n`;
    return `\ufeff${line(inventory_columns.map((c) => csv_field(c, c.csv)))}${rows.map((row) => line(inventory_columns.map((c) => csv_field(c, row.cells[c.key])))).join('')}`;
}

// {"machines": [{name, file, failure_line, fields}], "refused": [{file, reason}]}, where `fields`
// is the reader's own JSON of the report, as nitscope_check.exe --report-fields writes it.
export function inventory_json(machines, refused) {
    const machine = (m) => `{"name": ${JSON.stringify(m.name)}, "file": ${JSON.stringify(m.file)}, "failure_line": ${JSON.stringify(m.failure_line)}, "fields": ${m.json}}`;
    return `{"machines": [${machines.map(machine).join(', ')}], "refused": ${JSON.stringify(refused.map((r) => ({ file: r.file, reason: r.reason })))}}\n`;
}

// The most that an issue's body holds.
const issue_body_most = 65536;

// What the page says of a summary that it copied: where it passes what an issue's body holds.
export function summary_note(text) {
    return text.length > issue_body_most
        ? `Copied: ${text.length} characters, more than an issue's body holds (${issue_body_most}): attach the CSV instead.`
        : 'Copied: the counts and a Markdown table of the machines, ready to paste into an issue.';
}

// The counts, then a Markdown table of one row per machine: its displays, how many in HDR and how
// many with a problem.
export function inventory_summary(machines, rows, refused) {
    const lines = [`${counts_text(inventory_counts(machines, rows, refused))}.`, '', '| Machine | Displays | In HDR | With a problem |', '| --- | --- | --- | --- |'];
    const displays = new Map(machines.map((machine) => [machine, []]));
    for (const row of rows.filter((r) => r.cells.range !== '')) {
        displays.get(row.machine).push(row);
    }
    for (const [machine, mine] of displays) {
        lines.push(`| ${cell(machine.name)} | ${mine.length} | ${mine.filter((r) => r.hdr).length} | ${mine.filter((r) => r.problem).length} |`);
    }
    return `${lines.join('\n')}\n`;
}
