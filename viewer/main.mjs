// The page: takes a text from the file pickers, a drop, the text area or a link in the address,
// finds the reports in it, and shows one reading, or two compared; its buttons copy a summary,
// save the readings, make a link that carries them, and swap or take out a reading. Text from
// a report reaches the page through textContent and attributes alone, never as markup.

import { compare_readings } from './compare.mjs';
import { comparison_view } from './compare_view.mjs';
import { text_of_bytes } from './copied_text.mjs';
import { bytes_of_base64, inflated } from './deflate.mjs';
import { make } from './dom.mjs';
import { files_of_entries } from './dropped_files.mjs';
import { find_reports, found_line } from './found_reports.mjs';
import { inventory_rows } from './inventory.mjs';
import { inventory_view } from './inventory_view.mjs';
import { work_queue } from './later.mjs';
import { is_link_fragment, link_bounds, link_fragment, readings_of_fragment } from './link.mjs';
import { many_files_bounds, read_machines } from './many_files.mjs';
import { load_reader, text_reader } from './reader.mjs';
import { reader_wasm_deflated, reader_wasm_size } from './reader_wasm.mjs';
import { download, reading_view } from './report_view.mjs';
import { undo_saving } from './saved_text.mjs';
import { markdown_table, output_reading, overview_cells, plural, summary_markdown } from './summary.mjs';

// The page's classic script looks for this to tell whether this script could run at all.
document.body.dataset.started = 'true';

const by_id = (id) => document.getElementById(id);
const page = {
    file: by_id('file'), compare_file: by_id('compare-file'), paste: by_id('paste'), status: by_id('status'),
    notes: by_id('notes'), failure: by_id('failure'), message: by_id('message'), actions: by_id('actions'),
    action_note: by_id('action-note'), summary_text: by_id('summary-text'), report: by_id('report'),
    swap: by_id('swap'), take_out_before: by_id('take-out-before'), take_out_after: by_id('take-out-after'),
    link_box: by_id('link-box'), link_text: by_id('link-text'), link_length: by_id('link-length'), link_notes: by_id('link-notes'),
    folder: by_id('folder'), back: by_id('back'), reading_actions: by_id('reading-actions'),
};

// The largest text worth reading: a UTF-16 copy of the largest text the reader takes, and more.
const text_size_factor = 4;
// Where the page is published, so that a link made in a downloaded copy opens there; empty in a
// page built without it.
const published_at = document.querySelector('meta[name="nitscope-published-at"]')?.content ?? '';

let reader = null;
let reader_failure = null;
// Settles once the reader has started or failed to; a text that comes sooner waits for it.
const reader_started = start_reader();
// What is shown: one reading (`after`), or two compared; `waiting` where an "after" from the
// compare picker waits for its "before".
const shown = { before: null, after: null, waiting: false, earlier_note: null };
// Each new text replaces what is shown; a slower read that finishes late is dropped.
let generation = 0;
// Many machines' reports, as their table shows them ({element, status}), or null; a machine
// opened from it shows the way back.
let inventory = null;

function set_status(text) {
    page.status.textContent = text;
}

// What is still to be drawn of the page shown, below its overview.
let drawing = null;

function stop_drawing() {
    drawing?.stop();
    drawing = null;
    delete document.body.dataset.drawing;
}

// A queue for what lies below the overview; the body says "drawing" until it is done, and the
// measure "nitscope-drawn-all" says when.
function start_drawing() {
    stop_drawing();
    drawing = work_queue();
    document.body.dataset.drawing = 'true';
    return drawing;
}

function clear_page() {
    stop_drawing();
    for (const part of [page.notes, page.failure, page.message, page.report, page.link_notes]) {
        part.replaceChildren();
    }
    page.actions.hidden = true;
    page.action_note.textContent = '';
    page.summary_text.hidden = true;
    page.link_box.hidden = true;
}

// A source ("the pasted text", a file's name) at the start of a sentence.
function sentence_start(source) {
    return source.startsWith('the ') ? `The ${source.slice(4)}` : source;
}

function show_message(text, status) {
    shown.before = shown.after = null;
    shown.waiting = false;
    clear_page();
    page.message.replaceChildren(make('p', text));
    set_status(status);
}

// A reading: one report's bytes as the reader took them, what followed them, the notes that
// say what was undone, and the reader's fields of it.
function reading_of(found, source, saving) {
    const { json, fields } = reader.fields(found.bytes);
    return {
        source, bytes: found.bytes, text: found.text, failure_line: found.failure_line, prompt: found.prompt,
        notes: [...saving.notes, ...found.notes], lost: [...saving.lost, ...found.lost], extent: found.extent, place: found.place, json, fields,
    };
}

// Why a text is not read at all.
function too_long(source, size, unit = 'bytes') {
    return `${sentence_start(source)} is ${size} ${unit} long, far more than any report of nitscope's: the reader takes ${reader.max_size} bytes of a report at most.`;
}

// The readings in a text, oldest first, each {reading} or {refused}; or {error}.
function readings_in(bytes, source) {
    const most = reader.max_size * text_size_factor;
    if (bytes.length > most) {
        return { error: too_long(source, bytes.length) };
    }
    const saving = undo_saving(bytes);
    if (saving.error !== null) {
        return { error: saving.error };
    }
    // A text as nitscope wrote it, the usual file, is one whole report: the reader says so at once,
    // and nothing need be looked for in it.
    if (saving.bytes.length > 0) {
        const { json, fields } = reader.fields(saving.bytes);
        if (fields.error === undefined) {
            return { reports: [{ reading: {
                source, bytes: saving.bytes, text: saving.bytes, failure_line: null, prompt: false, notes: saving.notes, lost: saving.lost,
                extent: null, place: null, json, fields,
            } }] };
        }
    }
    const found = find_reports(text_of_bytes(saving.bytes), reader);
    if (found.refused !== null) {
        return { error: found.refused };
    }
    return {
        reports: found.reports.map((r) => (r.reading ? { reading: reading_of(r.reading, source, saving) } : { refused: r.refused, line: r.first_line })),
    };
}

// A text given to the first picker, a drop or the text area: it starts afresh, but for an
// "after" that waits for its "before". Two reports or more in it are compared, the last two.
function take_text(bytes, source) {
    inventory = null;
    const found = readings_in(bytes, source);
    if (found.error) {
        show_message(found.error, `Could not read ${source}.`);
        return;
    }
    const { reports } = found;
    const last = reports[reports.length - 1];
    if (last.refused) {
        show_message(last.refused, `Could not read ${source}.`);
        return;
    }
    const previous = reports.length >= 2 ? reports[reports.length - 2] : null;
    if (previous?.reading) {
        const earlier = reports.length - 2;
        Object.assign(shown, { before: previous.reading, after: last.reading, waiting: false,
            earlier_note: `${sentence_start(source)} holds ${plural(reports.length, 'report')}: the last two are compared, the older as "before"${earlier > 0 ? `, and the ${plural(earlier, 'earlier one', 'earlier ones')} left out` : ''}.` });
    } else if (shown.waiting && reports.length === 1) {
        Object.assign(shown, { before: last.reading, waiting: false, earlier_note: null });
    } else {
        Object.assign(shown, { before: null, after: last.reading, waiting: false, earlier_note: earlier_note(source, reports) });
    }
    render();
}

function earlier_note(source, reports) {
    if (reports.length < 2) {
        return null;
    }
    const refused = reports[reports.length - 2];
    return `${sentence_start(source)} holds ${plural(reports.length, 'report')}: the newest, the last, is shown. The one before it, at line ${refused.line + 1}, could not be read, so nothing is compared: ${refused.refused}`;
}

// A text given to the compare picker: its last report becomes "after", and what was shown
// "before"; with nothing shown, it waits for "before".
function take_compared_text(bytes, source) {
    const found = readings_in(bytes, source);
    const last = found.reports?.[found.reports.length - 1];
    if (found.error || last.refused) {
        show_message(found.error ?? last.refused, `Could not read ${source}.`);
        return;
    }
    const before = shown.after === null ? null : shown.before === null ? shown.after : shown.before;
    Object.assign(shown, { before, after: last.reading, waiting: before === null,
        earlier_note: found.reports.length > 1 ? `${sentence_start(source)} holds ${plural(found.reports.length, 'report')}: its last one is "after".` : null });
    render();
}

// A reading's notes, folded into the line that says where it was found, which opens on a click;
// a note that says something was lost (or, from a link, that it was lost where the link was
// made) stays open. Nothing where nothing was undone.
function notes_of(reading, label) {
    const box = make('div', null, 'reading-notes');
    const says_lost = (note) => reading.lost.some((lost) => note.endsWith(lost));
    const folded = reading.notes.filter((note) => !says_lost(note));
    if (folded.length > 0 || reading.extent !== null) {
        const details = make('details');
        details.append(make('summary', `${label === null ? '' : `${label}: `}${found_line(reading, reading.source)}`));
        for (const note of [...folded, ...(reading.extent === null ? [] : [reading.extent.text])]) {
            details.append(make('p', note));
        }
        box.append(details);
    }
    for (const note of reading.notes.filter(says_lost)) {
        box.append(make('p', `${label === null ? '' : `${label}: `}${note}`, 'kept'));
    }
    return box;
}

function failure_box(reading, label) {
    const box = make('div', null, 'failure-box');
    box.append(make('strong', `${label === null ? '' : `${label}: `}nitscope stopped with a failure: `), make('code', reading.failure_line));
    box.append(make('p', 'This is its standard error, saved with the report; the report stops where it did, and what it listed before stands below.'));
    return box;
}

function outputs_count(fields) {
    return fields.adapters.reduce((sum, a) => sum + a.outputs.length, 0);
}

function counts_of(fields) {
    return `${plural(fields.adapters.length, 'adapter')}, ${plural(outputs_count(fields), 'output')}`;
}

// Draws what `shown` holds.
function render() {
    clear_page();
    const { before, after } = shown;
    const readings = before === null ? [[after, null]] : [[before, 'Before'], [after, 'After']];
    for (const [reading, label] of readings) {
        page.notes.append(notes_of(reading, label));
        if (reading.failure_line !== null) {
            page.failure.append(failure_box(reading, label));
        }
    }
    if (shown.earlier_note !== null) {
        page.notes.append(make('p', shown.earlier_note));
    }
    page.actions.hidden = false;
    page.reading_actions.hidden = false;
    page.back.hidden = inventory === null;
    for (const control of [page.swap, page.take_out_before, page.take_out_after]) {
        control.hidden = before === null;
    }
    measure_when_drawn('nitscope-drawn');
    const queue = start_drawing();
    if (before === null) {
        page.report.append(reading_view(after.fields, queue.later));
        set_status(shown.waiting
            ? `Read ${after.source} as "after": ${counts_of(after.fields)}. Open the report to compare it with, "before", with the first picker; until then it is shown alone.`
            : `Read ${after.source}: ${counts_of(after.fields)}.`);
    } else {
        const comparison = compare_readings(before, after);
        page.report.append(comparison_view(comparison, queue.later));
        // The comparison's own verdict is its one headline.
        set_status(`Compared before (${before.source}: ${counts_of(before.fields)}) with after (${after.source}: ${counts_of(after.fields)}).`);
    }
    queue.start(() => {
        delete document.body.dataset.drawing;
        measure_when_drawn('nitscope-drawn-all');
    });
}

// The inventory of many machines, as it was left: none of the buttons of one reading.
function show_inventory() {
    clear_page();
    Object.assign(shown, { before: null, after: null, waiting: false, earlier_note: null });
    page.actions.hidden = false;
    page.reading_actions.hidden = true;
    page.back.hidden = true;
    page.report.append(inventory.element);
    set_status(inventory.status);
}

function open_machine(machine) {
    Object.assign(shown, { before: null, after: machine.reading, waiting: false, earlier_note: null });
    render();
    window.scrollTo(0, 0);
}

// How long a text took from the moment it was in hand to the frame that shows its answer (the
// overview: "nitscope-drawn") and to the frame that shows all of it ("nitscope-drawn-all"), by the
// page's own clock, for the benchmark.
function mark_text_in_hand() {
    performance.clearMarks('nitscope-text');
    performance.clearMeasures('nitscope-drawn');
    performance.clearMeasures('nitscope-drawn-all');
    performance.mark('nitscope-text');
}

function measure_when_drawn(name, from = 'nitscope-text') {
    // A frame's callbacks run before it is painted; a task queued from one runs after. A page
    // drawn again (a swap, a machine of the inventory) may have no text in hand to measure from.
    requestAnimationFrame(() => setTimeout(() => performance.getEntriesByName(from).length > 0 && performance.measure(name, from)));
}

function summary_of_shown() {
    const { before, after } = shown;
    if (before === null) {
        return summary_markdown(after.fields);
    }
    const comparison = compare_readings(before, after);
    const rows = comparison.outputs.map((pair) => ({
        output: `${pair.after.adapter.index}.${pair.after.output.index} ${pair.after.output.name}`, adapter: pair.cells.adapter, cells: pair.cells,
        findings: pair.findings,
    }));
    for (const [label, part] of [['only before', comparison.only_before], ['only after', comparison.only_after]]) {
        for (const { adapter, output } of part.outputs) {
            const reading = output_reading(output);
            rows.push({ output: `${label}: ${adapter.index}.${output.index} ${output.name}`, adapter: adapter.name, cells: overview_cells(adapter, output, reading), findings: reading.findings });
        }
    }
    return markdown_table(rows);
}

// `what` was copied: "the table", "the link".
async function copy_text(text, done_note, field, what) {
    try {
        await navigator.clipboard.writeText(text);
        page.action_note.textContent = done_note;
    } catch {
        // Without clipboard access, the text is shown for copying by hand.
        field.value = text;
        field.hidden = false;
        field.select();
        page.action_note.textContent = `The browser did not let the page copy: ${what} is below, selected.`;
    }
}

by_id('copy-summary').addEventListener('click', () => {
    if (shown.after !== null) {
        copy_text(summary_of_shown(), 'Copied: a Markdown table, ready to paste into an issue.', page.summary_text, 'the table');
    }
});

by_id('save-json').addEventListener('click', () => {
    const { before, after } = shown;
    if (after === null) {
        return;
    }
    if (before === null) {
        download('nitscope-reading.json', `${after.json}\n`, 'application/json');
    } else {
        download('nitscope-comparison.json', `{"before": ${before.json}, "after": ${after.json}}\n`, 'application/json');
    }
});

// Where a link leads: the published page, or this page's own address.
function link_base() {
    return published_at !== '' ? published_at : location.href.split('#')[0];
}

by_id('copy-link').addEventListener('click', async () => {
    const readings = [shown.before, shown.after].filter((r) => r !== null);
    if (readings.length === 0) {
        return;
    }
    const link = `${link_base()}#${await link_fragment(readings.map((r) => ({ text: r.text, lost: r.lost })))}`;
    page.link_box.hidden = false;
    page.link_text.value = link;
    page.link_length.textContent = `(${link.length} characters)`;
    const notes = [];
    if (link.length > 65536) {
        notes.push('It is longer than an issue on GitHub holds (65,536 characters): attach the report as a file there instead.');
    } else if (link.length > 2000) {
        notes.push('It is longer than many chats take in one message (often 2,000 characters): an issue or a mail takes it.');
    }
    if (published_at === '' && location.protocol === 'file:') {
        notes.push('This page is a file on this machine, so the link opens only here: it holds the file\'s path.');
    } else if (published_at === '') {
        notes.push(`The link opens this page, at ${link_base()}.`);
    }
    notes.push('The link holds the whole report: anyone who has it can read it, and it stays in browser history and wherever it is pasted.');
    page.link_notes.replaceChildren(...notes.map((note) => make('p', note)));
    await copy_text(link, 'Copied the link.', page.link_text, 'the link');
});

page.swap.addEventListener('click', () => {
    [shown.before, shown.after] = [shown.after, shown.before];
    render();
});
page.take_out_before.addEventListener('click', () => {
    Object.assign(shown, { before: null, earlier_note: null });
    render();
});
page.take_out_after.addEventListener('click', () => {
    Object.assign(shown, { after: shown.before, before: null, earlier_note: null });
    render();
});

async function when_ready(mine, then) {
    await reader_started;
    if (mine !== generation) {
        return;
    }
    if (reader === null) {
        show_message(`The reader could not start in this browser, so nothing can be read: ${reader_failure}`, 'No reader.');
        return;
    }
    try {
        mark_text_in_hand();
        then();
    } catch (error) {
        show_message(`The reader failed: ${error.message}`, 'Could not read the text.');
    }
}

async function read_file(file, take) {
    const mine = ++generation;
    await reader_started;
    if (reader !== null && file.size > reader.max_size * text_size_factor) {
        show_message(too_long(file.name, file.size), `Did not read ${file.name}.`);
        return;
    }
    set_status(`Reading ${file.name}…`);
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        if (mine === generation) {
            show_message(`${file.name} could not be read: ${error.message}`, `Could not read ${file.name}.`);
        }
        return;
    }
    if (take === take_text) {
        page.paste.value = '';
    }
    await when_ready(mine, () => take(bytes, file.name));
}

// Two files or more, or a folder, are many machines: `files` are [{file, path}].
async function read_many(files, in_folder) {
    const mine = ++generation;
    page.paste.value = '';
    await reader_started;
    if (mine !== generation || reader === null) {
        return when_ready(mine, () => {});
    }
    performance.mark('nitscope-files');
    // Each machine's rows are made as it is read, so that no long task waits at the end.
    const rows = [];
    const read = await read_machines(files, in_folder, readings_in, {
        text_most: reader.max_size * text_size_factor,
        progress: (done, all) => set_status(`Read ${done.toLocaleString('en')} of ${all.toLocaleString('en')} files…`),
        made: (machine) => rows.push(...inventory_rows([machine])),
        wanted: () => mine === generation,
    });
    if (read === null || mine !== generation) {
        return;
    }
    const all = { ...read, rows };
    inventory = {
        element: inventory_view(all, open_machine, (text, note) => copy_text(text, note, page.summary_text, 'the summary')),
        status: `Read ${plural(read.machines.length + read.refused.length, 'file')} into an inventory of ${plural(read.machines.length, 'machine')}.`,
    };
    show_inventory();
    measure_when_drawn('nitscope-inventory', 'nitscope-files');
}

const picked = (input) => [...input.files].map((file) => ({ file, path: file.webkitRelativePath || file.name }));

page.file.addEventListener('change', () => {
    if (page.file.files.length > 1) {
        read_many(picked(page.file), false);
    } else if (page.file.files.length > 0) {
        read_file(page.file.files[0], take_text);
    }
});
page.folder.addEventListener('change', () => {
    if (page.folder.files.length > 0) {
        read_many(picked(page.folder), true);
    }
});
page.back.addEventListener('click', () => {
    if (inventory !== null) {
        show_inventory();
    }
});
page.compare_file.addEventListener('change', () => {
    if (page.compare_file.files.length > 0) {
        read_file(page.compare_file.files[0], take_compared_text);
    }
});

function take_typed(text, source) {
    const mine = ++generation;
    // A text far too long is refused before it is even encoded.
    if (reader !== null && text.length > reader.max_size * text_size_factor) {
        show_message(too_long(source, text.length, 'characters'), `Did not read ${source}.`);
        return;
    }
    when_ready(mine, () => take_text(new TextEncoder().encode(text), source));
}

page.paste.addEventListener('input', () => {
    if (page.paste.value === '') {
        ++generation;
        shown.before = shown.after = null;
        clear_page();
        set_status('Open, drop or paste a report.');
        return;
    }
    take_typed(page.paste.value, 'the pasted text');
});

document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
});
document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) {
        document.body.classList.remove('dropping');
    }
});
document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const transfer = event.dataTransfer;
    // A folder's entries can be taken only while the drop is handled.
    const entries = [...transfer.items].map((item) => item.webkitGetAsEntry?.() ?? null);
    if (entries.some((entry) => entry?.isDirectory)) {
        files_of_entries(entries.filter(Boolean), many_files_bounds.files).then((files) => read_many(files, true));
    } else if (transfer.files.length > 1) {
        read_many([...transfer.files].map((file) => ({ file, path: file.name })), false);
    } else if (transfer.files.length > 0) {
        read_file(transfer.files[0], take_text);
    } else if (transfer.getData('text/plain') !== '') {
        take_typed(transfer.getData('text/plain'), 'the dropped text');
    }
});

// A link's readings, each read like a pasted text.
async function read_link(fragment) {
    const mine = ++generation;
    await reader_started;
    if (reader === null || mine !== generation) {
        return when_ready(mine, () => {});
    }
    set_status('Reading the link…');
    const link = await readings_of_fragment(fragment, link_bounds(reader.max_size));
    return when_ready(mine, () => {
        if (link.error) {
            show_message(link.error, 'Could not read the link.');
            return;
        }
        const readings = [];
        for (const [i, carried] of link.readings.entries()) {
            const source = link.readings.length === 1 ? 'the link' : `the link's ${i === 0 ? 'before' : 'after'}`;
            const found = readings_in(carried.text, source);
            if (found.error || found.reports.length !== 1 || found.reports[0].refused) {
                show_message(`The link holds a text that is not one report that the reader takes: ${found.error ?? found.reports[0]?.refused ?? 'it holds more than one'}`, 'Could not read the link.');
                return;
            }
            const reading = found.reports[0].reading;
            reading.notes.unshift(...carried.lost.map((note) => `Where the link was made: ${note}`));
            reading.lost.push(...carried.lost);
            readings.push(reading);
        }
        page.paste.value = '';
        inventory = null;
        Object.assign(shown, { before: readings.length === 2 ? readings[0] : null, after: readings[readings.length - 1], waiting: false, earlier_note: null });
        render();
    });
}

function read_address() {
    const fragment = location.hash.slice(1);
    if (is_link_fragment(fragment)) {
        read_link(fragment);
    }
}
window.addEventListener('hashchange', read_address);

async function start_reader() {
    try {
        const wasm = await inflated(bytes_of_base64(reader_wasm_deflated), reader_wasm_size);
        reader = text_reader(await load_reader(wasm));
        set_status('Open, drop or paste a report.');
    } catch (error) {
        reader_failure = error.message;
        set_status(`The reader could not start in this browser: ${error.message}`);
    }
    document.body.dataset.ready = 'true';
}

read_address();
