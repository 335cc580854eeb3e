// Many files read as one: one file a machine, each read like a single file, the newest report of
// each kept, and nothing refused in silence. Bounded in the number of files and in their bytes;
// where a bound is reached, what was read is kept and a note says so.

import { by_path } from './dropped_files.mjs';
import { machine_names } from './inventory.mjs';
import { plural } from './summary.mjs';

export const many_files_bounds = { files: 10000, bytes: 64 * 1024 * 1024 };

const number = (n) => n.toLocaleString('en');

// How many files are asked for at once: each read is a round trip to the browser, and asking for
// several together keeps the page from waiting on each in turn.
const reads_at_once = 16;

// `files`: [{file, path}]; `in_folder`: whether they came from a folder, whose own name their
// paths begin with; `take(bytes, source)`: the page's reading of one text ({reports} or {error});
// `text_most`: the most bytes of a text; `progress(done, all)` as it goes; `made(machine)` for each
// machine as it is read; `wanted()`: false once a newer read replaced this one, which then ends
// with null. Else {machines, refused, notes}.
export async function read_machines(files, in_folder, take, { text_most, progress, made = () => {}, wanted }) {
    const notes = [];
    let list = by_path(files);
    if (list.length > many_files_bounds.files) {
        notes.push(`Read the first ${number(many_files_bounds.files)} files, by their names, of more than that: the page reads ${number(many_files_bounds.files)} files at most at once.`);
        list = list.slice(0, many_files_bounds.files);
    }
    // Past the bound on all bytes, nothing more is read.
    let bytes_read = 0;
    const within = list.findIndex(({ file }) => file.size <= text_most && (bytes_read += file.size) > many_files_bounds.bytes);
    if (within >= 0) {
        notes.push(`Stopped after ${plural(within, 'file')}: the files come to more than the 64 MiB that the page reads at once. What was read is kept; the rest is not read.`);
        list = list.slice(0, within);
    }
    const names = machine_names(list.map((f) => f.path), in_folder);
    const machines = [];
    const refused = [];
    const several = [];
    for (let at = 0; at < list.length; at += reads_at_once) {
        progress(at, list.length);
        const group = list.slice(at, at + reads_at_once);
        const contents = await Promise.all(group.map(({ file }) => (file.size > text_most ? null : file.arrayBuffer().catch((error) => error))));
        if (!wanted()) {
            return null;
        }
        group.forEach(({ file, path }, i) => {
            const content = contents[i];
            if (content === null) {
                refused.push({ file: path, reason: `it is ${file.size} bytes long, far more than any report of nitscope's.` });
                return;
            }
            if (content instanceof Error) {
                refused.push({ file: path, reason: `it could not be read: ${content.message}` });
                return;
            }
            const found = take(new Uint8Array(content), names[at + i]);
            const last = found.reports?.at(-1);
            if (found.error || last.refused) {
                refused.push({ file: path, reason: found.error ?? last.refused });
                return;
            }
            if (found.reports.length > 1) {
                several.push(`${path} (${found.reports.length})`);
            }
            const reading = last.reading;
            const machine = { name: names[at + i], file: path, failure_line: reading.failure_line, fields: reading.fields, json: reading.json, reading };
            machines.push(machine);
            made(machine);
        });
    }
    if (several.length > 0) {
        notes.push(`${plural(several.length, 'file holds', 'files hold')} more than one report, and each gives its newest, the last: ${several.join(', ')}.`);
    }
    return { machines, refused, notes };
}
