// A report found where it stands: each way that copying wraps a report, undone, with the notes
// that say so; a text that nitscope wrote left as it is; and what cannot be undone without
// guessing, refused with the reason. The reader is the page's own (reader.wasm, built by the
// Windows build: NITSCOPE_READER_WASM), and the reports are the page's test reports
// (NITSCOPE_TEST_REPORTS, made by reader_matches_native.py).

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
    blank, bytes_of_text, fence_end, open_fence, split_lines, text_of_bytes, unquoted, unwrapped, wrapping_of,
} from '../../../viewer/copied_text.mjs';
import { find_reports, found_line } from '../../../viewer/found_reports.mjs';
import { load_reader, text_reader } from '../../../viewer/reader.mjs';

const reader = text_reader(await load_reader(readFileSync(process.env.NITSCOPE_READER_WASM)));
const report_file = (name) => readFileSync(path.join(process.env.NITSCOPE_TEST_REPORTS, `${name}.txt`), 'latin1');

// Two adapters, two outputs and a render-only adapter, CR LF, as nitscope writes it.
const hdr = report_file('hdr');
const lf = (text) => text.replaceAll('\r\n', '\n');
const report_lines = lf(hdr).split('\n').slice(0, -1);
const each_line = (f) => `${report_lines.map(f).join('\n')}\n`;
const failure = 'Failed get output: 0x887a0022';
const prompt = 'Press any key to continue . . .';
const cmd_banner = 'Microsoft Windows [Version 10.0.22631.4460]\r\n(c) Microsoft Corporation. All rights reserved.\r\n\r\nC:\\Users\\me>nitscope.exe\r\n';
const first_adapter = hdr.slice(0, hdr.indexOf('Adapter 1:'));

function found(text) {
    return find_reports(text, reader);
}

// The newest report, as the page shows it: its bytes for the reader, its tail and its notes.
function newest(text) {
    const result = found(text);
    assert.equal(result.refused, null, result.refused);
    const report = result.reports[result.reports.length - 1];
    assert.equal(report.refused, undefined, report.refused);
    return report.reading;
}

test('each way a report arrives, undone, with notes that say so', () => {
    const cases = [
        { what: 'nitscope\'s own bytes', text: hdr, notes: [] },
        { what: 'a cmd window copied whole', text: `${cmd_banner}${hdr}\r\nC:\\Users\\me>`,
            notes: [/^Left out 3 lines before the report/, /^Left out 1 line after the report/, /^Read lines 5 to 42 of the text \(38 lines\)/] },
        { what: 'PowerShell\'s prompt', text: `PS C:\\Users\\me> .\\nitscope.exe\n${lf(hdr)}PS C:\\Users\\me> `,
            notes: [/^Turned 38 LF line ends/, /^Left out 1 line before/, /^Left out 1 line after/, /^Read lines 2 to 39/] },
        { what: 'lines padded to 80 columns', text: each_line((l) => l.padEnd(80)),
            notes: [/^Took off the spaces and tabs that padded 38 lines/, /^Turned 38 LF/, /^Read lines 1 to 38/] },
        { what: 'lines padded to 120 columns, CR LF', text: `${report_lines.map((l) => l.padEnd(120)).join('\r\n')}\r\n${' '.repeat(120)}\r\n`,
            notes: [/^Took off the spaces and tabs that padded 38 lines/, /^Read lines 1 to 38/] },
        { what: 'tabs after the lines', text: each_line((l) => `${l}\t \t`), notes: [/padded 38 lines/, /^Turned 38 LF/, /^Read lines/] },
        { what: 'indentation in no-break spaces', text: each_line((l) => l.replace(/^ +/, (s) => '\xc2\xa0 '.repeat(s.length / 2))),
            notes: [/^Turned the no-break spaces \(U\+00A0\) that indent 36 lines/, /^Turned 38 LF/, /^Read lines/] },
        { what: 'a fence of three backticks with an info string', text: `Here it is:\n\n\`\`\`text\n${lf(hdr)}\`\`\`\n\nThanks!\n`,
            notes: [/^Took the report out of a Markdown code block \(```text\)\.$/, /^Turned 38 LF/, /^Left out 1 line before/, /^Left out 1 line after/, /^Read lines 4 to 41/] },
        { what: 'a fence of four backticks, closed by five', text: `\`\`\`\`\n${lf(hdr)}\`\`\`\`\`\n`,
            notes: [/\(````\)\.$/, /^Turned 38 LF/, /^Read lines 2 to 39/] },
        { what: 'a fence of tildes', text: `~~~\n${lf(hdr)}~~~\n`, notes: [/\(~~~\)\.$/, /^Turned 38 LF/, /^Read lines 2 to 39/] },
        { what: 'a fence never closed', text: `\`\`\`text\n${lf(hdr)}`, notes: [/\(```text, never closed\)\.$/, /^Turned 38 LF/, /^Read lines 2 to 39/] },
        { what: 'a fence in a list item', text: `1. Ran it:\n\n   \`\`\`\n${each_line((l) => `   ${l}`)}   \`\`\`\n2. Done\n`,
            notes: [/code block \(```\)/, /^Took off the 3 spaces of indentation that 38 lines carried/, /^Turned 38 LF/, /^Left out 1 line before/, /^Left out 1 line after/, /^Read lines 4 to 41/] },
        { what: 'an indented code block', text: `The report:\n\n${each_line((l) => `    ${l}`)}`,
            notes: [/^Took off the 4 spaces of indentation that 38 lines carried/, /^Turned 38 LF/, /^Left out 1 line before/, /^Read lines 3 to 40/] },
        { what: 'a mail reply\'s quote', text: `On Monday, A wrote:\n${each_line((l) => `> ${l}`)}>\n> Regards\n\nThanks, B\n`,
            notes: [/^Took the quote prefix "> " off 38 lines/, /^Turned 38 LF/, /^Left out 1 line before/, /^Left out 2 lines after/, /^Read lines 2 to 39/] },
        { what: 'a quote without a space', text: each_line((l) => `>${l}`), notes: [/^Took the quote prefix ">" off 38 lines/, /^Turned 38 LF/, /^Read lines/] },
        { what: 'two levels of quote', text: `> On Monday:\n> \n${each_line((l) => `> > ${l}`)}> >\n> Reply\n`,
            notes: [/^Took the quote prefix "> > " off 38 lines/, /^Turned 38 LF/, /^Left out 1 line before/, /^Left out 1 line after/, /^Read lines 3 to 40/] },
        { what: '">>" quoting', text: each_line((l) => `>> ${l}`), notes: [/^Took the quote prefix ">> " off/, /^Turned 38 LF/, /^Read lines/] },
        { what: 'a fence inside a quote', text: `> \`\`\`text\n${each_line((l) => `> ${l}`)}> \`\`\`\n`,
            notes: [/code block \(```text\)/, /^Took the quote prefix "> " off 38 lines/, /^Turned 38 LF/, /^Read lines 2 to 39/] },
        { what: 'an LF paste that ends whole', text: lf(hdr), notes: [/^Turned 38 LF line ends \(a paste\) into the CR LF that nitscope writes\.$/] },
        { what: 'an LF paste that lost its last line end', text: lf(hdr).slice(0, -1),
            notes: [/^Turned 37 LF line ends \(a paste\) into the CR LF that nitscope writes, and ended the last line, which the copy left open\.$/] },
        { what: 'a CR LF copy that lost its last line end', text: hdr.slice(0, -2), notes: [/^Ended the last line with the CR LF that nitscope writes\.$/] },
    ];
    for (const c of cases) {
        const reading = newest(c.text);
        assert.equal(text_of_bytes(reading.bytes), hdr, c.what);
        assert.equal(reading.failure_line, null, c.what);
        // Which lines were read is said apart from the steps, where the text was more than a report.
        const notes = c.notes.filter((note) => !note.source.startsWith('^Read line'));
        const extent = c.notes.find((note) => note.source.startsWith('^Read line'));
        assert.equal(reading.notes.length, notes.length, `${c.what}: ${reading.notes.join(' / ')}`);
        notes.forEach((note, i) => assert.match(reading.notes[i], note, c.what));
        if (extent === undefined) {
            assert.equal(reading.extent, null, c.what);
        } else {
            assert.match(reading.extent.text, extent, c.what);
        }
    }
});

test('the failure line and the prompt after a report, wherever it stands', () => {
    const cases = [
        { what: 'in a cmd window, before its prompt', text: `${cmd_banner}${first_adapter}${failure}\r\n\r\nC:\\Users\\me>`, failure, prompt: false },
        { what: 'in a fence, with the prompt', text: `\`\`\`\n${lf(first_adapter)}${failure}\n${prompt}\n\`\`\`\n`, failure, prompt: true },
        { what: 'the prompt alone, padded', text: each_line((l) => l.padEnd(80)) + prompt.padEnd(80), failure: null, prompt: true },
        { what: 'a blank line between', text: `${first_adapter}\r\n${failure}\r\n\r\n${prompt}`, failure, prompt: true },
    ];
    for (const c of cases) {
        const reading = newest(c.text);
        assert.equal(reading.failure_line, c.failure, c.what);
        assert.equal(reading.prompt, c.prompt, c.what);
        assert.equal(text_of_bytes(reading.bytes), c.failure === null ? hdr : first_adapter, c.what);
        // The text as nitscope wrote it, which a link carries.
        assert.equal(text_of_bytes(reading.text), `${text_of_bytes(reading.bytes)}${c.failure === null ? '' : `${c.failure}\r\n`}${c.prompt ? prompt : ''}`, c.what);
    }
    const no_adapter = newest('C:\\>nitscope.exe\r\nFailed to create DXGI factory: 0x887a0004\r\n\r\nC:\\>');
    assert.equal(no_adapter.bytes.length, 0, 'a walk that failed before any adapter reports none');
    assert.equal(no_adapter.failure_line, 'Failed to create DXGI factory: 0x887a0004');
    assert.match(no_adapter.extent.text, /^Read line 2 of the text: a failure line, with no adapter before it/);
});

test('a text that nitscope wrote is never changed: a name that ends in a blank stays whole', () => {
    for (const name of ['GPU ', 'GPU\t', ' GPU', '> GPU', '```']) {
        const text = hdr.replace('Example GPU \xc3\xa9\xe2\x84\xa2', name);
        const reading = newest(text);
        assert.equal(text_of_bytes(reading.bytes), text, JSON.stringify(name));
        assert.deepEqual(reading.notes, [], JSON.stringify(name));
    }
});

test('what cannot be undone without guessing is refused, with the reason', () => {
    const output_1 = hdr.indexOf('    Output 1:');
    const cases = [
        { what: 'a copy cut inside an adapter block', text: hdr.slice(0, hdr.indexOf('  LUID')),
            message: /^The copy ends inside adapter 0 of the report at line 1: the report ends where the LUID line is due\./ },
        { what: 'a copy cut inside an output, then a prompt', text: `${hdr.slice(0, hdr.indexOf('\r\n', output_1 + 15) + 2)}\r\nC:\\>`,
            message: /^The copy ends inside adapter 0, output 1 of the report at line 1: line 22 is not the Coordinates line: ""\./ },
        { what: 'a copy cut inside the second adapter, in a fence', text: `\`\`\`\n${lf(hdr).slice(0, lf(hdr).indexOf('  Subsystem ID: 0000'))}\`\`\`\n`,
            message: /^The copy ends inside adapter 1 of the report at line 2/ },
        { what: 'an output after a blank line', text: `${hdr.slice(0, output_1)}\r\n${hdr.slice(output_1)}`,
            message: /^The report at line 1 ends at line 19, but line 21 after it, "    Output 1:", is a line of a report that no report here takes/ },
        { what: 'a rendered copy without indentation', text: lf(hdr).replace(/^ +/gm, '').replaceAll('\\\\.', '\\.'),
            message: /^The report at line 1 has lost the indentation .*line 2 reads "Device Name: Example GPU é™".*drops backslashes/ },
        { what: 'a rendered copy with blank lines between', text: lf(hdr).replace(/^ +/gm, '').replaceAll('\n', '\n\n'),
            message: /lost the indentation/ },
        { what: 'lines wrapped at 40 columns', text: report_lines.flatMap((l) => (l.length > 40 ? [l.slice(0, 40), l.slice(40)] : [l])).join('\r\n'),
            message: /^The report at line 1 has lines broken in two: line 11 is 40 characters long and line 12 goes on with it, as a console window 40 columns wide/ },
        { what: 'a quoted mail wrapped at 60 columns, at a space', text: report_lines.map((l) => `> ${l}`).flatMap((l) => (l.length > 60 ? [l.slice(0, l.lastIndexOf(' ', 60)), `> ${l.slice(l.lastIndexOf(' ', 60) + 1)}`] : [l])).join('\n'),
            message: /has lines broken in two: line \d+ is \d+ characters long/ },
        { what: 'a broken line', text: hdr.replace('10de:2684', '10DE:2684'),
            message: /^The reader refuses the report at line 1, inside adapter 0: line 3 is not the Device ID line: "  Device ID: 10DE:2684 \(rev a1\)" \(line 3 of the text\)/ },
    ];
    for (const c of cases) {
        const result = found(c.text);
        const report = result.reports[result.reports.length - 1];
        assert.equal(report.reading, undefined, c.what);
        assert.match(report.refused, c.message, c.what);
        assert.match(report.refused, /A file keeps a report whole/, c.what);
    }
    const texts = [
        { what: 'a copy that starts after "Adapter 0:"', text: hdr.slice(hdr.indexOf('  Device ID')), message: /^The text holds lines of a report \(line 1: "  Device ID: 10de:2684 \(rev a1\)"\) but not its first line, "Adapter 0:"/ },
        { what: 'no report at all', text: 'Hello\r\nAdapter zero\r\n', message: /^The text holds no report of nitscope's/ },
        { what: 'nothing', text: '', message: /^The text holds no report of nitscope's/ },
    ];
    for (const c of texts) {
        const result = found(c.text);
        assert.deepEqual(result.reports, [], c.what);
        assert.match(result.refused, c.message, c.what);
    }
});

test('a text with several reports: each with its own tail and notes, oldest first', () => {
    const appended = `${hdr}${first_adapter}${failure}\r\n${hdr}`;
    const result = found(appended);
    assert.deepEqual(result.reports.map((r) => text_of_bytes(r.reading.bytes)), [hdr, first_adapter, hdr]);
    assert.deepEqual(result.reports.map((r) => r.reading.failure_line), [null, failure, null]);
    const console_twice = `${cmd_banner}${hdr}\r\nC:\\Users\\me>nitscope.exe\r\n${hdr}\r\nC:\\Users\\me>`;
    const twice = found(console_twice);
    assert.equal(twice.reports.length, 2);
    assert.deepEqual(twice.reports.map((r) => [r.first_line, r.before, r.after]), [[4, 3, 1], [44, 1, 1]]);
    assert.match(twice.reports[1].reading.extent.text, /^Read lines 45 to 82/);
    // Two fenced reports in an issue: each in its own code block, whose closing fence opens nothing.
    const issue = found(`Before:\n\n\x60\x60\x60\n${lf(hdr)}\x60\x60\x60\n\nAfter:\n\n\x60\x60\x60text\n${lf(hdr)}\x60\x60\x60\n`);
    assert.deepEqual(issue.reports.map((r) => [r.reading.place, r.before, r.after]), [['a Markdown code block', 1, 1], ['a Markdown code block', 1, 0]]);
    assert.match(issue.reports[1].reading.notes[0], /\(\x60\x60\x60text\)\.$/);
});

test('the steps on their own', () => {
    assert.deepEqual(split_lines('a\r\nb\nc'), [{ content: 'a', end: '\r\n' }, { content: 'b', end: '\n' }, { content: 'c', end: '' }]);
    assert.deepEqual(split_lines('a\r\r\n'), [{ content: 'a\r', end: '\r\n' }]);
    assert.deepEqual(wrapping_of('> > \xc2\xa0 Adapter 0:  '), { quote: '> > ', indent: 2, padded: true });
    assert.deepEqual(wrapping_of('Adapter 0:'), { quote: '', indent: 0, padded: false });
    const wrapping = { quote: '> ', indent: 2, padded: true };
    assert.equal(unwrapped('>     Device Name: X  ', wrapping).text, '  Device Name: X');
    assert.equal(unwrapped('>', wrapping).text, '', 'an empty quoted line');
    assert.equal(unwrapped('Regards', wrapping), null, 'a line outside the quote');
    assert.equal(unwrapped('>  Device', wrapping).text, 'Device', 'no more indentation is taken than the line has');
    assert.equal(bytes_of_text(text_of_bytes(new Uint8Array([0, 0x7f, 0x80, 0xff]))).join(), '0,127,128,255');
    // A quote prefix may stand after up to three spaces, as Markdown has it.
    assert.equal(wrapping_of('   > Adapter 0:').quote, '   > ');
    assert.equal(wrapping_of('    > Adapter 0:').quote, '');
    // An empty quoted line of the quote's own depth is a blank line; one of another depth ends it.
    assert.equal(unquoted('>', '> '), '');
    assert.equal(unquoted('> >', '> > '), '');
    assert.equal(unquoted('>>', '> '), null);
    assert.equal(unquoted('>', '> > '), null);
    // A backtick fence whose info string holds a backtick is no fence (it is inline code); a fence
    // line with an info string opens a fence and never closes one.
    const fence_lines = (...texts) => texts.map((content) => ({ content, end: '\n' }));
    assert.equal(open_fence(fence_lines('\x60\x60\x60te\x60xt', 'Adapter 0:'), 0, 1, ''), null);
    assert.deepEqual(open_fence(fence_lines('~~~te\x60xt', 'Adapter 0:'), 0, 1, ''), { line: 0, marker: '~~~', info: 'te\x60xt' });
    const fence = open_fence(fence_lines('\x60\x60\x60', 'Adapter 0:'), 0, 1, '');
    assert.equal(fence_end(fence_lines('Adapter 0:', '\x60\x60\x60text', '\x60\x60\x60'), 0, fence, ''), 2);
    assert.equal(fence_end(fence_lines('Adapter 0:', '\x60\x60'), 0, fence, ''), 2, 'a shorter fence closes nothing');
    // Blank: spaces and tabs, however many.
    for (const [text, is_blank] of [['', true], ['\t\t', true], [' \t ', true], [' x', false], ['\xc2\xa0', false]]) {
        assert.equal(blank(text), is_blank, JSON.stringify(text));
    }
});

// Faults that a person would see: each of these passed the tests above when it was planted.
test('the reader\'s bound on a report, what a padded copy lost, and what messages show', () => {
    // A report whose region passes the reader's bound is refused; one exactly at it is read.
    for (const [most, read] of [[hdr.length, true], [hdr.length - 1, false]]) {
        const result = find_reports(hdr, { ...reader, max_size: most });
        const report = result.reports[0];
        assert.equal(Boolean(report.reading), read, `a bound of ${most} bytes`);
        if (!read) {
            assert.match(report.refused, new RegExp(`^The report at line 1 goes on past the ${most} bytes that the reader`));
        }
    }
    // What a padded copy lost is kept apart, so that a link made of the reading carries it.
    const padded = newest(each_line((l) => l.padEnd(80)));
    assert.deepEqual(padded.lost, padded.notes.filter((note) => /has lost it too/.test(note)));
    assert.equal(padded.lost.length, 1);
    assert.deepEqual(newest(hdr).lost, []);

    const utf8 = (text) => Buffer.from(text, 'utf8').toString('latin1');
    const cases = [
        {
            what: 'a rendered copy that starts after "Adapter 0:"',
            text: lf(hdr).slice(lf(hdr).indexOf('  Device Name')).replace(/^ +/gm, ''),
            message: /^The text holds lines of a report \(line 1: "Device Name: Example GPU é™"\) but not its first line, "Adapter 0:"/,
        },
        {
            // Counted in characters: 40 of them are 65 bytes.
            what: 'a wrapped line that holds a name beyond ASCII',
            text: utf8(Buffer.from(lf(hdr).replace('Example GPU \xc3\xa9\xe2\x84\xa2', utf8('é'.repeat(30))), 'latin1').toString('utf8')
                .split('\n').flatMap((l) => (l.length > 40 ? [l.slice(0, 40), l.slice(40)] : [l])).join('\n')),
            message: /^The report at line 1 has lines broken in two: line 2 is 40 characters long and line 3 goes on with it, as a console window 40 columns wide/,
        },
        {
            what: 'a long line in a message, cut at 80 characters',
            text: `  Device Name: ${'x'.repeat(100)}\r\n`,
            message: new RegExp(`\\(line 1: "  Device Name: ${'x'.repeat(80 - 15)}…"\\)`),
        },
    ];
    for (const c of cases) {
        const result = found(c.text);
        const refused = result.refused ?? result.reports.at(-1).refused;
        assert.match(refused, c.message, c.what);
    }
});

test('where a reading was found, in one line', () => {
    const cases = [
        { text: `Here it is:\n\n\x60\x60\x60text\n${lf(hdr)}\x60\x60\x60\n`, line: 'Read from a Markdown code block in the pasted text, lines 4 to 41: 3 steps' },
        { text: `On Monday, A wrote:\n${each_line((l) => `> ${l}`)}`, line: 'Read from a quote in the pasted text, lines 2 to 39: 3 steps' },
        { text: `${cmd_banner}${hdr}\r\nC:\\Users\\me>`, line: 'Read from the pasted text, lines 5 to 42: 2 steps' },
        { text: lf(hdr), line: 'Read from the pasted text: 1 step' },
        { text: 'C:\\>nitscope.exe\r\nFailed to create DXGI factory: 0x887a0004\r\n', line: 'Read from the pasted text, line 2: 1 step' },
    ];
    for (const c of cases) {
        assert.equal(found_line(newest(c.text), 'the pasted text'), c.line);
    }
});

// However many reports a text holds, each line is read for a few of them at most: a text as large
// as the page takes, full of first lines or of failure lines, is read in seconds, not hours.
test('a text full of reports is read in time', { timeout: 60000 }, () => {
    const most = 4 * reader.max_size;
    const cases = [
        { line: 'Adapter 0:\n', kind: 'refused' },
        { line: `${failure}\n`, kind: 'reading' },
        { line: '> Adapter 0:\n>\n', kind: 'refused' },
    ];
    for (const c of cases) {
        const count = Math.floor(most / c.line.length);
        const result = found(c.line.repeat(count));
        assert.equal(result.reports.length, count, JSON.stringify(c.line));
        assert.ok(result.reports.every((r) => (c.kind === 'reading' ? r.reading : r.refused)), JSON.stringify(c.line));
    }
});
