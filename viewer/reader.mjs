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

function hand_over(module, bytes) {
    const at = module.input_buffer(bytes.length);
    if (at === 0) {
        throw new Error('there is no memory for the text');
    }
    new Uint8Array(module.memory.buffer, at, bytes.length).set(bytes);
}

function output_of(module, done) {
    if (!done) {
        throw new Error('there is no memory for the reading');
    }
    const bytes = new Uint8Array(module.memory.buffer, module.output_text(), module.output_size());
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

// What the page asks of the reader, over the module. Each may throw when the module has no
// memory left.
export function text_reader(module) {
    return {
        // The most bytes of one report that the reader (and nitscope_check.exe) takes.
        max_size: module.max_text_size(),
        // How far bytes read as a report from their start: {size, lines, stop, stop_line,
        // adapter, output, error} (reader/report_fields.h).
        reach(bytes) {
            hand_over(module, bytes);
            return JSON.parse(output_of(module, module.read_reach(bytes.length)));
        },
        // The kind of each line of bytes whose lines end in LF alone: a number of line_kind.
        kinds(bytes) {
            hand_over(module, bytes);
            return [...output_of(module, module.line_kinds(bytes.length))].map(Number);
        },
        // A whole report's fields as nitscope_check.exe --report-fields prints them, as its
        // text (`json`) and parsed (`fields`): {"error": ...} where the reader refuses them.
        fields(bytes) {
            hand_over(module, bytes);
            const json = output_of(module, module.read_fields(bytes.length));
            return { json, fields: JSON.parse(json) };
        },
    };
}
