// What saving does to nitscope's bytes, undone before the page looks for a report in them, and
// said: Windows PowerShell 5.1's `>` writes UTF-16LE with a byte-order mark, and Notepad adds a
// UTF-8 one. Nothing else is touched here: what copying does is copied_text.mjs's to undo, and
// the reader judges the rest as nitscope wrote it.

const utf8_bom = [0xef, 0xbb, 0xbf];
const utf16le_bom = [0xff, 0xfe];

function starts_with(bytes, prefix) {
    return prefix.every((b, i) => bytes[i] === b);
}

// Bytes as nitscope wrote them (UTF-8), from bytes as they arrived; `notes` says what was
// undone, `lost` those of them that say that something could not come back, and `error` why
// the bytes cannot be taken back (an odd or broken UTF-16 file).
export function undo_saving(bytes) {
    if (starts_with(bytes, utf16le_bom)) {
        let decoded;
        try {
            decoded = new TextDecoder('utf-16le', { fatal: true }).decode(bytes.subarray(2));
        } catch {
            return { bytes: null, notes: [], lost: [], error: 'The file starts as UTF-16LE but is not valid UTF-16LE.' };
        }
        const note = 'Read as UTF-16LE, as Windows PowerShell 5.1\'s ">" saves it; PowerShell may have changed characters beyond ASCII in names before it saved them.';
        return { bytes: new TextEncoder().encode(decoded), notes: [note], lost: [note], error: null };
    }
    if (starts_with(bytes, utf8_bom)) {
        return { bytes: bytes.subarray(3), notes: ['Dropped the UTF-8 byte-order mark that an editor such as Notepad adds.'], lost: [], error: null };
    }
    return { bytes, notes: [], lost: [], error: null };
}
