// A link that carries one reading, or the two of a comparison, in the URL's fragment: each
// reading's text as the reader took it (the report, its failure line, its prompt) and the notes
// that say it lost something, as JSON, deflated (CompressionStream's 'deflate', which carries an
// Adler-32 checksum) and written in base64url:
//
//     #r1=DATA.N
//
// "r1" is the version, so that a later page still reads it; N counts DATA's characters, so that
// a link cut short is told apart from one that was changed, and the link ends in a digit, which
// linkifiers keep (GitHub's drops a trailing "_", "." or ":"). A fragment is untrusted input:
// its size is bounded before it is decoded and while it inflates, and each reading goes to the
// reader like a pasted text.

import { text_of_bytes } from './copied_text.mjs';
import { bytes_of_base64, deflated, inflated } from './deflate.mjs';

export const link_version = 'r1';
const fragment_pattern = /^r(\d+)=/;

// The bounds on a link: its fragment's characters, its readings, and the bytes of each reading's
// text (a report that the reader takes, its failure line and its prompt).
export function link_bounds(max_report_size) {
    return { fragment: 1 << 20, readings: 2, text: max_report_size + 256 };
}

function base64url_of(bytes) {
    return btoa(text_of_bytes(bytes)).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function bytes_of_base64url(text) {
    return bytes_of_base64(text.replaceAll('-', '+').replaceAll('_', '/'));
}

// The fragment (without "#") of a link that carries `readings`, each {text: bytes, lost: notes}.
export async function link_fragment(readings) {
    const json = JSON.stringify({
        readings: readings.map((r) => ({ text: new TextDecoder('utf-8', { fatal: true }).decode(r.text), lost: r.lost })),
    });
    const data = base64url_of(await deflated(new TextEncoder().encode(json)));
    return `${link_version}=${data}.${data.length}`;
}

// Whether a fragment is meant for the page: one of its links, of any version.
export function is_link_fragment(fragment) {
    return fragment_pattern.test(fragment);
}

const copy_again = 'Copy the whole link again from where it was given.';

// The readings of a link's fragment (without "#"): {readings: [{text: bytes, lost}]}, or
// {error} with what is wrong with it. Never throws.
export async function readings_of_fragment(fragment, bounds) {
    const version = fragment.match(fragment_pattern);
    if (version[0] !== `${link_version}=`) {
        return { error: `The link was made by another version of the page (r${version[1]}), which this page cannot read: open it with the page that made it.` };
    }
    if (fragment.length > bounds.fragment) {
        return { error: `The link is ${fragment.length} characters long, more than the ${bounds.fragment} that any link of the page's holds.` };
    }
    const parts = /^r1=([A-Za-z0-9_-]*)(?:\.(\d*))?$/.exec(fragment);
    if (parts === null) {
        return { error: `The link holds characters that no link of the page's holds: it was changed on its way. ${copy_again}` };
    }
    const [, data, count] = parts;
    if (count === undefined || count === '' || Number(count) > data.length) {
        return { error: `The link was cut short: ${count ? `it holds ${data.length} of its ${count} characters` : 'its end is missing'}. ${copy_again}` };
    }
    if (Number(count) !== data.length || data.length % 4 === 1) {
        return { error: `The link's reading does not decode: it holds ${data.length} characters where it says ${count}. ${copy_again}` };
    }
    let json;
    try {
        const bytes = await inflated(bytes_of_base64url(data), bounds.readings * (6 * bounds.text + 65536));
        if (bytes === null) {
            return { error: `The link's reading inflates to more than ${bounds.readings} reports of nitscope's can be.` };
        }
        json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    } catch {
        return { error: `The link's reading does not inflate: it was changed on its way. ${copy_again}` };
    }
    return checked_readings(json, bounds);
}

function checked_readings(json, bounds) {
    const readings = json?.readings;
    const valid = Array.isArray(readings) && readings.every((r) => typeof r?.text === 'string'
        && Array.isArray(r.lost) && r.lost.every((note) => typeof note === 'string'));
    if (!valid || readings.length === 0) {
        return { error: 'The link\'s reading is not one that the page writes.' };
    }
    if (readings.length > bounds.readings) {
        return { error: `The link holds ${readings.length} readings, more than the ${bounds.readings} that the page compares.` };
    }
    const texts = readings.map((r) => new TextEncoder().encode(r.text));
    if (texts.some((t) => t.length > bounds.text)) {
        return { error: `The link holds a reading of more than ${bounds.text} bytes, more than any report of nitscope's.` };
    }
    return { readings: readings.map((r, i) => ({ text: texts[i], lost: r.lost })) };
}
