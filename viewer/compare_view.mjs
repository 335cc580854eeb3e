// How two readings compared look on the page: whether anything changed, the overview with
// "before → after" where they differ, and for each matched output one diagram with both
// readings and a table of every field with its change; adapters and outputs found in one
// reading only have sections of their own. Drawing only: compare.mjs decides.

import { build_diagram } from './diagram.mjs';
import { make, table } from './dom.mjs';
import { has_problem } from './findings.mjs';
import { output_reading, overview_cells } from './summary.mjs';
import {
    adapter_facts_list, adapter_heading, at_once, badge, findings_view, no_outputs_text, output_view, picture, with_overview,
} from './report_view.mjs';

// Changed rows stand out by a mark and by weight, not by colour alone.
function changes_table(caption, rows) {
    return table(caption, ['Field', 'Before', 'After', 'Change'], rows.map((r) => ({
        class_name: r.changed ? 'changed' : null,
        cells: [r.changed ? `≠ ${r.field}` : r.field, r.before, r.after, r.change],
    })));
}

function matched_output_view(pair, later) {
    const { after } = pair;
    const article = make('article', null, 'output compared');
    article.tabIndex = -1;
    const heading = make('h3', `Output ${after.output.index}: ${after.output.name}`);
    const range = pair.cells.range;
    heading.append(' ', range.includes('→') ? make('span', range, 'badge other') : badge(range));
    article.append(heading);
    later(() => fill_matched_output_view(article, pair));
    return article;
}

function fill_matched_output_view(article, pair) {
    const { before, after } = pair;
    const changed = pair.rows.filter((r) => r.changed).length;
    article.append(make('p', `${pair.rule}${before.adapter !== after.adapter && pair.rows[0].changed ? '; its adapter changed' : ''}. ${changed === 0 ? 'Nothing of it changed.' : `${changed} of its fields changed.`}`, 'quiet'));
    article.append(findings_view(pair.findings, true));
    const body = make('div', null, 'output-body');
    const title = `adapter ${after.adapter.index}, output ${after.output.index} (${after.output.name}), before and after`;
    const svg = build_diagram(document, pair.readings[1].figures, title, pair.readings[0].figures);
    body.append(picture(svg, `nitscope-adapter${after.adapter.index}-output${after.output.index}-compared.svg`),
        changes_table('Before, after and the change', pair.rows));
    article.append(body);
}

function only_section(label, reading_part, rows, later) {
    const section = make('section', null, 'adapter only');
    section.append(make('h2', `Only ${label}`));
    section.append(make('p', `Found in the ${label} reading alone:`, 'quiet'));
    for (const adapter of reading_part.adapters) {
        const block = make('div');
        block.append(adapter_heading(adapter, 'h3'), adapter_facts_list(adapter));
        if (adapter.outputs.length === 0) {
            block.append(make('p', no_outputs_text, 'quiet'));
        }
        section.append(block);
    }
    for (const { adapter, output } of reading_part.outputs) {
        const reading = output_reading(output);
        const article = output_view(adapter, output, reading, later);
        article.append(make('p', `On adapter ${adapter.index}: ${adapter.name}`, 'quiet'));
        section.append(article);
        rows.push({
            cells: { ...overview_cells(adapter, output, reading), output: `only ${label}: ${output.index}: ${output.name}` }, section: article,
            class_name: `only${has_problem(reading.findings) ? ' problem' : ''}`,
        });
    }
    return section;
}

// Two readings compared, with the overview above; what lies below it is drawn by `later`.
export function comparison_view(comparison, later = at_once) {
    const view = make('div');
    const verdict = comparison.nothing_in_common
        ? 'These two readings have nothing in common: no display has the same device name in both, and no adapter the same PCI ids. They may come from two machines.'
        : comparison.nothing_changed
            ? 'Nothing changed: every adapter and every output reads the same before and after (a new LUID, which Windows makes at every start, is no change).'
            : 'What changed is marked ≠ below.';
    view.append(make('p', verdict, 'verdict'));

    const rows = [];
    const sections = [];
    const outputs = make('section', null, 'adapter');
    outputs.append(make('h2', 'The outputs in both readings'));
    for (const pair of comparison.outputs) {
        const article = matched_output_view(pair, later);
        outputs.append(article);
        const classes = [pair.rows.some((r) => r.changed) ? 'changed' : '', has_problem(pair.readings[1].findings) ? 'problem' : ''].filter(Boolean);
        rows.push({ cells: pair.cells, section: article, class_name: classes.length > 0 ? classes.join(' ') : null });
    }
    if (comparison.outputs.length > 0) {
        sections.push(outputs);
    }
    const alone = comparison.adapters.filter((pair) => !comparison.outputs.some((o) => o.before.adapter === pair.before && o.after.adapter === pair.after));
    if (alone.length > 0) {
        const section = make('section', null, 'adapter');
        section.append(make('h2', 'Adapters in both readings without a display in both'));
        for (const pair of alone) {
            section.append(make('p', `Adapter ${pair.after.index}: ${pair.after.name}, ${pair.rule}.`, 'quiet'));
            section.append(changes_table(`Adapter ${pair.after.index}: before, after and the change`, pair.rows));
        }
        sections.push(section);
    }
    for (const [label, part] of [['before', comparison.only_before], ['after', comparison.only_after]]) {
        if (part.adapters.length + part.outputs.length > 0) {
            sections.push(only_section(label, part, rows, later));
        }
    }
    return with_overview(view, 'Every display at a glance: before → after where they differ', rows, sections);
}
