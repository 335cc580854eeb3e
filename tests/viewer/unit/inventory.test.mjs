// Many machines as one table: their names, their rows, the order and the filter, the counts, and
// the CSV, JSON and summary that the page saves; the walk of a dropped folder; and many files
// read within the page's bounds.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { files_of_entries } from '../../../viewer/dropped_files.mjs';
import {
    filtered_rows, inventory_columns, inventory_counts, inventory_csv, inventory_json, inventory_rows, inventory_summary,
    machine_names, sorted_rows, summary_note,
} from '../../../viewer/inventory.mjs';
import { many_files_bounds, read_machines } from '../../../viewer/many_files.mjs';
import { bt2020_points, output_fields } from './output_fields.mjs';

// A clean HDR10 display with BT.2020's primaries, 0.05 to 1000 nits.
const output = (index, name, fields = {}) => output_fields(index, name, { chromaticities: bt2020_points, luminances: ['0.05', '1000', '600'], ...fields });

function adapter(index, name, outputs) {
    return { index, name, vendor_id: 0x10de, device_id: 0x2684, revision: 0xa1, subsystem_low: 0, subsystem_high: 0, luid_high: 0, luid_low: 1, outputs };
}

const sdr = { color_space: 0, color_space_name: 'DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709' };
const machine = (name, adapters, failure_line = null) => ({ name, file: `${name}.txt`, failure_line, fields: { adapters }, json: JSON.stringify({ adapters }) });

// A lab: an HDR display and an SDR one; a display with a problem and a name that starts a formula;
// a walk that failed before any output; adapters without an output; and no adapter at all.
const lab = [
    machine('PC-2', [adapter(0, 'GPU, "quoted"', [output(0, '\\\\.\\DISPLAY1'), output(1, '\\\\.\\DISPLAY2', { ...sdr, luminances: ['0.2', '270', '270'] })])]),
    machine('PC-10', [adapter(0, '=HYPERLINK("x")', [output(0, '@A1', { bits_per_color: 8, luminances: ['-0.5', 'nan', '0'] })])]),
    machine('PC-3', [adapter(0, 'GPU', [])], 'Failed get output: 0x887a0022'),
    machine('PC-4', [adapter(0, 'Render only', []), adapter(1, 'Basic', [])]),
    machine('PC-5', [], 'Failed to create DXGI factory: 0x887a0004'),
];

test('machine names: the file\'s name without its extension, or its path below the folder', () => {
    const cases = [
        { paths: ['PC-042.txt', 'PC-043.log', 'notes'], folder: false, names: ['PC-042', 'PC-043', 'notes'] },
        { paths: ['lab/PC-042.txt', 'lab/east/PC-7.txt', 'lab/.hidden'], folder: true, names: ['PC-042', 'east/PC-7', '.hidden'] },
        { paths: ['/lab/PC-1.txt', '/lab/a.b.txt'], folder: true, names: ['PC-1', 'a.b'] },
        // Where two would be one, both keep their extension.
        { paths: ['PC-1.txt', 'PC-1.log', 'PC-2.txt'], folder: false, names: ['PC-1.txt', 'PC-1.log', 'PC-2'] },
        { paths: ['lab/x/PC-1.txt', 'lab/x/PC-1.TXT'], folder: true, names: ['x/PC-1.txt', 'x/PC-1.TXT'] },
    ];
    for (const c of cases) {
        assert.deepEqual(machine_names(c.paths, c.folder), c.names, c.paths.join());
    }
});

test('a row for each output, and one for a machine that lists none', () => {
    const rows = inventory_rows(lab);
    const shown = rows.map((r) => [r.cells.machine, r.cells.adapter, r.cells.output, r.cells.range, r.cells.failure]);
    assert.deepEqual(shown, [
        ['PC-2', 'GPU, "quoted"', '\\\\.\\DISPLAY1', 'HDR', ''],
        ['PC-2', 'GPU, "quoted"', '\\\\.\\DISPLAY2', 'SDR', ''],
        ['PC-10', '=HYPERLINK("x")', '@A1', 'HDR', ''],
        ['PC-3', 'GPU', 'no outputs listed', '', 'Failed get output: 0x887a0022'],
        ['PC-4', 'Render only; Basic', 'no outputs listed', '', ''],
        ['PC-5', '', 'no adapters listed', '', 'Failed to create DXGI factory: 0x887a0004'],
    ]);
    // The figures are the overview's.
    assert.deepEqual(['min', 'max', 'full_frame', 'srgb', 'white', 'tier', 'findings', 'vendor', 'bits'].map((k) => rows[0].cells[k]),
        ['0.05', '1000', '600', '100.0 %', '0.0002', 'DisplayHDR 1000', 'none', 'NVIDIA', '10']);
    assert.deepEqual(rows.map((r) => [r.hdr, r.problem]), [[true, false], [false, false], [true, true], [false, false], [false, false], [false, false]]);
    assert.equal(rows[2].cells.findings, '3 problems');
    assert.deepEqual(inventory_counts(lab, rows, [{ file: 'x.txt', reason: 'no report' }]), { machines: 5, displays: 3, hdr: 2, problems: 1, refused: 1 });
});

test('sorted by any column: numbers as numbers, what has no figure last either way', () => {
    const max = (value, extra = {}) => machine(`M-${value}`, [adapter(0, 'GPU', [output(0, 'D', { luminances: ['0.05', value, '400'], ...extra })])]);
    const rows = inventory_rows([max('270'), max('0'), max('1015.5'), max('nan'), max('10000.1'), max('inf'), max('-inf'), max('80')]);
    const order = (key, direction) => sorted_rows(rows, key, direction).map((r) => r.cells.max);
    assert.deepEqual(order('max', 'ascending'), ['80', '270', '1015.5', '10000.1', 'not reported', 'nan', 'inf', '-inf']);
    assert.deepEqual(order('max', 'descending'), ['10000.1', '1015.5', '270', '80', 'not reported', 'nan', 'inf', '-inf']);
    // Text as a person reads it: PC-2 before PC-10.
    const names = (direction) => sorted_rows(inventory_rows(lab), 'machine', direction).map((r) => r.cells.machine);
    assert.deepEqual(names('ascending'), ['PC-2', 'PC-2', 'PC-3', 'PC-4', 'PC-5', 'PC-10']);
    assert.deepEqual(names('descending'), ['PC-10', 'PC-5', 'PC-4', 'PC-3', 'PC-2', 'PC-2']);
    // Findings by problems, then notes; empty cells last.
    const findings = sorted_rows(inventory_rows(lab), 'findings', 'descending').map((r) => r.cells.findings);
    assert.deepEqual(findings, ['3 problems', 'none', 'none', '', '', '']);
    // Coverage as the number it shows.
    const coverage = sorted_rows(inventory_rows(lab), 'p3', 'ascending').map((r) => r.cells.p3);
    assert.deepEqual(coverage.slice(0, 3), ['100.0 %', '100.0 %', '100.0 %']);
});

test('the filter: any cell\'s text, HDR only, with a problem', () => {
    const rows = inventory_rows(lab);
    const machines = (filter) => filtered_rows(rows, filter).map((r) => `${r.cells.machine} ${r.cells.output}`);
    assert.deepEqual(machines({ text: 'display2' }), ['PC-2 \\\\.\\DISPLAY2']);
    assert.deepEqual(machines({ text: '  0x887A0022 ' }), ['PC-3 no outputs listed']);
    assert.deepEqual(machines({ hdr_only: true }), ['PC-2 \\\\.\\DISPLAY1', 'PC-10 @A1']);
    assert.deepEqual(machines({ problems_only: true }), ['PC-10 @A1']);
    assert.deepEqual(machines({ text: 'gpu', hdr_only: true }), ['PC-2 \\\\.\\DISPLAY1']);
    assert.equal(machines({}).length, rows.length);
    assert.deepEqual(machines({ text: 'nothing like it' }), []);
});

// RFC 4180's fields, as a spreadsheet reads them back.
function parse_csv(text) {
    assert.ok(text.startsWith('\ufeff'), 'a byte-order mark first');
    const rows = [];
    let row = [];
    let field = '';
    let quoted = false;
    for (let i = 1; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') {
                field += '"';
                ++i;
            } else if (c === '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c === '"') {
            quoted = true;
        } else if (c === ',') {
            row.push(field);
            field = '';
        } else if (c === '\r' && text[i + 1] === '\n') {
            rows.push([...row, field]);
            row = [];
            field = '';
            ++i;
        } else {
            // A line break of any kind outside quotes ends a spreadsheet's row.
            assert.ok(c !== '\n' && c !== '\r', 'every line ends in CR LF, and a line break inside a field is quoted');
            field += c;
        }
    }
    assert.equal(field + row.join(''), '', 'the last line ends in CR LF');
    return rows;
}

test('the CSV: quoted where needed, no cell that starts a formula, units in the heading', () => {
    const names = ['plain', 'a, comma', 'a "quote"', 'two\r\nlines', 'a\nline', '=1+1', '+1', '-1', '@SUM(A1)', '\tTab', '\rCR', 'name =x'];
    const machines = names.map((name, i) => machine(name, [adapter(0, name, [output(0, name, { luminances: [i === 0 ? '-0.5' : '0.05', i === 1 ? '-inf' : '1000', '600'] })])],
        i === 2 ? '-Failed' : null));
    const rows = inventory_rows(machines);
    const parsed = parse_csv(inventory_csv(rows));
    assert.deepEqual(parsed[0], inventory_columns.map((c) => c.csv));
    assert.ok(parsed[0].includes('Max luminance (nits)') && parsed[0].includes('DCI-P3 coverage xy (%)'));
    const column = (name) => inventory_columns.findIndex((c) => c.csv === name);
    parsed.slice(1).forEach((fields, i) => {
        const name = names[i];
        const guarded = /^[=+\-@\t\r]/.test(name) ? `'${name}` : name;
        assert.deepEqual([fields[column('Machine')], fields[column('Adapter')], fields[column('Output')]], [guarded, guarded, guarded], JSON.stringify(name));
        assert.equal(fields[column('sRGB coverage xy (%)')], '100.0', 'a figure without its unit');
    });
    // A number is a number, not text to guard; a failure line is text.
    assert.equal(parsed[1][column('Min luminance (nits)')], '-0.5');
    assert.equal(parsed[2][column('Max luminance (nits)')], '-inf');
    assert.equal(parsed[3][column('Failure line')], '\'-Failed');
    for (const fields of parsed.slice(1)) {
        for (const [i, field] of fields.entries()) {
            const number = inventory_columns[i].kind === 'number' && /^-?(\d|inf$)/.test(field);
            assert.ok(number || !/^[=+\-@\t\r]/.test(field), `${JSON.stringify(field)} starts a formula`);
        }
    }
    // One row a row of the table, in the order given.
    const descending = sorted_rows(rows, 'machine', 'descending');
    assert.deepEqual(parse_csv(inventory_csv(descending)).slice(1).map((f) => f[0]), descending.map((r) => parse_csv(inventory_csv([r]))[1][0]));
});

test('the JSON holds each machine\'s fields as the reader wrote them, and what was refused', () => {
    const json = JSON.parse(inventory_json(lab.slice(0, 1), [{ file: 'b.txt', reason: 'no report', extra: 1 }]));
    assert.deepEqual(Object.keys(json), ['machines', 'refused']);
    assert.deepEqual(json.machines[0].name, 'PC-2');
    assert.deepEqual(json.machines[0].fields, JSON.parse(lab[0].json));
    assert.deepEqual(json.refused, [{ file: 'b.txt', reason: 'no report' }]);
});

test('the summary: the counts, a row per machine, and a note where an issue cannot hold it', () => {
    const rows = inventory_rows(lab);
    const lines = inventory_summary(lab, rows, []).split('\n');
    assert.equal(lines[0], '5 machines, 3 displays, 2 in HDR, 1 with a problem, 0 files refused.');
    assert.deepEqual(lines.slice(4, 6), ['| PC-2 | 2 | 1 | 0 |', '| PC-10 | 1 | 1 | 1 |']);
    assert.equal(lines.length, 2 + 2 + lab.length + 1);
    assert.match(summary_note('x'.repeat(65536)), /^Copied: the counts/);
    assert.match(summary_note('x'.repeat(65537)), /^Copied: 65537 characters, more than an issue's body holds \(65536\)/);
});

// A folder's entries as a browser hands them over in a drop: readEntries gives batches.
function folder(name, children, batch = 2) {
    return {
        isFile: false, isDirectory: true, fullPath: name,
        createReader() {
            let at = 0;
            return { readEntries(ok) { setTimeout(() => { ok(children.slice(at, at + batch)); at += batch; }); } };
        },
    };
}
function file_entry(path) {
    return { isFile: true, isDirectory: false, fullPath: path, file(ok) { setTimeout(() => ok({ name: path.split('/').at(-1) })); } };
}

test('a dropped folder is walked whole, batch by batch, subfolders too', async () => {
    const lab_folder = folder('/lab', [file_entry('/lab/PC-10.txt'), file_entry('/lab/PC-2.txt'),
        folder('/lab/east', [1, 2, 3, 4, 5].map((n) => file_entry(`/lab/east/PC-${n}.txt`))), file_entry('/lab/PC-1.txt')]);
    const files = await files_of_entries([lab_folder, file_entry('/loose.txt')], 100);
    assert.deepEqual(files.map((f) => f.path), ['/lab/east/PC-1.txt', '/lab/east/PC-2.txt', '/lab/east/PC-3.txt', '/lab/east/PC-4.txt',
        '/lab/east/PC-5.txt', '/lab/PC-1.txt', '/lab/PC-2.txt', '/lab/PC-10.txt', '/loose.txt']);
    assert.equal(files[0].file.name, 'PC-1.txt');
    // It stops one past its bound, so that the caller can say that there were more.
    assert.equal((await files_of_entries([lab_folder], 3)).length, 4);
});

test('many files: each a machine or refused with its reason, within the bounds', async () => {
    const fake = (path, size, text = 'report') => ({ path, file: { size, arrayBuffer: async () => new TextEncoder().encode(text).buffer } });
    // The page's reading of a text, as a stand-in: "two" holds two reports, "bad" is refused.
    const take = (bytes, source) => {
        const text = new TextDecoder().decode(bytes);
        const reading = (n) => ({ reading: { source, failure_line: null, fields: { adapters: [] }, json: `{"n": ${n}}` } });
        if (text === 'bad') {
            return { reports: [{ refused: 'the reader refuses it' }] };
        }
        return { reports: text === 'two' ? [reading(1), reading(2)] : [reading(1)] };
    };
    const progress = [];
    const options = { text_most: 100, progress: (done, all) => progress.push(`${done}/${all}`), wanted: () => true };
    const read = await read_machines([fake('b.txt', 5, 'two'), fake('a.txt', 5), fake('c.txt', 101), fake('d.txt', 5, 'bad')], false, take, options);
    assert.deepEqual(read.machines.map((m) => [m.name, m.file, m.json]), [['a', 'a.txt', '{"n": 1}'], ['b', 'b.txt', '{"n": 2}']]);
    assert.deepEqual(read.refused.map((r) => r.file), ['c.txt', 'd.txt']);
    assert.match(read.refused[0].reason, /101 bytes long, far more than any report/);
    assert.equal(read.refused[1].reason, 'the reader refuses it');
    assert.deepEqual(read.notes, ['1 file holds more than one report, and each gives its newest, the last: b.txt (2).']);
    assert.deepEqual(progress, ['0/4'], 'said before each group of files read at once');
    const made = [];
    const twenty = Array.from({ length: 20 }, (_, i) => fake(`${i}.txt`, 5));
    progress.length = 0;
    await read_machines(twenty, false, take, { ...options, made: (m) => made.push(m.name) });
    assert.deepEqual(progress, ['0/20', '16/20']);
    assert.equal(made.length, 20, 'each machine handed over as it is read');

    // At most so many files, and so many bytes in all: what was read is kept, and a note says so.
    const many = Array.from({ length: many_files_bounds.files + 2 }, (_, i) => fake(`${i}.txt`, 5));
    const capped = await read_machines(many, false, take, { ...options, progress: () => {} });
    assert.equal(capped.machines.length, many_files_bounds.files);
    assert.match(capped.notes[0], /^Read the first 10,000 files/);
    const large = Array.from({ length: 5 }, (_, i) => fake(`${i}.txt`, 20 * 1024 * 1024));
    const big = await read_machines(large, false, take, { ...options, text_most: 64 * 1024 * 1024, progress: () => {} });
    assert.equal(big.machines.length, 3);
    assert.match(big.notes[0], /^Stopped after 3 files: the files come to more than the 64 MiB/);
    // A newer read ends this one.
    assert.equal(await read_machines([fake('a.txt', 5)], false, take, { ...options, wanted: () => false }), null);
});
