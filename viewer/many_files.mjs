// Many files read as one: one file a machine, each read like a single file, the newest report of
// each kept, and nothing refused in silence. Bounded in the number of files and in their bytes;
// where a bound is reached, what was read is kept and a note says so.

import { by_path } from './dropped_files.mjs';
import { machine_names } from './inventory.mjs';
import { plural } from './summary.mjs';

export const many_files_bounds = { files: 10000, bytes: 64 * 1024 * 1024 };

const number = (n) => n.toLocaleString('en');

// `files`: [{file, path}]; `in_folder`: whether they came from a folder, whose own name their
// paths begin with; `take(bytes, source)`: the page's reading of one text ({reports} or {error});
// `text_most`: the most bytes of a text; `progress(done, all)` as it goes; `wanted()`: false once a
// newer read replaced this one, which then ends with null. Else {machines, refused, notes}.
export async function read_machines(files, in_folder, take, { text_most, progress, wanted }) {
    const notes = [];
    let list = by_path(files);
    if (list.length > many_files_bounds.files) {
        notes.push(`Read the first ${number(many_files_bounds.files)} files, by their names, of more than that: the page reads ${number(many_files_bounds.files)} files at most at once.`);
        list = list.slice(0, many_files_bounds.files);
    }
    const names = machine_names(list.map((f) => f.path), in_folder);
    const machines = [];
    const refused = [];
    const several = [];
    let bytes_read = 0;
    for (const [i, { file, path }] of list.entries()) {
        progress(i, list.length);
        if (file.size > text_most) {
            refused.push({ file: path, reason: `it is ${file.size} bytes long, far more than any report of nitscope's.` });
            continue;
        }
        if (bytes_read + file.size > many_files_bounds.bytes) {
            notes.push(`Stopped after ${plural(i, 'file')}: the files come to more than the 64 MiB that the page reads at once. What was read is kept; the rest is not read.`);
            break;
        }
        bytes_read += file.size;
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (error) {
            refused.push({ file: path, reason: `it could not be read: ${error.message}` });
            continue;
        }
        if (!wanted()) {
            return null;
        }
        const found = take(bytes, names[i]);
        const last = found.reports?.at(-1);
        if (found.error || last.refused) {
            refused.push({ file: path, reason: found.error ?? last.refused });
            continue;
        }
        if (found.reports.length > 1) {
            several.push(`${path} (${found.reports.length})`);
        }
        const reading = last.reading;
        machines.push({ name: names[i], file: path, failure_line: reading.failure_line, fields: reading.fields, json: reading.json, reading });
    }
    if (several.length > 0) {
        notes.push(`${plural(several.length, 'file holds', 'files hold')} more than one report, and each gives its newest, the last: ${several.join(', ')}.`);
    }
    return { machines, refused, notes };
}
