// How one reading looks on the page: the overview of every output, then every adapter with its
// facts and every output with its diagram and figures. Drawing only: the figures come from
// figures.mjs and summary.mjs, the input from main.mjs.

import { build_diagram, standalone_svg } from './diagram.mjs';
import { button, facts_list, make, table } from './dom.mjs';
import { format_contrast, format_percent } from './figures.mjs';
import { tier_lines } from './displayhdr.mjs';
import { finding_section, has_problem } from './findings.mjs';
import { adapter_facts, luminance_text, output_facts, output_reading, overview_cells, overview_columns } from './summary.mjs';

export function badge(text) {
    return make('span', text, `badge ${text === 'HDR' ? 'hdr' : text === 'SDR' ? 'sdr' : 'other'}`);
}

// A button that takes the reader to a section, leaving the page's address alone: its fragment
// is kept for a link that carries a reading.
function go_to(text, section) {
    const node = button(text, () => {
        section.scrollIntoView({ block: 'start' });
        section.focus({ preventScroll: true });
    });
    node.className = 'go-to';
    return node;
}

// A cell's text on one line, cut with an ellipsis where the column is narrow; the whole text is
// the element's title and stays in the page for a screen reader and a copy.
function clipped(text) {
    const node = make('span', text, 'clip');
    node.title = text;
    return node;
}

// The overview: one row a output, its cells as overview_columns names them. `rows` are
// {cells, section, class_name}; the output's cell takes the reader to its section.
export function overview_table(caption, rows) {
    const node = table(caption, overview_columns.map((c) => c.title), rows.map((row) => ({
        class_name: row.class_name ?? null,
        cells: overview_columns.map(({ key }) => {
            if (key === 'output') {
                return go_to(row.cells.output, row.section);
            }
            if (key === 'adapter') {
                return clipped(row.cells.adapter);
            }
            if (key === 'findings') {
                return make('span', row.cells.findings, 'findings-count');
            }
            return key === 'range' && !row.cells.range.includes('→') ? badge(row.cells.range) : row.cells[key];
        }),
    })));
    const frame = make('div', null, 'overview-frame');
    frame.append(node);
    return frame;
}

// One output's findings, problems first as the rules list them: each with its rule's id, what
// the report shows, what to try, its grounds and the section of the docs that says more. In a
// comparison each is marked gone, new or still, and what to try is left to the reading itself.
export function findings_view(findings, compared = false) {
    const view = make('section', null, 'findings');
    if (findings.length === 0) {
        view.append(make('p', compared ? 'Findings: none, before or after.' : 'Findings: none. Nothing in this output\'s report breaks a rule of the page\'s.', 'quiet'));
        return view;
    }
    view.append(make('h4', compared ? 'Findings, before and after' : 'Findings'));
    const list = make('ul');
    for (const finding of findings) {
        const item = make('li', null, `finding ${finding.level}${compared ? ` ${finding.mark}` : ''}`);
        const head = make('p');
        const level = finding.level === 'problem' ? 'Problem' : 'Note';
        head.append(make('strong', compared ? `${finding.mark}: ${level.toLowerCase()}` : level, compared ? 'mark' : 'level'), ' ',
            make('code', finding.id, 'rule-id'), ' ', finding.text);
        item.append(head);
        if (finding.try !== '' && !compared) {
            item.append(make('p', `Try: ${finding.try}`, 'try'));
        }
        item.append(make('p', `Grounds: ${finding.grounds}. More in nitscope's source: ${finding_section(finding.id)}`, 'grounds'));
        list.append(item);
    }
    view.append(list);
    return view;
}

export function tier_view(reach) {
    const view = make('div', null, 'tier');
    view.append(make('h4', 'DisplayHDR'));
    for (const line of tier_lines(reach)) {
        view.append(make('p', line));
    }
    return view;
}

export function adapter_heading(adapter, level = 'h2') {
    return make(level, `Adapter ${adapter.index}: ${adapter.name}`);
}

export function adapter_facts_list(adapter) {
    const facts = adapter_facts(adapter);
    return facts_list([
        ['PCI ids', facts.vendor === null ? facts.ids : `${facts.ids}, ${facts.vendor}`],
        ['Subsystem', facts.subsystem],
        ['LUID', facts.luid],
    ]);
}

// A diagram in its figure, with the button that saves it.
export function picture(svg, file_name) {
    const node = make('figure', null, 'picture');
    const save = button('Save diagram as SVG', () => {
        const dark = window.matchMedia('(prefers-color-scheme: dark)').matches;
        download(file_name, standalone_svg(svg, dark), 'image/svg+xml');
    });
    node.append(svg, make('figcaption', 'CIE 1931 xy chromaticity diagram'), save);
    return node;
}

// Runs a task now: where nothing is to wait for the first frame.
export const at_once = (task) => task();

// One output's section; `reading` is output_reading's of it, where the caller has it. Its heading
// is made at once, the rest by `later` (at_once, or a work_queue's).
export function output_view(adapter, output, reading = output_reading(output), later = at_once) {
    const article = make('article', null, 'output');
    article.tabIndex = -1;
    const facts = output_facts(output);
    const heading = make('h3', `Output ${output.index}: ${output.name}`);
    heading.append(' ', badge(facts.range.short));
    article.append(heading);
    later(() => fill_output_view(article, adapter, output, reading, facts));
    return article;
}

function fill_output_view(article, adapter, output, reading, facts) {
    article.append(facts_list([
        ['Colour space', facts.range.long],
        ['Bits per colour', facts.bits],
        ['Desktop mode', facts.desktop_mode],
        ['Desktop', facts.rectangle],
        ['Attached to the desktop', facts.attached],
    ]));
    article.append(findings_view(reading.findings));
    const body = make('div', null, 'output-body');
    const title = `adapter ${adapter.index}, output ${output.index} (${output.name})`;
    const figures = figures_view(output, reading.figures);
    figures.append(tier_view(reading.reach));
    body.append(picture(build_diagram(document, reading.figures, title), `nitscope-adapter${adapter.index}-output${output.index}.svg`), figures);
    article.append(body);
}

function figures_view(output, figures) {
    const view = make('div', null, 'figures');
    if (figures.gamut) {
        view.append(table('Gamut against the references', ['Reference', 'Coverage xy', 'Coverage u′v′', 'Relative area xy', 'Relative area u′v′'],
            figures.gamut.map((g) => [g.name, format_percent(g.xy.coverage), format_percent(g.uv.coverage), format_percent(g.xy.relative_area), format_percent(g.uv.relative_area)])));
    } else {
        view.append(make('h4', 'Gamut against the references'));
        view.append(make('p', figures.gamut_missing === 'not reported'
            ? 'Gamut: not reported (the primaries are zero, as Windows gives them when nothing reported them).'
            : `Gamut: no figures, because ${figures.gamut_missing}.`, 'missing'));
    }

    const names = ['Red primary', 'Green primary', 'Blue primary', 'White point'];
    const point_rows = output.chromaticities.map(([x, y], i) => {
        const point = i < 3 ? figures.primaries[i] : figures.white;
        return [names[i], point.state === 'not-reported' ? 'not reported' : `${x}, ${y}`];
    });
    point_rows.push(['Δu′v′ from D65', figures.white_delta_uv !== null ? figures.white_delta_uv.toFixed(4)
        : figures.white_missing === 'not reported' ? 'not reported' : `no figure: ${figures.white_missing}`]);
    view.append(table('Chromaticities (CIE 1931 x, y)', ['Point', 'As reported'], point_rows));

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
    view.append(table('Luminance', ['Figure', 'Value'], lum_rows));
    return view;
}

export const no_outputs_text = 'No outputs: no display is listed under this adapter (a render-only GPU, or a display that Windows lists under another adapter).';

// Every adapter and output of one reading, with the overview above them; what lies below the
// overview is drawn by `later`.
export function reading_view(fields, later = at_once) {
    const view = make('div');
    if (fields.adapters.length === 0) {
        view.append(make('p', 'The report lists no adapters: DXGI enumerated none.'));
        return view;
    }
    const rows = [];
    const sections = [];
    for (const adapter of fields.adapters) {
        const section = make('section', null, 'adapter');
        section.append(adapter_heading(adapter), adapter_facts_list(adapter));
        if (adapter.outputs.length === 0) {
            section.append(make('p', no_outputs_text, 'quiet'));
        }
        for (const output of adapter.outputs) {
            const reading = output_reading(output);
            const article = output_view(adapter, output, reading, later);
            section.append(article);
            rows.push({ cells: overview_cells(adapter, output, reading), section: article, class_name: has_problem(reading.findings) ? 'problem' : null });
        }
        sections.push(section);
    }
    return with_overview(view, 'Every display at a glance', rows, sections);
}

// The overview of `rows`, where there are any, above the sections.
export function with_overview(view, caption, rows, sections) {
    if (rows.length > 0) {
        const overview = make('section', null, 'overview');
        overview.append(overview_table(caption, rows));
        view.append(overview);
    }
    view.append(...sections);
    return view;
}

export function download(name, text, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = make('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}
