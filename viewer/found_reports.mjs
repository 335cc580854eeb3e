// The reports in a text, found where they stand: where each starts (its first line, or its
// failure line), what wraps its lines (copied_text.mjs undoes it), where it ends (the reader
// alone says, and the first line that is not blank after it says what follows: its tail, another
// report, other lines, or a cut), and what was undone, said in notes. What cannot be undone
// without guessing is refused with the reason. Pure: a text and the reader in (reader.mjs's
// text_reader, or a stand-in), readings out.

import {
    bare_line, blank, bytes_of_text, fence_end, line_kind, open_fence, report_region, split_lines, wrapping_of,
} from './copied_text.mjs';
import { plural } from './summary.mjs';

// How many characters a line of UTF-8 shows, for messages.
function width_of(text) {
    return [...new TextDecoder().decode(bytes_of_text(text))].length;
}

// What the lines of a region that follow the report are: its failure line and prompt, then
// whether the first line that is not blank is a line of a piece, which no report took: a cut.
// {failure_line, prompt_line, next: index in the region of the first line after the report and
// its tail (of that line of a piece, where one follows), piece_follows}.
export function report_tail(region, first, kinds) {
    const tail = { failure_line: null, prompt_line: null, next: first, piece_follows: false };
    let at = first;
    const skip_blanks = () => {
        while (at < region.lines.length && blank(region.lines[at].text)) {
            ++at;
        }
    };
    skip_blanks();
    if (at < region.lines.length && kinds[at] === line_kind.failure) {
        tail.failure_line = region.lines[at].text;
        ++at;
        tail.next = at;
        skip_blanks();
    }
    if (at < region.lines.length && kinds[at] === line_kind.prompt) {
        tail.prompt_line = region.lines[at].text;
        ++at;
        tail.next = at;
        skip_blanks();
    }
    if (at < region.lines.length && kinds[at] === line_kind.piece) {
        tail.piece_follows = true;
        tail.next = at;
    }
    return tail;
}

const keeps_whole = 'A file keeps a report whole (cmd /c "nitscope.exe > report.txt"), and so does a code block in an issue (the report between two lines of \x60\x60\x60).';

function refusal(message) {
    return { refused: message };
}

// Where the reading of the report stopped, as a person finds it in the text.
function place(reach) {
    return reach.output >= 0 ? `adapter ${reach.adapter}, output ${reach.output}` : `adapter ${reach.adapter}`;
}

// A region whose line `at` (an index into it) joined to the next one reads further: lines that
// a narrow window or a mail program wrapped.
function joined_reads_further(region, at, reader, stop_line) {
    if (at < 0 || at + 1 >= region.lines.length) {
        return false;
    }
    const [line, next] = [region.lines[at], region.lines[at + 1]];
    if (blank(line.text) || blank(next.text)) {
        return false;
    }
    for (const glue of ['', ' ']) {
        const text = region.lines.slice(0, at).map((l) => l.text + l.end).join('')
            + line.text + glue + next.text + next.end
            + region.lines.slice(at + 2).map((l) => l.text + l.end).join('');
        const reach = reader.reach(bytes_of_text(text));
        if (reach.stop_line > stop_line) {
            return true;
        }
    }
    return false;
}

// Why the report that starts at line `start` cannot be shown, where the reader stopped inside a
// piece or a line of a piece follows what it took: a copy that lost its indentation, lines that
// were wrapped, or a copy cut or changed there.
function refused_report(lines, region, reach, tail, kinds, start, reader) {
    const stop = reach.stop_line - 1;
    let next = stop;
    while (next < region.lines.length && blank(region.lines[next].text)) {
        ++next;
    }
    if (next < region.lines.length && kinds[next] === line_kind.displaced) {
        return refusal(`The report at line ${start + 1} has lost the indentation that nitscope gives its lines (line ${region.lines[next].at + 1} reads "${shown(region.lines[next].text)}"): it was copied from a page that showed it as prose, such as an issue or a chat without a code block, where Markdown also drops backslashes (\\\\.\\DISPLAY1 shows as \\.\\DISPLAY1). What was lost cannot be told back without guessing. ${keeps_whole}`);
    }
    for (const wrapped of [stop - 1, stop]) {
        if (joined_reads_further(region, wrapped, reader, reach.stop_line)) {
            const line = region.lines[wrapped];
            const width = width_of(lines[line.at].content);
            return refusal(`The report at line ${start + 1} has lines broken in two: line ${line.at + 1} is ${width} characters long and line ${line.at + 2} goes on with it, as a console window ${width} columns wide or a mail program that wraps long lines leaves them. Which breaks were nitscope's cannot be told without guessing. ${keeps_whole}`);
        }
    }
    // Text that is no line of a report, where a piece goes on, is where a copy was cut.
    const ended = reach.stop_line > region.lines.length || (kinds[stop] !== line_kind.piece && kinds[stop] !== line_kind.first);
    if (reach.stop === 'inside_piece' && ended) {
        return refusal(`The copy ends inside ${place(reach)} of the report at line ${start + 1}: ${reach.error}. A copy cut there would show as a shorter report, so nothing is shown. ${keeps_whole}`);
    }
    if (reach.stop === 'inside_piece' || tail.next === stop) {
        const where = reach.stop === 'inside_piece' ? `, inside ${place(reach)}` : '';
        return refusal(`The reader refuses the report at line ${start + 1}${where}: ${reach.error} (line ${region.lines[stop].at + 1} of the text). It takes a report only as nitscope writes it: this one was cut or changed there. ${keeps_whole}`);
    }
    const piece = region.lines[tail.next];
    return refusal(`The report at line ${start + 1} ends at line ${start + reach.lines}, but line ${piece.at + 1} after it, "${shown(piece.text)}", is a line of a report that no report here takes: the copy was cut or changed there. ${keeps_whole}`);
}

// The characters of a line for a message: valid text, at most 80 of them.
function shown(text) {
    const decoded = new TextDecoder().decode(bytes_of_text(text));
    return decoded.length > 80 ? `${decoded.slice(0, 80)}…` : decoded;
}

// What the report's reading says of what was undone to it.
function undo_notes(taken_lines, wrapping, fence, tail) {
    const notes = [];
    const count = (what) => taken_lines.filter((l) => l.taken[what]).length;
    if (fence !== null) {
        notes.push(`Took the report out of a Markdown code block (${fence.marker}${fence.info}${fence.closed ? '' : ', never closed'}).`);
    }
    if (count('quote') > 0) {
        notes.push(`Took the quote prefix "${wrapping.quote}" off ${plural(count('quote'), 'line')}, as a mail reply quotes them.`);
    }
    if (count('nbsp') > 0) {
        notes.push(`Turned the no-break spaces (U+00A0) that indent ${plural(count('nbsp'), 'line')} back into the spaces that nitscope writes, as HTML mail and chats change them.`);
    }
    if (count('indent') > 0) {
        notes.push(`Took off the ${plural(wrapping.indent, 'space')} of indentation that ${plural(count('indent'), 'line')} carried (a code block in a list, or indented by hand).`);
    }
    if (count('padding') > 0) {
        notes.push(`Took off the spaces and tabs that padded ${plural(count('padding'), 'line')} to the width of a terminal window (a name that ended in a blank has lost it too).`);
    }
    const lf = taken_lines.filter((l) => l.was === '\n').length;
    const opened = taken_lines.some((l) => l.was === '');
    if (lf > 0 || opened) {
        const turned = lf > 0 ? `Turned ${plural(lf, 'LF line end')} (a paste) into the CR LF that nitscope writes` : 'Ended the last line with the CR LF that nitscope writes';
        notes.push(`${turned}${lf > 0 && opened ? ', and ended the last line, which the copy left open' : ''}.`);
    }
    if (tail.prompt_line !== null) {
        notes.push(`Dropped the pause prompt "${tail.prompt_line}" that nitscope shows in a console window of its own.`);
    }
    return notes;
}

// The report that starts at line `start` (its first line, or its failure line): {reading} with
// the bytes that the reader takes, what followed them, and the text as nitscope wrote it, or
// {refused}; and `next`, the line after it and its tail.
export function read_report_at(lines, start, from, limit, reader) {
    const wrapping = wrapping_of(lines[start].content);
    const fence = open_fence(lines, from, start, wrapping.quote);
    const fence_lines = [];
    if (fence !== null) {
        const closing = fence_end(lines, start, fence, wrapping.quote);
        fence.closed = closing < lines.length;
        fence_lines.push(fence.line, closing);
    }
    const region = report_region(lines, start, Math.min(limit, fence_lines[1] ?? lines.length), wrapping, reader.max_size);
    const kinds = reader.kinds(bytes_of_text(region.lines.map((l) => l.text).join('\n')));
    const reach = reader.reach(bytes_of_text(region.text));
    const first_after = reach.lines;
    const tail = report_tail(region, first_after, kinds);
    const next = region.lines[tail.next]?.at ?? start + region.lines.length;
    // The bound cut the region where the report still went on: after its last whole piece, or
    // inside a piece that the reader read to the region's end.
    if (region.capped && (tail.next >= region.lines.length || reach.stop_line > region.lines.length)) {
        return { fence_lines, ...refusal(`The report at line ${start + 1} goes on past the ${reader.max_size} bytes that the reader (and nitscope_check.exe) takes: it is not one report of nitscope's.`), next };
    }
    const cut = reach.stop === 'inside_piece' || tail.piece_follows;
    if (cut || (first_after === 0 && tail.failure_line === null && tail.prompt_line === null)) {
        return { fence_lines, ...refused_report(lines, region, reach, tail, kinds, start, reader), next };
    }
    const taken_lines = region.lines.slice(0, tail.next);
    const report_text = region.text.slice(0, reach.size);
    const notes = undo_notes(taken_lines, wrapping, fence, tail);
    // What cannot come back, which a link made of the reading carries with it.
    const lost = notes.filter((note) => note.includes('has lost it too'));
    // The text as nitscope wrote it, which a link carries: the report, its failure line, its prompt.
    const text = report_text + (tail.failure_line === null ? '' : `${tail.failure_line}\r\n`) + (tail.prompt_line ?? '');
    return {
        reading: {
            bytes: bytes_of_text(report_text),
            text: bytes_of_text(text),
            failure_line: tail.failure_line,
            prompt: tail.prompt_line !== null,
            first_line: start,
            line_count: reach.lines,
            notes,
            lost,
            extent: null,
            place: fence !== null ? 'a Markdown code block' : wrapping.quote !== '' ? 'a quote' : null,
            unwrapped: fence !== null || taken_lines.some((l) => Object.values(l.taken).some(Boolean)),
        },
        next,
        fence_lines,
    };
}

// Every report in a text, oldest first: {reports, refused}. Each report is {reading} or
// {refused}, with `first_line`, `before` and `after` (the lines around it that belong to no
// report); `refused` says why the text holds no report at all. `text` is a binary string.
export function find_reports(text, reader) {
    const lines = split_lines(text);
    const kinds = reader.kinds(bytes_of_text(lines.map((l) => bare_line(l.content)).join('\n')));
    const reports = [];
    // The lines that belong to no report, but for blank ones (an empty quoted line is one) and
    // the lines of a report's fence.
    const fence_lines = new Set();
    const loose = (from, to) => lines.slice(from, to).filter((l, i) => !/^[ \t>]*$/.test(l.content) && !fence_lines.has(from + i)).length;
    let from = 0;
    for (let at = 0; at < lines.length; ++at) {
        if (!is_start(kinds[at])) {
            continue;
        }
        const report = read_report_at(lines, at, from, region_limit(kinds, at), reader);
        report.fence_lines.forEach((line) => fence_lines.add(line));
        reports.push({ ...report, first_line: at, before: loose(from, at) });
        // A refused report tells nothing of where it ends: the next report is the next that
        // starts with an adapter, and a failure line before it is the refused report's. A
        // report's closing fence is its own, never the opening of the next one's.
        from = report.reading ? Math.max(report.next, at + 1, (report.fence_lines[1] ?? -1) + 1) : next_first_line(kinds, at + 1);
        at = from - 1;
    }
    reports.forEach((report, i) => {
        report.after = i + 1 < reports.length ? reports[i + 1].before : loose(Math.max(report.next, report.first_line + 1), lines.length);
        if (report.reading) {
            report.reading.notes.push(...around_notes(report));
            report.reading.extent = extent_note(report);
        }
    });
    return { reports, refused: reports.length === 0 ? no_report(lines, kinds) : null };
}

const is_start = (kind) => kind === line_kind.first || kind === line_kind.failure;

// Where the region of the report that starts at line `start` ends at the latest: at the next
// line that starts a report, or past it where that is a failure line, which may be this
// report's tail. So however many reports a text holds, each line is read for a few at most.
function region_limit(kinds, start) {
    let limit = start + 1;
    for (let starts = 0; limit < kinds.length; ++limit) {
        if (is_start(kinds[limit]) && (++starts === 2 || kinds[limit] === line_kind.first)) {
            break;
        }
    }
    return limit;
}

function next_first_line(kinds, from) {
    const at = kinds.indexOf(line_kind.first, from);
    return at === -1 ? kinds.length : at;
}

function around_notes(report) {
    const notes = [];
    if (report.before > 0) {
        notes.push(`Left out ${plural(report.before, 'line')} before the report (a shell's banner, prompt and command, or the words around a copy).`);
    }
    if (report.after > 0) {
        notes.push(`Left out ${plural(report.after, 'line')} after the report.`);
    }
    return notes;
}

// Where the text was more than a report, which lines were taken, so that a person can check a
// copy that ended exactly between two pieces: {first, last, text} (lines from 1), or null.
function extent_note(report) {
    const { reading } = report;
    if (report.before === 0 && report.after === 0 && !reading.unwrapped) {
        return null;
    }
    const [first, last] = [report.first_line + 1, report.first_line + Math.max(reading.line_count, 1)];
    return {
        first,
        last,
        text: reading.line_count === 0
            ? `Read line ${first} of the text: a failure line, with no adapter before it.`
            : `Read lines ${first} to ${last} of the text (${plural(reading.line_count, 'line')}) as the report: it ends where the reader found its last whole piece, so a copy that was cut exactly between two pieces would look whole here.`,
    };
}

function no_report(lines, kinds) {
    const piece = kinds.findIndex((k) => k === line_kind.piece || k === line_kind.displaced);
    if (piece >= 0) {
        return `The text holds lines of a report (line ${piece + 1}: "${shown(lines[piece].content)}") but not its first line, "Adapter 0:", above them: the copy starts after it. ${keeps_whole}`;
    }
    return `The text holds no report of nitscope's: no line reads "Adapter 0:", the first line of a report, or one of the failure lines that nitscope writes when it cannot list any adapter. ${keeps_whole}`;
}

// Where a reading was found, in one line, from the reading and the `source` that the page gave
// it (a file's name, "the pasted text"): "Read from a Markdown code block in the pasted text,
// lines 4 to 41: 5 steps", each note a step.
export function found_line(reading, source) {
    const place = reading.place === null ? '' : `${reading.place} in `;
    const lines = reading.extent === null ? '' : reading.extent.first === reading.extent.last
        ? `, line ${reading.extent.first}` : `, lines ${reading.extent.first} to ${reading.extent.last}`;
    return `Read from ${place}${source}${lines}: ${plural(reading.notes.length, 'step')}`;
}
