// How many machines' reports look on the page: the files refused and what else was said of the
// files, a line of counts, a filter and two quick filters, the table of every display, sorted by
// a click on any heading, and the buttons that save it. Drawing only: inventory.mjs decides.
// Only the rows in view are in the page, each made once, so that thousands stay quick.

import { button, make } from './dom.mjs';
import {
    counts_text, filtered_rows, inventory_columns, inventory_counts, inventory_csv, inventory_json, inventory_summary,
    sorted_rows, summary_note,
} from './inventory.mjs';
import { badge, download } from './report_view.mjs';

function labelled(input, text) {
    const label = make('label', null, 'quick');
    label.append(input, ` ${text}`);
    return label;
}

// `inventory`: {machines, rows, refused, notes}; `open(machine)` shows one machine's reading;
// `copy(text, note)` puts a text on the clipboard. The state (order, filter) lives in the
// element, so that the way back from a machine finds it as it was left.
export function inventory_view(inventory, open, copy) {
    const { machines, rows, refused, notes } = inventory;
    const view = make('section', null, 'inventory');
    if (refused.length > 0) {
        const box = make('div', null, 'error-box');
        box.append(make('p', `Refused ${refused.length === 1 ? 'one file' : `${refused.length} files`}:`));
        const list = make('ul');
        for (const r of refused) {
            const item = make('li');
            item.append(make('code', r.file), `: ${r.reason}`);
            list.append(item);
        }
        box.append(list);
        view.append(box);
    }
    for (const note of notes) {
        view.append(make('p', note, 'quiet'));
    }
    const counts = make('p', counts_text(inventory_counts(machines, rows, refused)), 'counts');
    const shown_count = make('span', null, 'quiet');
    counts.append(' ', shown_count);

    const state = { key: null, direction: 'ascending', text: '', hdr_only: false, problems_only: false, shown: rows };
    const filter = make('input');
    Object.assign(filter, { type: 'search', id: 'inventory-filter', placeholder: 'Filter: any text in a row' });
    filter.setAttribute('aria-label', 'Filter the displays by any text in their row');
    const hdr_only = make('input');
    hdr_only.type = 'checkbox';
    const problems_only = make('input');
    problems_only.type = 'checkbox';
    const controls = make('p', null, 'inventory-controls');
    controls.append(filter, labelled(hdr_only, 'HDR only'), labelled(problems_only, 'With a problem'));

    const actions = make('p', null, 'actions');
    actions.append(
        button('Save as CSV', () => download('nitscope-inventory.csv', inventory_csv(state.shown), 'text/csv;charset=utf-8')),
        button('Save as JSON', () => download('nitscope-inventory.json', inventory_json(machines, refused), 'application/json')),
        button('Copy summary', () => {
            const text = inventory_summary(machines, rows, refused);
            copy(text, summary_note(text));
        }),
    );

    // Only the rows in view, and some on either side, are in the page: thousands of rows would
    // take seconds to lay out at each sort. Spacer rows stand for the rest, and each row keeps to
    // one line, so that all have one height.
    const table = make('table');
    table.append(make('caption', 'Every display of every machine'));
    const columns = make('colgroup');
    const head = make('tr');
    const headings = inventory_columns.map((column) => {
        const col = make('col');
        col.style.width = `${column.width}rem`;
        columns.append(col);
        const th = make('th');
        th.scope = 'col';
        th.append(button(column.title, () => {
            state.direction = state.key === column.key && state.direction === 'ascending' ? 'descending' : 'ascending';
            state.key = column.key;
            update();
        }));
        head.append(th);
        return th;
    });
    const thead = make('thead');
    thead.append(head);
    const tbody = make('tbody');
    table.append(columns, thead, tbody);
    const frame = make('div', null, 'inventory-frame');
    frame.append(table);
    const [above, below] = [spacer(), spacer()];

    const made = new Map();
    let row_height = 0;
    let painting = false;
    function paint() {
        painting = false;
        const height = row_height || 30;
        const first = Math.max(0, Math.floor(frame.scrollTop / height) - 20);
        const visible = state.shown.slice(first, first + Math.ceil(frame.clientHeight / height) + 40);
        above.firstChild.style.height = `${first * height}px`;
        below.firstChild.style.height = `${(state.shown.length - first - visible.length) * height}px`;
        tbody.replaceChildren(above, ...visible.map((row, i) => {
            if (!made.has(row)) {
                made.set(row, row_element(row, open));
            }
            const tr = made.get(row);
            tr.setAttribute('aria-rowindex', `${first + i + 2}`);
            return tr;
        }), below);
        if (row_height === 0 && visible.length > 0) {
            row_height = tbody.children[1].getBoundingClientRect().height;
        }
    }
    frame.addEventListener('scroll', () => {
        if (!painting) {
            painting = true;
            requestAnimationFrame(paint);
        }
    });
    function update() {
        const order = state.key === null ? rows : sorted_rows(rows, state.key, state.direction);
        state.shown = filtered_rows(order, state);
        table.setAttribute('aria-rowcount', `${state.shown.length + 1}`);
        headings.forEach((th, i) => {
            if (inventory_columns[i].key === state.key) {
                th.setAttribute('aria-sort', state.direction);
            } else {
                th.removeAttribute('aria-sort');
            }
        });
        shown_count.textContent = state.shown.length === rows.length ? '' : `(showing ${state.shown.length} of ${rows.length} rows)`;
        frame.scrollTop = 0;
        paint();
    }
    filter.addEventListener('input', () => {
        state.text = filter.value;
        update();
    });
    for (const [box, key] of [[hdr_only, 'hdr_only'], [problems_only, 'problems_only']]) {
        box.addEventListener('change', () => {
            state[key] = box.checked;
            update();
        });
    }
    update();
    view.append(counts, controls, actions, frame);
    return view;
}

function spacer() {
    const tr = make('tr', null, 'spacer');
    tr.setAttribute('aria-hidden', 'true');
    const td = make('td');
    td.colSpan = inventory_columns.length;
    tr.append(td);
    return tr;
}

function row_element(row, open) {
    const tr = make('tr', null, row.problem ? 'problem' : null);
    for (const column of inventory_columns) {
        const text = row.cells[column.key];
        const cell = make(column.key === 'machine' ? 'th' : 'td');
        if (column.key === 'machine') {
            cell.scope = 'row';
            const go = button(text, () => open(row.machine));
            go.className = 'go-to';
            go.title = `Open ${text}'s reading`;
            cell.append(go);
        } else if (column.key === 'range' && text !== '') {
            cell.append(badge(text));
        } else {
            cell.textContent = text;
            cell.className = column.key === 'findings' ? 'findings-count' : '';
            cell.title = text;
        }
        tr.append(cell);
    }
    return tr;
}
