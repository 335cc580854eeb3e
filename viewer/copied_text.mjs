// What copying does to the lines of nitscope's report, each step on its own and pure: a mail's
// quote prefix, a Markdown fence and the indentation of a list around it, no-break spaces from
// HTML mail, a terminal's padding of every line, LF line ends. Each is read off the report's own
// first line, never off the whole text (a mail has unquoted words above its quote).
// found_reports.mjs finds the reports in a text with them and the reader.
//
// Texts are held as binary strings, one character a byte, so that every byte reaches the reader
// as it came: a name that is not UTF-8 is the reader's to refuse.

export const line_kind = { other: 0, first: 1, piece: 2, failure: 3, prompt: 4, displaced: 5 };

export function text_of_bytes(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return text;
}

export function bytes_of_text(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
    }
    return bytes;
}

// A line as it arrived: its bytes, and its end ('\r\n', '\n', or '' for a last line left open).
export function split_lines(text) {
    const lines = [];
    for (let start = 0; start < text.length;) {
        const lf = text.indexOf('\n', start);
        if (lf === -1) {
            lines.push({ content: text.slice(start), end: '' });
            break;
        }
        const cr = lf > start && text[lf - 1] === '\r';
        lines.push({ content: text.slice(start, cr ? lf - 1 : lf), end: cr ? '\r\n' : '\n' });
        start = lf + 1;
    }
    return lines;
}

const nbsp = '\xc2\xa0';
const quote_pattern = /^ {0,3}(?:>[ ]?)+/;
const leading_pattern = /^(?: |\xc2\xa0)+/;
const trailing_pattern = /[ \t]+$/;
// \x60 is the backtick, written so that no line of a module holds an odd number of them.
const fence_pattern = /^ *(\x60{3,}|~{3,})(.*)$/;

// A line with the blanks that may wrap any line of a report taken off both its ends, for asking
// the reader what it is.
export function bare_line(content) {
    return content.replace(quote_pattern, '').replace(leading_pattern, '').replace(trailing_pattern, '');
}

// What wraps every line of a report, read off its first line: a quote prefix ("> ", ">>",
// "> > "), indentation (a fence or a code block in a list item, in spaces or no-break spaces),
// and blanks after the line (a terminal that pads every line to the window's width).
export function wrapping_of(first_line) {
    const quote = first_line.match(quote_pattern)?.[0] ?? '';
    const rest = first_line.slice(quote.length);
    const lead = rest.match(leading_pattern)?.[0] ?? '';
    return { quote, indent: lead.replaceAll(nbsp, ' ').length, padded: trailing_pattern.test(rest) };
}

function quote_depth(text) {
    return [...text].filter((c) => c === '>').length;
}

// The line without the quote prefix: '' for an empty quoted line (">" alone), null for a line
// that does not carry the prefix and so stands outside the quote.
export function unquoted(content, quote) {
    if (quote === '' || content.startsWith(quote)) {
        return content.slice(quote.length);
    }
    return /^[ >\t]*$/.test(content) && quote_depth(content) === quote_depth(quote) ? '' : null;
}

// One line of a report's region with its wrapping taken off, and what was taken: null outside
// the quote.
export function unwrapped(content, wrapping) {
    let text = unquoted(content, wrapping.quote);
    if (text === null) {
        return null;
    }
    const taken = { quote: wrapping.quote !== '' && text !== '', nbsp: false, indent: false, padding: false };
    const lead = text.match(leading_pattern)?.[0] ?? '';
    if (lead.includes(nbsp)) {
        text = lead.replaceAll(nbsp, ' ') + text.slice(lead.length);
        taken.nbsp = true;
    }
    let cut = 0;
    while (cut < wrapping.indent && text[cut] === ' ') {
        ++cut;
    }
    text = text.slice(cut);
    taken.indent = cut > 0;
    if (wrapping.padded && trailing_pattern.test(text)) {
        text = text.replace(trailing_pattern, '');
        taken.padding = true;
    }
    return { text, taken };
}

// The Markdown fence that is open at line `at`, reading fences from line `from` on within the
// quote: {line, marker, info}, or null.
export function open_fence(lines, from, at, quote) {
    let open = null;
    for (let i = from; i < at; ++i) {
        const text = unquoted(lines[i].content, quote)?.replaceAll(nbsp, ' ');
        const match = text?.match(fence_pattern);
        if (text === null || text === undefined) {
            open = null;
        } else if (match && open === null && !(match[1][0] === '`' && match[2].includes('`'))) {
            open = { line: i, marker: match[1], info: match[2].trim() };
        } else if (match && open !== null && closes(match, open)) {
            open = null;
        }
    }
    return open;
}

function closes(match, fence) {
    return match[1][0] === fence.marker[0] && match[1].length >= fence.marker.length && match[2].trim() === '';
}

// The line that closes `fence` from line `from` on, or the number of lines.
export function fence_end(lines, from, fence, quote) {
    for (let i = from; i < lines.length; ++i) {
        const match = unquoted(lines[i].content, quote)?.replaceAll(nbsp, ' ').match(fence_pattern);
        if (match && closes(match, fence)) {
            return i;
        }
    }
    return lines.length;
}

// The lines of the report that starts at line `start`, as the reader is to see them: each
// line unwrapped, up to the end of its quote or line `limit` (its fence's end, or the next
// report's start, whichever comes first); its line ends turned to CR LF where its first line
// ends in LF alone (a paste), and a last line left open ended. `lines` holds the region's
// unwrapped lines, `text` them for the reader (at most `most` bytes, whole lines), `capped`
// whether the region went on past that.
export function report_region(lines, start, limit, wrapping, most) {
    const paste = lines[start].end === '\n';
    const region = { lines: [], text: '', capped: false };
    for (let i = start; i < limit; ++i) {
        const line = unwrapped(lines[i].content, wrapping);
        if (line === null) {
            break;
        }
        let line_end = lines[i].end;
        if (paste && line_end === '\n') {
            line_end = '\r\n';
        } else if (line_end === '') {
            line_end = '\r\n';
        }
        if (region.text.length + line.text.length + line_end.length > most) {
            region.capped = true;
            break;
        }
        region.lines.push({ at: i, text: line.text, taken: line.taken, was: lines[i].end, end: line_end });
        region.text += line.text + line_end;
    }
    return region;
}

export const blank = (text) => /^[ \t]*$/.test(text);
