// Properties of finding a report inside a text, from a fixed seed over a fixed number of cases:
// the page's test reports wrapped at random in the ways that copying wraps them are read as the
// native reader reads the report itself (the same JSON, which reader_matches_native.py wrote
// beside each report); a report cut at a random line inside a piece is never read as a whole
// one; and random bytes end in a reading or a message, never an exception. NITSCOPE_READER_WASM
// and NITSCOPE_TEST_REPORTS as for found_reports.test.mjs.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { bytes_of_text, text_of_bytes } from '../../../viewer/copied_text.mjs';
import { find_reports } from '../../../viewer/found_reports.mjs';
import { load_reader, text_reader } from '../../../viewer/reader.mjs';

const reader = text_reader(await load_reader(readFileSync(process.env.NITSCOPE_READER_WASM)));
const reports_dir = process.env.NITSCOPE_TEST_REPORTS;
// None of these has a name that ends in a blank, which a padded copy cannot keep.
const bases = ['hdr', 'edges', 'markup', 'largest'].map((name) => ({
    name,
    text: readFileSync(path.join(reports_dir, `${name}.txt`), 'latin1'),
    json: readFileSync(path.join(reports_dir, `${name}.json`), 'utf8').trimEnd(),
}));

// Mulberry32: small, and the same numbers on every machine.
function random_from(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const pick = (random, list) => list[Math.floor(random() * list.length)];
const shell_before = ['Microsoft Windows [Version 10.0.22631.4460]', '(c) Microsoft Corporation. All rights reserved.', '',
    'C:\\Users\\me>nitscope.exe', 'PS C:\\Users\\me> .\\nitscope.exe', 'Here is the report:', 'On Monday, A wrote:'];
const shell_after = ['', 'C:\\Users\\me>', 'PS C:\\Users\\me> ', 'Thanks!', '-- ', 'Sent from my phone'];
const failures = ['Failed get output: 0x887a0022', 'Failed get adapter: 0x80004005', 'DXGI 1.6 not supported: 0x80004002'];

// The report's lines wrapped as one way of copying, chosen at random; what the page is to find.
function wrapped(random, report_lines) {
    const lines = [...report_lines];
    const tail = [];
    if (random() < 0.3) {
        tail.push(pick(random, failures));
    }
    if (random() < 0.3) {
        tail.push('Press any key to continue . . .');
    }
    let body = [...lines, ...(random() < 0.5 ? [] : ['']), ...tail];
    const indent = pick(random, [0, 0, 2, 3, 4]);
    const fence = random() < 0.4 ? pick(random, ['```', '```text', '````', '~~~', '~~~ text']) : null;
    body = body.map((l) => (l === '' ? l : ' '.repeat(indent) + l));
    if (fence !== null) {
        const marker = ' '.repeat(indent) + fence;
        body = [marker, ...body, ...(random() < 0.8 ? [marker.replace(/ *text$/, '')] : [])];
    }
    if (random() < 0.3) {
        body = body.map((l) => l.replace(/^ +/, (s) => '\xc2\xa0 '.repeat(s.length >> 1) + (s.length & 1 ? '\xc2\xa0' : '')));
    }
    const before = Array.from({ length: Math.floor(random() * 4) }, () => pick(random, shell_before));
    const after = Array.from({ length: Math.floor(random() * 3) }, () => pick(random, shell_after));
    const quote = random() < 0.3 ? pick(random, ['> ', '>', '> > ', '>> ']) : '';
    body = body.map((l) => (quote !== '' && l === '' ? quote.trimEnd() : quote + l));
    if (random() < 0.3) {
        const width = Math.max(...body.map((l) => l.length)) + Math.floor(random() * 40);
        const pad = random() < 0.8 ? ' ' : '\t';
        body = body.map((l) => l + pad.repeat(Math.max(1, width - l.length)));
    }
    const all = [...before.map((l) => quote === '' ? l : l), ...body, ...after];
    const end = random() < 0.5 ? '\r\n' : '\n';
    let text = all.join(end) + end;
    if (random() < 0.2) {
        text = text.slice(0, -end.length);
    }
    return { text, failure: tail.find((l) => l.startsWith('Failed') || l.startsWith('DXGI')) ?? null, prompt: tail.includes('Press any key to continue . . .') };
}

const runs = 1000;

test('a report wrapped as copying wraps it reads as the report itself', { timeout: 300000 }, () => {
    const random = random_from(20261213);
    for (let run = 0; run < runs; ++run) {
        const base = run % 25 === 0 ? bases[3] : pick(random, bases.slice(0, 3));
        const { text, failure, prompt } = wrapped(random, base.text.split('\r\n').slice(0, -1));
        const what = `run ${run} (${base.name}): ${JSON.stringify(text.slice(0, 200))}`;
        const result = find_reports(text, reader);
        assert.equal(result.refused, null, `${what}: ${result.refused}`);
        const report = result.reports[result.reports.length - 1];
        assert.equal(report.refused, undefined, `${what}: ${report.refused}`);
        assert.equal(reader.fields(report.reading.bytes).json, base.json, what);
        assert.equal(report.reading.failure_line, failure, what);
        assert.equal(report.reading.prompt, prompt, what);
    }
});

// A line that begins a piece: cutting a copy just before it leaves whole pieces.
const begins_piece = (line) => /^(Adapter \d+:|    Output \d+:|      Desktop mode: )/.test(line);

test('a report cut inside a piece is never read as a whole one', { timeout: 300000 }, () => {
    const random = random_from(7);
    for (let run = 0; run < runs; ++run) {
        const base = pick(random, bases.slice(0, 3));
        const lines = base.text.split('\r\n').slice(0, -1);
        let cut = 1 + Math.floor(random() * (lines.length - 1));
        while (begins_piece(lines[cut])) {
            --cut;
        }
        if (cut === 0) {
            continue;
        }
        const { text } = wrapped(random, lines.slice(0, cut));
        const result = find_reports(text, reader);
        const report = result.reports[result.reports.length - 1];
        const what = `run ${run}: ${base.name} cut before line ${cut + 1}: ${JSON.stringify(text.slice(-300))}`;
        assert.ok(report !== undefined, `${what}: ${result.refused}`);
        assert.equal(report.reading, undefined, `${what}: read as ${report.reading && text_of_bytes(report.reading.bytes).length} bytes`);
        assert.match(report.refused, /cut|broken|refuses/, what);
    }
});

test('random bytes end in a reading or a message', { timeout: 300000 }, () => {
    const random = random_from(1);
    const pieces = ['Adapter 0:', 'Adapter 1:', '  Device Name: ', '    Output 0:', '> ', '```', '\r\n', '\n', '\r', ' ', '\t',
        '\xc2\xa0', 'Failed get output: 0x887a0022', 'Press any key to continue . . .', '\xff', '\x00'];
    for (let run = 0; run < runs; ++run) {
        let text = '';
        const length = Math.floor(random() * 400);
        for (let i = 0; i < length; ++i) {
            text += random() < 0.5 ? String.fromCharCode(Math.floor(random() * 256)) : pick(random, pieces);
        }
        if (run % 3 === 0) {
            // Random changes to a real report.
            const base = pick(random, bases.slice(0, 3)).text;
            const at = Math.floor(random() * base.length);
            text = base.slice(0, at) + text + base.slice(at + Math.floor(random() * 50));
        }
        const result = find_reports(text, reader);
        assert.ok(typeof result.refused === 'string' || result.reports.length > 0, `run ${run}`);
        for (const report of result.reports) {
            if (report.reading) {
                const { fields } = reader.fields(report.reading.bytes);
                assert.equal(fields.error, undefined, `run ${run}: a reading that the reader refuses: ${fields.error}`);
            } else {
                assert.equal(typeof report.refused, 'string', `run ${run}`);
            }
        }
    }
    assert.deepEqual(bytes_of_text('').length, 0);
});
