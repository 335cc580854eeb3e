// What saving and pasting do to nitscope's bytes, undone before the reader sees them, and said:
// Windows PowerShell 5.1's `>` writes UTF-16LE with a byte-order mark, Notepad a UTF-8 one, and
// a paste from a browser, a terminal or an issue brings LF line ends (and often loses the last
// one). Nothing else is touched: the reader judges the rest as nitscope wrote it.

const utf8_bom = [0xef, 0xbb, 0xbf];
const utf16le_bom = [0xff, 0xfe];

function starts_with(bytes, prefix) {
    return prefix.every((b, i) => bytes[i] === b);
}

// Bytes as nitscope wrote them, from bytes as they arrived; `notes` says what was undone, and
// `error` why the bytes cannot be taken back (an odd or broken UTF-16 file).
export function undo_saving(bytes) {
    const notes = [];
    let text = bytes;
    if (starts_with(text, utf16le_bom)) {
        let decoded;
        try {
            decoded = new TextDecoder('utf-16le', { fatal: true }).decode(text.subarray(2));
        } catch {
            return { bytes: null, notes, error: 'The file starts as UTF-16LE but is not valid UTF-16LE.' };
        }
        text = new TextEncoder().encode(decoded);
        notes.push('Read as UTF-16LE, as Windows PowerShell 5.1\'s ">" saves it; PowerShell may have changed characters beyond ASCII in names before it saved them.');
    } else if (starts_with(text, utf8_bom)) {
        text = text.subarray(3);
        notes.push('Dropped the UTF-8 byte-order mark that an editor such as Notepad adds.');
    }
    if (text.includes(0x0a) && !text.includes(0x0d)) {
        const ends_whole = text[text.length - 1] === 0x0a;
        text = crlf_of_lf(text);
        notes.push(ends_whole
            ? 'Turned LF line ends (a paste) into the CR LF that nitscope writes.'
            : 'Turned LF line ends (a paste) into the CR LF that nitscope writes, and ended the last line, which the paste left open.');
    }
    return { bytes: text, notes, error: null };
}

function crlf_of_lf(bytes) {
    let lines = 0;
    for (const b of bytes) {
        lines += b === 0x0a ? 1 : 0;
    }
    const open_end = bytes[bytes.length - 1] !== 0x0a;
    const out = new Uint8Array(bytes.length + lines + (open_end ? 2 : 0));
    let at = 0;
    for (const b of bytes) {
        if (b === 0x0a) {
            out[at++] = 0x0d;
        }
        out[at++] = b;
    }
    if (open_end) {
        out[at++] = 0x0d;
        out[at++] = 0x0a;
    }
    return out;
}
