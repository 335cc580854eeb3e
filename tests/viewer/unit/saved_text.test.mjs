// What saving does to nitscope's bytes, undone, and nothing else.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { undo_saving } from '../../../viewer/saved_text.mjs';

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);

function utf16le(text, bom = true) {
    const bytes = [];
    if (bom) {
        bytes.push(0xff, 0xfe);
    }
    for (let i = 0; i < text.length; ++i) {
        const unit = text.charCodeAt(i);
        bytes.push(unit & 0xff, unit >> 8);
    }
    return new Uint8Array(bytes);
}

const report = 'Adapter 0:\r\n  Device Name: Caf\u00e9 \u2122\r\n';

test('what arrives, and what the page looks at', () => {
    const cases = [
        { what: 'nitscope\'s own bytes', bytes: encode(report), out: report, notes: 0 },
        { what: 'nothing', bytes: new Uint8Array(), out: '', notes: 0 },
        { what: 'a UTF-8 byte-order mark', bytes: encode(`\ufeff${report}`), out: report, notes: 1 },
        { what: 'UTF-16LE with its mark', bytes: utf16le(report), out: report, notes: 1 },
        // Line ends are copying's, left for the next step.
        { what: 'UTF-16LE with LF', bytes: utf16le(report.replaceAll('\r\n', '\n')), out: report.replaceAll('\r\n', '\n'), notes: 1 },
        { what: 'UTF-16LE without its mark', bytes: utf16le(report, false), out: decode(utf16le(report, false)), notes: 0 },
        // Bytes that begin as a mark would, but are not one.
        { what: 'ff 41', bytes: new Uint8Array([0xff, 0x41]), out: decode(new Uint8Array([0xff, 0x41])), notes: 0 },
        { what: 'ef 41', bytes: new Uint8Array([0xef, 0x41]), out: decode(new Uint8Array([0xef, 0x41])), notes: 0 },
        { what: 'ef bb 41', bytes: new Uint8Array([0xef, 0xbb, 0x41]), out: decode(new Uint8Array([0xef, 0xbb, 0x41])), notes: 0 },
    ];
    for (const c of cases) {
        const result = undo_saving(c.bytes);
        assert.equal(result.error, null, c.what);
        assert.equal(decode(result.bytes), c.out, c.what);
        assert.equal(result.notes.length, c.notes, `${c.what}: ${result.notes.join(' / ')}`);
    }
    for (const bytes of [new Uint8Array([0xff, 0x41]), new Uint8Array([0xef, 0x41])]) {
        assert.deepEqual([...undo_saving(bytes).bytes], [...bytes], 'bytes that are not a mark come back untouched');
    }
});

test('notes say what was undone', () => {
    assert.match(undo_saving(utf16le(report)).notes[0], /UTF-16LE.*PowerShell/);
    assert.match(undo_saving(encode(`\ufeff${report}`)).notes[0], /byte-order mark/);
});

test('UTF-16LE that is not UTF-16LE is refused, not guessed at', () => {
    for (const bytes of [new Uint8Array([0xff, 0xfe, 0x41]), new Uint8Array([0xff, 0xfe, 0x00, 0xd8, 0x41, 0x00])]) {
        const result = undo_saving(bytes);
        assert.equal(result.bytes, null);
        assert.match(result.error, /not valid UTF-16LE/);
    }
});
