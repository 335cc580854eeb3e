// node wasm_fields.mjs READER.wasm FILE...: every file read by the page's reader, the WebAssembly
// build of the checker's, as the page reads it after its own steps: one JSON line a file,
// {"file": ..., "status": 0 or 1, "fields": the text that read_fields wrote}, where the status
// is that of nitscope_check.exe --report-fields (0 a whole report, 1 not). The reader's tail
// split is not used here: the files are held to the native reader exactly.

import { readFileSync } from 'node:fs';

import { load_reader, text_reader } from '../../viewer/reader.mjs';

const [wasm_path, ...files] = process.argv.slice(2);
const reader = text_reader(await load_reader(readFileSync(wasm_path)));
for (const file of files) {
    const { json: fields } = reader.fields(readFileSync(file));
    const status = fields.startsWith('{"error": ') ? 1 : 0;
    process.stdout.write(`${JSON.stringify({ file, status, fields })}\n`);
}
