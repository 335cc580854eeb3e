// The page: takes a report from the file picker, a drop or the text area, has the reader read
// it, and shows every adapter and output with its diagram and figures. Text from a report
// reaches the page through textContent and attributes alone, never as markup.

import { build_diagram, standalone_svg } from './diagram.mjs';
import { format_contrast, format_percent } from './figures.mjs';
import { load_reader, read_report_text } from './reader.mjs';
import { reader_wasm_base64 } from './reader_wasm.mjs';
import { undo_saving } from './saved_text.mjs';
import {
    adapter_facts, figures_of, luminance_text, output_facts, summary_markdown,
} from './summary.mjs';

const page = {
    file: document.getElementById('file'),
    paste: document.getElementById('paste'),
    status: document.getElementById('status'),
    notes: document.getElementById('notes'),
    failure: document.getElementById('failure'),
    message: document.getElementById('message'),
    actions: document.getElementById('actions'),
    action_note: document.getElementById('action-note'),
    summary_text: document.getElementById('summary-text'),
    report: document.getElementById('report'),
};

// The largest file worth reading: a UTF-16 copy of the largest text the reader takes, and more.
const file_size_factor = 4;

let reader = null;
let reader_failure = null;
// Settles once the reader has started or failed to; a text that comes sooner waits for it.
const reader_started = start_reader();
// The reading on show, for the copy and save buttons.
let shown = null;

function make(name, text = null, class_name = null) {
    const node = document.createElement(name);
    if (text !== null) {
        node.textContent = text;
    }
    if (class_name !== null) {
        node.className = class_name;
    }
    return node;
}

function set_status(text) {
    page.status.textContent = text;
}

function clear_reading() {
    shown = null;
    for (const part of [page.notes, page.failure, page.message, page.report]) {
        part.replaceChildren();
    }
    page.actions.hidden = true;
    page.action_note.textContent = '';
    page.summary_text.hidden = true;
}

function show_message(text) {
    page.message.replaceChildren(make('p', text));
}

function bytes_of_base64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) {
        bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
}

// Each new text replaces what is shown; a slower read that finishes late is dropped.
let generation = 0;

async function show_bytes(bytes, source, mine) {
    await reader_started;
    if (mine !== generation) {
        return;
    }
    clear_reading();
    if (reader === null) {
        show_message(`The reader could not start in this browser, so nothing can be read: ${reader_failure}`);
        set_status('No reader.');
        return;
    }
    const undone = undo_saving(bytes);
    for (const note of undone.notes) {
        page.notes.append(make('p', note));
    }
    if (undone.error !== null) {
        show_message(undone.error);
        set_status(`Could not read ${source}.`);
        return;
    }
    let reading;
    try {
        reading = read_report_text(reader, undone.bytes);
    } catch (error) {
        reading = { error: `The reader failed: ${error.message}` };
    }
    if (reading.error) {
        show_message(reading.error);
        set_status(`Could not read ${source}.`);
        return;
    }
    if (reading.tail.prompt) {
        page.notes.append(make('p', 'Dropped the pause prompt "Press any key to continue . . ." that nitscope shows in a console window of its own.'));
    }
    if (reading.tail.failure_line !== null) {
        const box = make('div', null, 'failure-box');
        box.append(make('strong', 'nitscope stopped with a failure: '), make('code', reading.tail.failure_line));
        box.append(make('p', 'This is its standard error, saved in the same file; the report stops where it did, and what it listed before stands below.'));
        page.failure.append(box);
    }
    if (reading.fields.error !== undefined) {
        const box = make('div', null, 'error-box');
        box.append(make('strong', 'The reader refuses this text, so nothing is shown of it. '), make('span', `${reading.fields.error}.`));
        box.append(make('p', 'The reader is the one that nitscope_check.exe judges reports with: it takes a report only as nitscope writes it.'));
        page.message.append(box);
        set_status(`Read ${source}: not a report that nitscope wrote.`);
        return;
    }
    shown = reading;
    show_fields(reading.fields);
    page.actions.hidden = reading.fields.adapters.length === 0;
    const outputs = reading.fields.adapters.reduce((sum, a) => sum + a.outputs.length, 0);
    set_status(`Read ${source}: ${reading.fields.adapters.length} adapter${reading.fields.adapters.length === 1 ? '' : 's'}, ${outputs} output${outputs === 1 ? '' : 's'}.`);
}

function show_fields(fields) {
    if (fields.adapters.length === 0) {
        page.report.append(make('p', 'The report lists no adapters: DXGI enumerated none.'));
        return;
    }
    for (const adapter of fields.adapters) {
        const section = make('section', null, 'adapter');
        section.append(make('h2', `Adapter ${adapter.index}: ${adapter.name}`));
        const facts = adapter_facts(adapter);
        section.append(facts_list([
            ['PCI ids', facts.vendor === null ? facts.ids : `${facts.ids}, ${facts.vendor}`],
            ['Subsystem', facts.subsystem],
            ['LUID', facts.luid],
        ]));
        if (adapter.outputs.length === 0) {
            section.append(make('p', 'No outputs: no display is listed under this adapter (a render-only GPU, or a display that Windows lists under another adapter).', 'quiet'));
        }
        for (const output of adapter.outputs) {
            section.append(output_view(adapter, output));
        }
        page.report.append(section);
    }
}

function facts_list(rows) {
    const list = make('dl', null, 'facts');
    for (const [term, value] of rows) {
        const row = make('div');
        row.append(make('dt', term), make('dd', value));
        list.append(row);
    }
    return list;
}

function output_view(adapter, output) {
    const article = make('article', null, 'output');
    const facts = output_facts(output);
    const heading = make('h3', `Output ${output.index}: ${output.name}`);
    heading.append(' ', make('span', facts.range.short, `badge ${facts.range.short === 'HDR' ? 'hdr' : facts.range.short === 'SDR' ? 'sdr' : 'other'}`));
    article.append(heading);
    article.append(facts_list([
        ['Colour space', facts.range.long],
        ['Bits per colour', facts.bits],
        ['Desktop mode', facts.desktop_mode],
        ['Desktop', facts.rectangle],
        ['Attached to the desktop', facts.attached],
    ]));

    const figures = figures_of(output);
    const body = make('div', null, 'output-body');
    const picture = make('figure', null, 'picture');
    const title = `adapter ${adapter.index}, output ${output.index} (${output.name})`;
    const svg = build_diagram(document, figures, title);
    picture.append(svg);
    const save = make('button', 'Save diagram as SVG');
    save.type = 'button';
    save.addEventListener('click', () => {
        const dark = window.matchMedia('(prefers-color-scheme: dark)').matches;
        download(`nitscope-adapter${adapter.index}-output${output.index}.svg`, standalone_svg(svg, dark), 'image/svg+xml');
    });
    picture.append(make('figcaption', 'CIE 1931 xy chromaticity diagram'), save);
    body.append(picture, figures_view(output, figures));
    article.append(body);
    return article;
}

function table(caption, header, rows) {
    const node = make('table');
    node.append(make('caption', caption));
    const head = make('tr');
    for (const text of header) {
        const cell = make('th', text);
        cell.scope = 'col';
        head.append(cell);
    }
    const thead = make('thead');
    thead.append(head);
    const tbody = make('tbody');
    for (const row of rows) {
        const tr = make('tr');
        row.forEach((text, i) => {
            const cell = make(i === 0 ? 'th' : 'td', text);
            if (i === 0) {
                cell.scope = 'row';
            }
            tr.append(cell);
        });
        tbody.append(tr);
    }
    node.append(thead, tbody);
    return node;
}

function missing(text, class_name = 'missing') {
    return make('p', text, class_name);
}

function figures_view(output, figures) {
    const view = make('div', null, 'figures');
    if (figures.gamut) {
        view.append(table('Gamut against the references', ['Reference', 'Coverage xy', 'Coverage u′v′', 'Relative area xy', 'Relative area u′v′'],
            figures.gamut.map((g) => [g.name, format_percent(g.xy.coverage), format_percent(g.uv.coverage), format_percent(g.xy.relative_area), format_percent(g.uv.relative_area)])));
    } else {
        view.append(make('h4', 'Gamut against the references'));
        view.append(missing(figures.gamut_missing === 'not reported'
            ? 'Gamut: not reported (the primaries are zero, as Windows gives them when nothing reported them).'
            : `Gamut: no figures, because ${figures.gamut_missing}.`));
    }

    const names = ['Red primary', 'Green primary', 'Blue primary', 'White point'];
    const point_rows = output.chromaticities.map(([x, y], i) => {
        const point = i < 3 ? figures.primaries[i] : figures.white;
        return [names[i], point.state === 'not-reported' ? 'not reported' : `${x}, ${y}`];
    });
    point_rows.push(['Δu′v′ from D65', figures.white_delta_uv !== null ? figures.white_delta_uv.toFixed(4)
        : figures.white_missing === 'not reported' ? 'not reported' : `no figure: ${figures.white_missing}`]);
    view.append(table('Chromaticities (CIE 1931 x, y)', ['', 'As reported'], point_rows));

    const lum = figures.luminance;
    const lum_rows = [
        ['Minimum', luminance_text(lum.values[0])],
        ['Maximum', luminance_text(lum.values[1])],
        ['Full-frame maximum', luminance_text(lum.values[2])],
    ];
    if (lum.contrast !== null) {
        lum_rows.push(['Contrast (max ÷ min)', format_contrast(lum.contrast)]);
        lum_rows.push(['Dynamic range', `${lum.stops.toFixed(1)} stops`]);
    } else {
        lum_rows.push(['Contrast', `no figure: ${lum.contrast_missing}`]);
    }
    view.append(table('Luminance', ['', 'Value'], lum_rows));
    return view;
}

function download(name, text, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = make('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function read_file(file) {
    const mine = ++generation;
    await reader_started;
    const most = reader === null ? 0 : reader.max_text_size() * file_size_factor;
    if (reader !== null && file.size > most) {
        clear_reading();
        show_message(`${file.name} is ${file.size} bytes long, far more than any report of nitscope's: the reader takes ${reader.max_text_size()} bytes at most.`);
        set_status(`Did not read ${file.name}.`);
        return;
    }
    set_status(`Reading ${file.name}…`);
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        if (mine === generation) {
            clear_reading();
            show_message(`${file.name} could not be read: ${error.message}`);
            set_status(`Could not read ${file.name}.`);
        }
        return;
    }
    if (mine === generation) {
        page.paste.value = '';
        await show_bytes(bytes, file.name, mine);
    }
}

page.file.addEventListener('change', () => {
    if (page.file.files.length > 0) {
        read_file(page.file.files[0]);
    }
});

page.paste.addEventListener('input', () => {
    const mine = ++generation;
    if (page.paste.value === '') {
        clear_reading();
        set_status('Open, drop or paste a report.');
        return;
    }
    show_bytes(new TextEncoder().encode(page.paste.value), 'the pasted text', mine);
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
    if (transfer.files.length > 0) {
        read_file(transfer.files[0]);
    } else if (transfer.getData('text/plain') !== '') {
        show_bytes(new TextEncoder().encode(transfer.getData('text/plain')), 'the dropped text', ++generation);
    }
});

document.getElementById('copy-summary').addEventListener('click', async () => {
    if (shown === null) {
        return;
    }
    const markdown = summary_markdown(shown.fields);
    try {
        await navigator.clipboard.writeText(markdown);
        page.action_note.textContent = 'Copied: a Markdown table, ready to paste into an issue.';
    } catch {
        // Without clipboard access, the table is shown for copying by hand.
        page.summary_text.value = markdown;
        page.summary_text.hidden = false;
        page.summary_text.select();
        page.action_note.textContent = 'The browser did not let the page copy: the table is below, selected.';
    }
});

document.getElementById('save-json').addEventListener('click', () => {
    if (shown !== null) {
        download('nitscope-reading.json', `${shown.json}\n`, 'application/json');
    }
});

async function start_reader() {
    try {
        reader = await load_reader(bytes_of_base64(reader_wasm_base64));
        set_status('Open, drop or paste a report.');
    } catch (error) {
        reader_failure = error.message;
        set_status(`The reader could not start in this browser: ${error.message}`);
    }
    document.body.dataset.ready = 'true';
}
