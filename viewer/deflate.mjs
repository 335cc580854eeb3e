// Deflate and inflate with the browser's own streams (CompressionStream's 'deflate', the zlib
// format with its Adler-32 checksum): the page carries its reader deflated, and a link carries
// its readings so. Inflating stops at a bound, so that no input can make it run long or large.

async function read_all(stream, most) {
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) {
            break;
        }
        size += value.length;
        if (size > most) {
            await reader.cancel();
            return null;
        }
        chunks.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

export function deflated(bytes) {
    return read_all(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate')), Infinity);
}

// `bytes` inflated, or null where they inflate to more than `most` bytes; rejects where they are
// not deflated or were cut.
export function inflated(bytes, most) {
    return read_all(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')), most);
}

export function bytes_of_base64(text) {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}
