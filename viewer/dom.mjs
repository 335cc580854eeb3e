// The few ways the page makes its elements. Text from a report reaches the page through
// textContent and attributes alone, never as markup.

export function make(name, text = null, class_name = null) {
    const node = document.createElement(name);
    if (text !== null) {
        node.textContent = text;
    }
    if (class_name !== null) {
        node.className = class_name;
    }
    return node;
}

export function button(text, action) {
    const node = make('button', text);
    node.type = 'button';
    node.addEventListener('click', action);
    return node;
}

// A list of terms and values, shown on one line where there is room.
export function facts_list(rows) {
    const list = make('dl', null, 'facts');
    for (const [term, value] of rows) {
        const row = make('div');
        row.append(make('dt', term), make('dd', value));
        list.append(row);
    }
    return list;
}

// A table whose first cell in each row heads the row. A cell is text, or a node; a row may be
// {cells, class_name}.
export function table(caption, header, rows) {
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
        const { cells, class_name } = Array.isArray(row) ? { cells: row, class_name: null } : row;
        const tr = make('tr', null, class_name);
        cells.forEach((content, i) => {
            const cell = make(i === 0 ? 'th' : 'td');
            cell.append(content);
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
