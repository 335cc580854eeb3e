// The page's side of the reader, which is nitscope_check.exe's own reader compiled to
// WebAssembly (wasm/page_reader.cpp): the page hands it bytes and takes back JSON, and holds no
// grammar of the report itself.

// The C library inside the module links its stream functions, which the reader never calls:
// the page gives them as traps, so that a call would show as an error rather than pass unseen.
function trap(name) {
    return () => {
        throw new Error(`the reader called ${name}, which the page does not give it`);
    };
}

export const reader_imports = {
    wasi_snapshot_preview1: { fd_write: trap('fd_write'), fd_seek: trap('fd_seek'), fd_close: trap('fd_close') },
};

export async function load_reader(wasm_bytes) {
    const { instance } = await WebAssembly.instantiate(wasm_bytes, reader_imports);
    instance.exports._initialize();
    return instance.exports;
}

function output_of(reader) {
    const bytes = new Uint8Array(reader.memory.buffer, reader.output_text(), reader.output_size());
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

// Reads nitscope's bytes (CR LF lines, as it wrote them): what followed the report (`tail`:
// its failure line, its prompt), and the report's fields as the checker prints them (`json`,
// its text; `fields`, parsed), or `error` when the reader refuses the text or cannot take it.
export function read_report_text(reader, bytes) {
    const most = reader.max_text_size();
    if (bytes.length > most) {
        return { error: `The text is ${bytes.length} bytes long, more than the ${most} bytes that the reader (and nitscope_check.exe) takes: it is not one report of nitscope's.` };
    }
    const at = reader.input_buffer(bytes.length);
    if (at === 0) {
        return { error: 'There is no memory for the text.' };
    }
    new Uint8Array(reader.memory.buffer, at, bytes.length).set(bytes);
    if (!reader.read_tail(bytes.length)) {
        return { error: 'There is no memory for the reading.' };
    }
    const tail = JSON.parse(output_of(reader));
    if (!reader.read_fields(tail.report_size)) {
        return { error: 'There is no memory for the reading.' };
    }
    const json = output_of(reader);
    return { tail, json, fields: JSON.parse(json) };
}
