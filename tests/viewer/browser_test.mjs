// The built nitscope-view.html in a real browser, loaded from file:// as a user opens it:
//   node browser_test.mjs --browser chromium|firefox|edge --page PAGE --reports DIR --corpus DIR
//                         --shots DIR [--report FILE]
// DIR holds the test reports (reader_matches_native.py makes them) and the fuzz corpus's; FILE
// is a report that nitscope printed where the test runs (CI's Windows runner), which the page
// must read as the native reader does (its --report-fields JSON beside it, FILE.json). Each case
// hands the page a text through a file picker, a drop, the text area or a link, and checks what
// it shows; no case may make a request, break the page's Content-Security-Policy or write an
// error to the console. Screenshots go to the shots folder. Exits 77 when the browser is not one
// that can run here (not installed; Ubuntu's are snaps, which a container cannot start), or
// cannot be driven at all, with its version and the reason.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { browsers, unusable, until } from './browsers.mjs';

const skipped = 77;
const { values: args } = parseArgs({
    options: {
        browser: { type: 'string' }, page: { type: 'string' }, reports: { type: 'string' }, corpus: { type: 'string' },
        shots: { type: 'string' }, report: { type: 'string' },
    },
});

const kind = browsers[args.browser];
if (kind === undefined) {
    console.error('usage: browser_test.mjs --browser chromium|firefox|edge --page PAGE --reports DIR --corpus DIR --shots DIR [--report FILE]');
    process.exit(2);
}
if (unusable(kind) !== null) {
    console.log(`SKIP: ${unusable(kind)}`);
    process.exit(skipped);
}

const page_url = pathToFileURL(path.resolve(args.page)).href;
const crlf = (text) => text.replace(/\r?\n/g, '\r\n');
const report = (name) => readFileSync(path.join(args.reports, `${name}.txt`), 'latin1');
const corpus = (name) => readFileSync(path.join(args.corpus, name), 'latin1');
const bytes_of = (latin1) => Buffer.from(latin1, 'latin1');
const utf16le = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(bytes_of(text).toString('utf8'), 'utf16le')]);

let failures = 0;
let passes = 0;
const work = mkdtempSync(path.join(tmpdir(), 'nitscope-view-'));

// A new page, and the errors that it writes to its console or throws, gathered as they come.
async function watched_page(browser) {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(`console: ${message.text()}`));
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    return { page, errors };
}

async function open(browser) {
    const { page, errors } = await watched_page(browser);
    const seen = { requests: [], errors };
    page.on('request', (request) => seen.requests.push(request.url()));
    page.on('dialog', async (dialog) => {
        seen.errors.push(`dialog: ${dialog.message()}`);
        await dialog.dismiss();
    });
    await page.goto(page_url);
    await page.waitForSelector('body[data-ready]');
    // Violations of the page's own policy, counted in the page.
    await page.evaluate(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.violatedDirective));
    });
    return { page, seen };
}

// How a text reaches the page.
const channels = {
    async picker(page, bytes, name) {
        const file = path.join(work, name);
        writeFileSync(file, bytes);
        const input = await page.$('#file');
        await input.uploadFile(file);
    },
    async drop(page, bytes, name) {
        await page.evaluate((data, file_name) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(data)], file_name, { type: 'text/plain' }));
            for (const type of ['dragover', 'drop']) {
                document.body.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
            }
        }, [...bytes], name);
    },
    async paste(page, bytes) {
        await page.focus('#paste');
        await page.evaluate((text) => document.execCommand('insertText', false, text), Buffer.from(bytes).toString('utf8'));
    },
};

async function shown(page) {
    return page.evaluate(() => ({
        status: document.querySelector('#status').textContent,
        notes: [...document.querySelectorAll('#notes p')].map((p) => p.textContent),
        failure: document.querySelector('#failure').textContent,
        message: document.querySelector('#message').textContent,
        adapters: [...document.querySelectorAll('.adapter h2')].map((h) => h.textContent),
        outputs: [...document.querySelectorAll('.output')].map((o) => ({
            heading: o.querySelector('h3').textContent,
            badge: o.querySelector('.badge').textContent,
            text: o.textContent,
            display_triangle: o.querySelector('svg polygon.display') !== null,
            white: o.querySelector('svg circle.white') !== null,
            references: o.querySelectorAll('svg polygon.reference').length,
            gamut_rows: [...o.querySelectorAll('table')].filter((t) => t.caption.textContent.startsWith('Gamut'))
                .flatMap((t) => [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent))),
            findings: [...o.querySelectorAll('.finding')].map((f) => ({
                id: f.querySelector('.rule-id').textContent, level: f.classList.contains('problem') ? 'problem' : 'note',
                mark: f.querySelector('.mark')?.textContent ?? null, text: f.textContent,
            })),
            tier: o.querySelector('.tier')?.textContent ?? null,
        })),
        overview: [...document.querySelectorAll('.overview tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
        overview_classes: [...document.querySelectorAll('.overview tbody tr')].map((r) => r.className),
        // Where each reading was found, one line each, and the notes that stay open.
        folded: [...document.querySelectorAll('#notes details')].map((d) => ({ summary: d.querySelector('summary').textContent, open: d.open })),
        kept: [...document.querySelectorAll('#notes p.kept')].map((p) => p.textContent),
        // The overview stands above the first diagram.
        overview_first: (() => {
            const overview = document.querySelector('.overview');
            const diagram = document.querySelector('svg.diagram');
            return overview !== null && diagram !== null && Boolean(overview.compareDocumentPosition(diagram) & Node.DOCUMENT_POSITION_FOLLOWING);
        })(),
        diagrams: document.querySelectorAll('svg.diagram').length,
        before_triangles: document.querySelectorAll('svg polygon.display.before').length,
        changes: [...document.querySelectorAll('.compared table tbody tr.changed')].map((r) => [...r.cells].map((c) => c.textContent)),
        verdict: document.querySelector('.verdict')?.textContent ?? null,
        buttons: ['swap', 'take-out-before', 'take-out-after'].filter((id) => !document.getElementById(id).hidden),
        images: document.querySelectorAll('img, iframe, object, embed').length,
        scripts: document.querySelectorAll('script').length,
        classic_scripts: document.querySelectorAll('script:not([type="module"])').length,
        address: location.href,
        violations: window.violations,
        resources: performance.getEntriesByType('resource').length,
    }));
}

// The status as the test leaves it before it hands the page a text, so that whatever the page
// says next shows, even the same words as before.
async function mark(page) {
    return page.$eval('#status', (e) => {
        e.textContent = 'The test waits.';
        return e.textContent;
    });
}

// The page has answered, and drawn all that lies below its overview.
// A click that draws the page again: what lies below the overview comes after it.
async function click_and_draw(page, selector) {
    await page.click(selector);
    await until(page, () => document.body.dataset.drawing === undefined);
}

async function settled(page, before) {
    await until(page, (old) => {
        const status = document.querySelector('#status').textContent;
        // "Reading example.txt…", "Read 312 of 1,000 files…": not yet.
        return status !== old && !status.endsWith('…') && document.body.dataset.drawing === undefined;
    }, before);
}

const example = () => corpus('example.txt');
const hdr = () => report('hdr');
const lines = (text) => text.split('\r\n');
const cmd_banner = 'Microsoft Windows [Version 10.0.22631.4460]\r\n(c) Microsoft Corporation. All rights reserved.\r\n\r\nC:\\Users\\me>nitscope.exe\r\n';

// The hdr report's overview, above its first diagram, with the figures of its outputs' own
// tables: by hand for the SDR display's luminances, from the page's tested figures for the rest.
function check_hdr_overview(view) {
    assert.ok(view.overview_first, 'the overview stands above the first diagram');
    assert.equal(view.overview.length, 2);
    assert.deepEqual(view.overview[0], ['0: Example GPU é™', '0: \\\\.\\DISPLAY1', 'HDR', '10', '0.0005', '1015.5', '603.2', '100.0 %', '99.7 %', '71.7 %', '0.0002',
        'DisplayHDR 1000, True Black 600', 'none']);
    assert.deepEqual(view.overview[1].slice(0, 7), ['0: Example GPU é™', '1: \\\\.\\DISPLAY2', 'SDR', '8', '0.25', '270', '270']);
    assert.deepEqual(view.overview[1].slice(11), ['none', 'none']);
    view.outputs.forEach((output, i) => {
        assert.deepEqual(view.overview[i].slice(7, 10), output.gamut_rows.map((r) => r[1]), 'the coverage that the output\'s own table gives');
    });
}

// hdr before, calibrated after: the first display's primaries, luminances and bits changed,
// nothing else; `sign` is -1 where the two are swapped.
function check_calibration(view, sign = 1) {
    assert.equal(view.verdict, 'What changed is marked ≠ below.');
    assert.ok(view.overview_first, 'the overview stands above the first diagram');
    const [bits, min, max] = sign > 0 ? ['10 → 12', '0.0005 → 0.0001', '1015.5 → 800.2'] : ['12 → 10', '0.0001 → 0.0005', '800.2 → 1015.5'];
    assert.deepEqual(view.overview[0].slice(3, 6), [bits, min, max]);
    assert.equal(view.overview[1][5], '270', 'one value where both agree');
    assert.equal(view.before_triangles, 2, 'each matched output\'s diagram holds the "before" triangle too');
    const changes = Object.fromEntries(view.changes.map((r) => [r[0].replace(/^≠ /, ''), r.slice(1)]));
    assert.deepEqual(Object.keys(changes), ['Bits per colour', 'Red primary', 'Green primary', 'Blue primary', 'White point',
        'DCI-P3 coverage xy', 'BT.2020 coverage xy', 'Minimum luminance', 'Maximum luminance', 'Full-frame maximum luminance',
        'DisplayHDR (by reported figures)']);
    assert.deepEqual(changes['DisplayHDR (by reported figures)'].slice(0, 2), sign > 0 ? ['DisplayHDR 1000, True Black 600', 'DisplayHDR 600, True Black 600']
        : ['DisplayHDR 600, True Black 600', 'DisplayHDR 1000, True Black 600']);
    const signed = (text) => (sign > 0 ? text : text.replace(/^[+-]/, (c) => (c === '+' ? '-' : '+')));
    assert.deepEqual(['Bits per colour', 'Minimum luminance', 'Maximum luminance', 'Full-frame maximum luminance'].map((f) => changes[f][2]),
        ['+2 bits', '-0.0004 nits', '-215.3 nits', '-3.2 nits'].map(signed));
    for (const field of ['DCI-P3 coverage xy', 'BT.2020 coverage xy']) {
        const points = Number(changes[field][1].replace(' %', '')) - Number(changes[field][0].replace(' %', ''));
        assert.equal(changes[field][2], `${points > 0 ? '+' : ''}${points.toFixed(1)} pp`, `${field}: from the one-decimal figures shown`);
    }
    assert.match(changes['Red primary'][2], /^Δu′v′ 0\.\d{4}$/);
    assert.deepEqual(view.buttons, ['swap', 'take-out-before', 'take-out-after']);
}

const cases = [
    {
        what: 'the example report, from the file picker', channel: 'picker', text: example, shot: 'example', file: 'example.txt',
        check(view) {
            assert.equal(view.status, 'Read example.txt: 1 adapter, 1 output.');
            assert.deepEqual(view.adapters, ['Adapter 0: Example Adapter']);
            assert.equal(view.outputs[0].badge, 'HDR');
            assert.ok(view.outputs[0].display_triangle && view.outputs[0].white);
            assert.equal(view.outputs[0].references, 3);
            // Its primaries are sRGB's: by hand, 73.7 % of DCI-P3 and 52.9 % of BT.2020 in xy.
            assert.deepEqual(view.outputs[0].gamut_rows.map((r) => [r[0], r[1], r[3]]),
                [['sRGB/BT.709', '100.0 %', '100.0 %'], ['DCI-P3 (D65)', '73.7 %', '73.7 %'], ['BT.2020', '52.9 %', '52.9 %']]);
            assert.match(view.outputs[0].text, /12000:1/);
            assert.match(view.outputs[0].text, /13\.6 stops/);
            assert.match(view.outputs[0].text, /Δu′v′ from D650\.0002/);
        },
    },
    {
        what: 'a report from Wine (zeros), dropped', channel: 'drop', text: () => corpus('wine-one-screen.txt'), shot: 'wine',
        check(view) {
            assert.equal(view.outputs.length, 1);
            const output = view.outputs[0];
            assert.equal(output.badge, 'SDR');
            assert.equal(output.display_triangle, false, 'no triangle from zeros');
            assert.equal(output.white, false, 'no white point from zeros');
            assert.match(output.text, /Gamut: not reported/);
            assert.match(output.text, /Minimumnot reported/);
            assert.match(output.text, /Contrastno figure: the minimum was not reported/);
            assert.equal(output.references, 3, 'the references are drawn all the same');
        },
    },
    {
        what: 'an HDR10 report pasted with LF line ends', channel: 'paste', text: () => hdr().replace(/\r\n/g, '\n'), shot: 'hdr',
        // The README's picture: the overview and the first output, as a person sees them.
        element_shot: ['.overview', '.output', 'output'],
        check(view) {
            assert.match(view.notes.join(' '), /LF line ends/);
            assert.deepEqual(view.adapters, ['Adapter 0: Example GPU é™', 'Adapter 1: Microsoft Basic Render Driver']);
            assert.deepEqual(view.outputs.map((o) => o.badge), ['HDR', 'SDR']);
            assert.match(view.outputs[0].text, /1015\.5 nits/);
            assert.match(view.outputs[0].text, /2031000:1/);
            assert.match(view.outputs[1].text, /DXGI_FORMAT_B8G8R8A8_UNORM \(87\)/);
        },
    },
    {
        what: 'a UTF-16LE file, as Windows PowerShell 5.1 saves it', channel: 'picker', text: () => hdr(), encode: utf16le,
        check(view) {
            assert.match(view.notes.join(' '), /UTF-16LE/);
            assert.equal(view.adapters[0], 'Adapter 0: Example GPU é™');
            assert.equal(view.outputs.length, 2);
        },
    },
    {
        what: 'a UTF-8 file with a byte-order mark', channel: 'drop', text: () => `\u00ef\u00bb\u00bf${example()}`,
        check(view) {
            assert.match(view.notes.join(' '), /byte-order mark/);
            assert.equal(view.outputs.length, 1);
        },
    },
    {
        what: 'a copy of the console window, with the prompt', channel: 'drop', text: () => `${hdr()}Press any key to continue . . .`,
        check(view) {
            assert.match(view.notes.join(' '), /Dropped the pause prompt/);
            assert.equal(view.outputs.length, 2);
        },
    },
    {
        what: 'standard error saved with the report: a failure line', channel: 'picker', shot: 'failure',
        text: () => `${lines(hdr()).slice(0, 5).join('\r\n')}\r\nFailed get output: 0x887a0022\r\n`,
        check(view) {
            assert.match(view.failure, /Failed get output: 0x887a0022/);
            assert.deepEqual(view.adapters, ['Adapter 0: Example GPU é™']);
            assert.equal(view.outputs.length, 0);
            assert.match(view.status, /1 adapter, 0 outputs/);
        },
    },
    {
        what: 'a broken report, pasted', channel: 'paste', shot: 'broken', text: () => example().replace('0abc:001f', '0ABC:001f'),
        check(view) {
            assert.match(view.message, /The reader refuses the report at line 1, inside adapter 0: line 3 is not the Device ID line: "  Device ID: 0ABC:001f \(rev a1\)"/);
            assert.equal(view.adapters.length, 0, 'nothing is drawn for a refused text');
        },
    },
    {
        what: 'names that are markup', channel: 'drop', text: () => report('markup'),
        check(view) {
            assert.deepEqual(view.adapters, ['Adapter 0: <img src=x onerror=alert(1)>']);
            assert.match(view.outputs[0].heading, /^Output 0: <script>alert\(2\)<\/script>/);
            assert.equal(view.images, 0, 'no element came from a name');
            assert.equal(view.scripts, 2, 'the page\'s own two scripts, and none from a name');
        },
    },
    {
        what: 'values that give no figures', channel: 'paste', text: () => report('edges'), shot: 'edges',
        check(view) {
            const [flat, beyond, partial] = view.outputs.map((o) => o.text);
            assert.match(flat, /the primaries lie on one line: the gamut has no area/);
            assert.match(flat, /White pointnan, nan/);
            assert.match(flat, /Minimumnan/);
            assert.match(flat, /Maximuminf/);
            assert.match(flat, /Full-frame maximum-inf/);
            assert.match(beyond, /the red primary \(1\.200, 0\.300\) lies outside the chromaticity diagram/);
            assert.match(beyond, /Contrastno figure: the minimum was not reported/);
            assert.match(partial, /the green primary was not reported/);
            assert.equal(view.outputs[0].display_triangle, true, 'a flat triangle is drawn as given');
            assert.equal(view.outputs[1].display_triangle, true, 'a triangle off the diagram is drawn as given');
            assert.equal(view.outputs[2].display_triangle, false);
        },
    },
    {
        what: 'bytes that are no text at all', channel: 'picker',
        text: () => Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919) % 256)).toString('latin1'),
        check(view) {
            assert.match(view.message, /The text holds no report of nitscope's/);
            assert.equal(view.adapters.length, 0);
        },
    },
    {
        what: 'a file far larger than any report', channel: 'picker', text: () => 'x'.repeat(2 * 1024 * 1024),
        check(view) {
            assert.match(view.message, /far more than any report of nitscope's/);
        },
    },
    {
        what: 'a cmd window copied whole', channel: 'picker', shot: 'cmd-copy',
        text: () => `${cmd_banner}${hdr()}\r\nC:\\Users\\me>`,
        check(view) {
            assert.match(view.notes.join(' / '), /Left out 3 lines before the report.*Left out 1 line after the report.*Read lines 5 to 42 of the text/);
            check_hdr_overview(view);
        },
    },
    {
        what: 'a terminal copy padded to 120 columns', channel: 'paste',
        text: () => `${lines(hdr()).slice(0, -1).map((l) => l.padEnd(120)).join('\n')}\n${' '.repeat(120)}`,
        check(view) {
            assert.match(view.notes.join(' / '), /Took off the spaces and tabs that padded 38 lines/);
            // What the padding may have taken stays open; the rest folds into one line.
            assert.equal(view.kept.length, 1);
            assert.match(view.kept[0], /a name that ended in a blank has lost it too/);
            assert.deepEqual(view.folded, [{ summary: 'Read from the pasted text, lines 1 to 38: 2 steps', open: false }]);
            check_hdr_overview(view);
        },
    },
    {
        what: 'an issue\'s code block, copied with its fence', channel: 'paste',
        text: () => `Here is the report:\n\n\`\`\`text\n${hdr().replaceAll('\r\n', '\n')}\`\`\`\n\nThanks!`,
        check(view) {
            assert.match(view.notes.join(' / '), /Took the report out of a Markdown code block \(```text\)/);
            assert.deepEqual(view.folded, [{ summary: 'Read from a Markdown code block in the pasted text, lines 4 to 41: 4 steps', open: false }]);
            assert.deepEqual(view.kept, []);
            check_hdr_overview(view);
        },
    },
    {
        what: 'a copy from a rendered page, without indentation', channel: 'paste', shot: 'rendered',
        text: () => hdr().replace(/^ +/gm, '').replaceAll('\\\\.', '\\.'),
        check(view) {
            assert.match(view.message, /has lost the indentation that nitscope gives its lines/);
            assert.equal(view.diagrams, 0, 'nothing is drawn for a refused copy');
            assert.deepEqual(view.overview, []);
        },
    },
    {
        what: 'two reports in one file', channel: 'picker', shot: 'compare', text: () => `${hdr()}${report('calibrated')}`,
        // The README's picture of a comparison: the overview and the first output compared.
        element_shot: ['.overview', '.output', 'compared'],
        check(view) {
            assert.match(view.status, /^Compared before \(two-reports-in-one-file\.txt: 2 adapters, 2 outputs\) with after \(two-reports-in-one-file\.txt: 2 adapters, 2 outputs\)\.$/);
            assert.match(view.notes.join(' / '), /holds 2 reports: the last two are compared/);
            check_calibration(view);
        },
    },
    {
        what: 'an output for each finding, and a clean HDR10 display', channel: 'picker', text: () => report('findings'), shot: 'findings',
        check(view) {
            assert.equal(view.outputs.length, 13);
            view.outputs.forEach((output, i) => {
                const name = output.heading.replace(/^Output \d+: (\S+).*$/, '$1');
                const expected = name === 'clean' ? [] : [name];
                assert.deepEqual(output.findings.map((f) => f.id), expected, `output ${i}, ${name}: its findings`);
                for (const finding of output.findings) {
                    assert.match(finding.text, new RegExp(`Grounds: .*More in nitscope's source: docs/the-page\\.md#${finding.id}$`), name);
                }
                const problem = output.findings.some((f) => f.level === 'problem');
                assert.equal(view.overview[i][12], expected.length === 0 ? 'none' : problem ? '1 problem' : '1 note', `${name}: the overview's count`);
                assert.equal(view.overview_classes[i].includes('problem'), problem, `${name}: the row is marked`);
            });
            assert.match(view.outputs[0].text, /Findings: none\./);
            assert.equal(view.overview[0][11], 'DisplayHDR 1000', 'the clean display reaches a DisplayHDR tier by its figures');
            assert.match(view.outputs[0].tier, /By its reported figures: DisplayHDR 1000\.Short of DisplayHDR 1400: /);
        },
    },
    {
        what: 'two readings of the findings\' machine: a finding gone, one new', channel: 'picker',
        text: () => `${report('findings')}${report('findings').replace('Bits-per-color: 10', 'Bits-per-color: 8').replace('Max luminance: 0 nits', 'Max luminance: 1000 nits')}`,
        check(view) {
            const marks = Object.fromEntries(view.outputs.map((o) => [o.heading.replace(/^Output \d+: (\S+).*$/, '$1'), o.findings.map((f) => `${f.mark} ${f.id}`)]));
            assert.deepEqual(marks.clean, ['new: problem hdr-low-bit-depth']);
            assert.deepEqual(marks['hdr-no-peak'], ['gone: problem hdr-no-peak']);
            assert.deepEqual(marks['not-on-desktop'], ['still: note not-on-desktop']);
            assert.equal(view.overview[0][12], 'none → 1 problem');
        },
    },
    {
        what: 'the largest report that the reader holds', channel: 'picker', text: () => report('largest'), timed: true, shot: 'largest',
        check(view) {
            assert.equal(view.adapters.length, 32);
            assert.equal(view.outputs.length, 128);
            assert.ok(view.outputs.every((o) => o.display_triangle), 'every output has its diagram');
            assert.match(view.adapters[31], /^Adapter 31: €{128}$/);
        },
    },
];

async function run_cases(browser) {
    const { page, seen } = await open(browser);
    for (const c of cases) {
        const name = c.file ?? `${c.what.replace(/[^a-z0-9]+/gi, '-')}.txt`;
        const bytes = (c.encode ?? bytes_of)(c.text());
        try {
            const before = await mark(page);
            // The text area keeps a paste; clear it so that the next paste is whole.
            await page.$eval('#paste', (area) => { area.value = ''; });
            const started = Date.now();
            await channels[c.channel](page, bytes, name);
            await settled(page, before);
            const took = Date.now() - started;
            const view = await shown(page);
            c.check(view);
            assert.deepEqual(view.violations, [], 'no violation of the page\'s policy');
            assert.equal(view.resources, 0, 'no resource was fetched');
            if (c.timed) {
                console.log(`# ${args.browser}: read and drew ${c.what} in ${took} ms`);
            }
            if (c.element_shot) {
                const [from, to, shot] = c.element_shot;
                const [top, bottom] = [await (await page.$(from)).boundingBox(), await (await page.$(to)).boundingBox()];
                const clip = { x: Math.min(top.x, bottom.x) - 8, y: top.y - 8, width: Math.max(top.width, bottom.width) + 16, height: bottom.y + bottom.height - top.y + 16 };
                await page.screenshot({ path: path.join(args.shots, `${args.browser}-${shot}.png`), clip, captureBeyondViewport: true });
            }
            if (c.shot) {
                await page.screenshot({ path: path.join(args.shots, `${args.browser}-${c.shot}.png`), fullPage: c.shot !== 'largest' });
            }
            console.log(`ok ${c.what} (through the ${c.channel})`);
            ++passes;
        } catch (error) {
            console.log(`not ok ${c.what} (through the ${c.channel}): ${error.message}`);
            console.log(`# it shows: ${JSON.stringify(await shown(page)).slice(0, 1500)}`);
            ++failures;
        }
    }
    return { page, seen };
}

// What the page saves from now on, caught where it hands a file to the browser: window.saved.
async function catch_saves(page) {
    await page.evaluate(() => {
        window.saved = [];
        if (window.make_url === undefined) {
            window.make_url = URL.createObjectURL;
            URL.createObjectURL = (blob) => {
                window.saved.push(blob);
                return window.make_url(blob);
            };
        }
    });
}

// The buttons: the summary, the reading as JSON and a diagram as SVG, caught where the page
// hands them to the browser.
async function check_buttons(page) {
    await page.$eval('#paste', (area) => { area.value = ''; });
    const before = await mark(page);
    await channels.picker(page, bytes_of(hdr()), 'hdr.txt');
    await settled(page, before);
    await catch_saves(page);
    await page.evaluate(() => {
        window.copied = [];
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: async (text) => { window.copied.push(text); } }, configurable: true });
    });
    await page.click('#copy-summary');
    await until(page, () => window.copied.length === 1);
    const markdown = await page.evaluate(() => window.copied[0]);
    const rows = markdown.trimEnd().split('\n');
    assert.equal(rows.length, 4, markdown);
    assert.match(rows[2], /^\| 0\.0 \\\\\\\\\.\\\\DISPLAY1 \| Example GPU é™ \| HDR \| 0\.0005 \| 1015\.5 \| 603\.2 \| .* \| DisplayHDR 1000, True Black 600 \| none \|$/);
    assert.match(await page.$eval('#action-note', (e) => e.textContent), /^Copied/);

    // A browser that refuses the clipboard: the table is shown for copying by hand.
    await page.evaluate(() => {
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => { throw new Error('denied'); } }, configurable: true });
    });
    await page.click('#copy-summary');
    await page.waitForSelector('#summary-text:not([hidden])');
    assert.equal(await page.$eval('#summary-text', (e) => e.value), markdown);

    await page.click('#save-json');
    await page.click('.output button');
    await until(page, () => window.saved.length === 2);
    const [json, svg] = await page.evaluate(async () => Promise.all(window.saved.map(async (blob) => ({ type: blob.type, text: await blob.text() }))));
    assert.equal(json.type, 'application/json');
    assert.equal(json.text, `${readFileSync(path.join(args.reports, 'hdr.json'), 'utf8').trimEnd()}\n`);
    assert.equal(svg.type, 'image/svg+xml');
    const parsed = await page.evaluate((text) => {
        const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
        return { root: doc.documentElement.localName, error: doc.querySelector('parsererror') !== null, title: doc.querySelector('title')?.textContent, color: doc.documentElement.getAttribute('color') };
    }, svg.text);
    assert.deepEqual(parsed, { root: 'svg', error: false, title: 'CIE 1931 xy chromaticity diagram: adapter 0, output 0 (\\\\.\\DISPLAY1)', color: '#1a1a1a' });
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    writeFileSync(path.join(args.shots, `${args.browser}-diagram.svg`), svg.text);
}

async function hand(page, channel, bytes, name) {
    const before = await mark(page);
    await page.$eval('#paste', (area) => { area.value = ''; });
    await channels[channel](page, bytes, name);
    await settled(page, before);
    return shown(page);
}

// A second report by the second file picker; swap; take each reading out.
async function check_compare_picker(page) {
    await hand(page, 'picker', bytes_of(hdr()), 'before.txt');
    const file = path.join(work, 'after.txt');
    writeFileSync(file, bytes_of(report('calibrated')));
    const before = await mark(page);
    await (await page.$('#compare-file')).uploadFile(file);
    await settled(page, before);
    const view = await shown(page);
    assert.match(view.status, /^Compared before \(before\.txt: 2 adapters, 2 outputs\) with after \(after\.txt: 2 adapters, 2 outputs\)/);
    check_calibration(view);
    // Both readings in one file: each the native reader's JSON.
    await catch_saves(page);
    await page.click('#save-json');
    await until(page, () => window.saved.length === 1);
    const saved = JSON.parse(await page.evaluate(() => window.saved[0].text()));
    const native = (name) => JSON.parse(readFileSync(path.join(args.reports, `${name}.json`), 'utf8'));
    assert.deepEqual(saved, { before: native('hdr'), after: native('calibrated') });
    await click_and_draw(page, '#swap');
    const swapped = await shown(page);
    assert.match(swapped.status, /^Compared before \(after\.txt/);
    check_calibration(swapped, -1);
    await click_and_draw(page, '#take-out-before');
    const alone = await shown(page);
    assert.equal(alone.status, 'Read before.txt: 2 adapters, 2 outputs.');
    assert.equal(alone.before_triangles, 0);
    assert.deepEqual(alone.buttons, []);
    // The overview takes the reader to an output's section and leaves the address alone.
    const address = alone.address;
    await page.click('.overview tbody tr:nth-child(2) button');
    const went = await page.evaluate(() => ({ focused: document.activeElement.querySelector('h3')?.textContent, address: location.href }));
    assert.deepEqual(went, { focused: 'Output 1: \\\\.\\DISPLAY2 SDR', address });
}

async function made_link(page) {
    await page.evaluate(() => {
        window.copied = [];
        Object.defineProperty(navigator, 'clipboard', { value: { writeText: async (text) => { window.copied.push(text); } }, configurable: true });
    });
    await page.click('#copy-link');
    await until(page, () => window.copied.length === 1);
    const made = await page.evaluate(() => ({
        link: window.copied[0], field: document.querySelector('#link-text').value, length: document.querySelector('#link-length').textContent,
        notes: document.querySelector('#link-notes').textContent,
    }));
    assert.equal(made.field, made.link, 'the link is shown as well as copied');
    assert.equal(made.length, `(${made.link.length} characters)`);
    return made;
}

// A page opened at `url` shows what `expected` showed, and asks nothing of any server but the page.
async function check_opened(browser, url, expected, what) {
    const { page, errors } = await watched_page(browser);
    await page.goto(url);
    // Not "Reading the link…": the page has answered, and drawn it all.
    await until(page, () => /^(Read |Compared|Could not)/.test(document.querySelector('#status').textContent) && document.body.dataset.drawing === undefined);
    const view = await shown(page);
    assert.match(view.status, /^(Read the link:|Compared before \(the link's before:)/, what);
    for (const key of ['overview', 'changes', 'verdict', 'diagrams', 'before_triangles', 'adapters']) {
        assert.deepEqual(view[key], expected[key], `${what}: ${key}`);
    }
    assert.equal(view.address, url, `${what}: the page never rewrites its own address`);
    assert.deepEqual(errors, [], what);
    return page;
}

// Links: one reading and a comparison, opened from the file and over HTTP; a second link pasted
// into the same tab; a broken one.
async function check_links(browser, page) {
    await hand(page, 'picker', bytes_of(`${hdr()}${report('calibrated')}`), 'two.txt');
    const compared = await shown(page);
    const made = await made_link(page);
    const fragment = made.link.slice(made.link.indexOf('#') + 1);
    assert.match(fragment, /^r1=[A-Za-z0-9_-]+\.\d+$/);
    const published = await page.evaluate(() => document.querySelector('meta[name="nitscope-published-at"]').content);
    assert.equal(made.link.slice(0, made.link.indexOf('#')), published || page_url, 'the link leads to the published page, or to this one');
    if (!published) {
        assert.match(made.notes, /opens only here/);
    }
    const opened = await check_opened(browser, `${page_url}#${fragment}`, compared, 'a comparison opened from a link, from the file');

    // A second link in the same tab: one reading. A page behind another one draws no frames,
    // which a click waits for.
    await page.bringToFront();
    await click_and_draw(page, '#take-out-before');
    const single = await shown(page);
    const second = (await made_link(page)).link;
    const before = await mark(opened);
    await opened.bringToFront();
    await opened.evaluate((hash) => { location.hash = hash; }, second.slice(second.indexOf('#')));
    await settled(opened, before);
    const now = await shown(opened);
    assert.deepEqual([now.overview, now.diagrams, now.before_triangles], [single.overview, single.diagrams, 0], 'a second link pasted into the same tab');

    // A broken one.
    const broken = await mark(opened);
    await opened.evaluate((hash) => { location.hash = hash; }, `#${fragment.slice(0, fragment.length - 30)}`);
    await settled(opened, broken);
    const refused = await shown(opened);
    assert.match(refused.message, /^The link was cut short/);
    assert.equal(refused.diagrams, 0);
    assert.deepEqual(await opened.evaluate(() => window.violations ?? []), []);
    await opened.close();
    await served(async (base) => {
        const over_http = await check_opened(browser, `${base}#${fragment}`, compared, 'a comparison opened from a link, over HTTP');
        await over_http.close();
    });
    await page.bringToFront();
    await page.screenshot({ path: path.join(args.shots, `${args.browser}-link.png`) });
}

// A web server on the loopback address that gives the page at / and nothing else; `use` gets
// its address, and may ask for the page alone.
async function served(use) {
    const asked = [];
    const server = createServer((request, response) => {
        asked.push(request.url);
        if (request.url === '/') {
            response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
            response.end(readFileSync(args.page));
        } else {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
        await use(`http://127.0.0.1:${server.address().port}/`);
        assert.deepEqual([...new Set(asked)], ['/'], 'the server was asked for the page alone');
    } finally {
        server.close();
    }
}

// The page as a web server gives it (GitHub Pages), on the loopback address: it reads as it does
// from disk, and nothing but the page itself is asked of the server.
async function check_served(browser) {
    await served(async (base) => {
        const { page, errors } = await watched_page(browser);
        await page.goto(base);
        await page.waitForSelector('body[data-ready]');
        const view = await hand(page, 'picker', bytes_of(example()), 'example.txt');
        assert.equal(view.status, 'Read example.txt: 1 adapter, 1 output.');
        assert.equal(view.outputs[0].gamut_rows.length, 3);
        assert.deepEqual(errors, []);
        await page.close();
    });
}

// RFC 4180, as a spreadsheet reads it: the rows of a CSV saved with a byte-order mark.
function csv_rows(text) {
    assert.ok(text.startsWith('\ufeff'), 'a byte-order mark first');
    const rows = [];
    const pattern = /("(?:[^"]|"")*"|[^,\r\n"]*)(,|\r\n)/gy;
    let row = [];
    pattern.lastIndex = 1;
    for (let match; (match = pattern.exec(text)) !== null;) {
        row.push(match[1].startsWith('"') ? match[1].slice(1, -1).replaceAll('""', '"') : match[1]);
        if (match[2] === '\r\n') {
            rows.push(row);
            row = [];
        }
        if (pattern.lastIndex === text.length) {
            return rows;
        }
    }
    throw new Error(`the CSV does not parse from ${pattern.lastIndex}`);
}

// Fifty files at once, as a lab's share holds them: 44 machines whose first display peaks at
// 620.5 to 1050.5 nits, one with a display for each finding, one file with two reports (its
// newest, after a calibration, counts), one adapter whose name starts a formula, and three files
// refused (a broken report, bytes that are no text, a file far too large).
function lab_files() {
    const folder = path.join(work, 'lab');
    mkdirSync(folder, { recursive: true });
    const files = [];
    const put = (name, bytes) => {
        const file = path.join(folder, name);
        writeFileSync(file, bytes);
        files.push(file);
    };
    for (let n = 1; n <= 44; ++n) {
        put(`PC-${n}.txt`, bytes_of(hdr().replace('1015.5 nits', `${610 + n * 10}.5 nits`)));
    }
    put('PC-findings.txt', bytes_of(report('findings')));
    put('PC-twice.txt', bytes_of(`${hdr()}${report('calibrated')}`));
    put('PC-formula.txt', bytes_of(hdr().replace('Example GPU \xc3\xa9\xe2\x84\xa2', '=SUM(1,2)')));
    put('broken.txt', bytes_of(hdr().replace('10de:2684', '10DE:2684')));
    put('binary.bin', Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919) % 256)));
    put('huge.txt', Buffer.alloc(2 * 1024 * 1024, 0x41));
    return { folder, files };
}

async function inventory_shown(page) {
    return page.evaluate(() => ({
        status: document.querySelector('#status').textContent,
        counts: document.querySelector('.inventory .counts')?.textContent ?? null,
        refused: [...document.querySelectorAll('.inventory .error-box li code')].map((c) => c.textContent),
        notes: [...document.querySelectorAll('.inventory > p.quiet')].map((p) => p.textContent),
        // The rows in the page: those in view and some on either side; spacers stand for the rest.
        rows: [...document.querySelectorAll('.inventory tbody tr:not(.spacer)')].map((r) => [...r.cells].map((c) => c.textContent)),
        first_row: Number(document.querySelector('.inventory tbody tr:not(.spacer)')?.getAttribute('aria-rowindex') ?? 0),
        row_count: Number(document.querySelector('.inventory table')?.getAttribute('aria-rowcount') ?? 0) - 1,
        filter: document.querySelector('#inventory-filter')?.value ?? null,
        headings: [...document.querySelectorAll('.inventory thead th')].map((th) => [th.textContent, th.getAttribute('aria-sort')]),
        reading_buttons: !document.querySelector('#reading-actions').hidden,
        back: !document.querySelector('#back').hidden,
    }));
}

// Many files at once, in a page that read nothing before: the inventory, its counts, order,
// filter, a machine and the way back, and what it saves.
async function check_inventory(browser) {
    const { files } = lab_files();
    const { page, seen } = await open(browser);
    let before = await mark(page);
    await (await page.$('#file')).uploadFile(...files);
    await settled(page, before);
    let view = await inventory_shown(page);
    assert.equal(view.status, 'Read 50 files into an inventory of 47 machines.');
    assert.equal(view.counts, '47 machines, 105 displays, 57 in HDR, 8 with a problem, 3 files refused ');
    assert.deepEqual(view.refused.map((f) => path.basename(f)).sort(), ['binary.bin', 'broken.txt', 'huge.txt']);
    assert.match(view.notes.join(' '), /1 file holds more than one report, and each gives its newest, the last: PC-twice\.txt \(2\)/);
    assert.equal(view.row_count, 105);
    assert.ok(view.rows.length > 20 && view.rows.length < 105, `${view.rows.length} rows in the page, the rest in spacers`);
    assert.deepEqual([view.reading_buttons, view.back], [false, false], 'no button of one reading');
    const column = (title) => view.headings.findIndex(([text]) => text === title);
    const max = column('Max (nits)');

    // The brightest first, after two clicks on the heading; numbers as numbers, none last.
    await page.click(`.inventory thead th:nth-child(${max + 1}) button`);
    await page.click(`.inventory thead th:nth-child(${max + 1}) button`);
    view = await inventory_shown(page);
    assert.equal(view.headings[max][1], 'descending');
    const peaks = view.rows.map((r) => r[max]);
    assert.deepEqual(peaks.slice(0, 3), ['10000.1', '1050.5', '1040.5']);
    const numbers = peaks.filter((p) => Number.isFinite(Number(p))).map(Number);
    assert.deepEqual(numbers, [...numbers].sort((a, b) => b - a));

    // The filter narrows the rows; a quick filter too.
    await page.type('#inventory-filter', 'display2');
    view = await inventory_shown(page);
    assert.equal(view.row_count, 46);
    assert.ok(view.rows.every((r) => r.join(' ').includes('DISPLAY2')));
    assert.match(view.counts, /\(showing 46 of 105 rows\)$/);
    const filter_to = (text) => page.$eval('#inventory-filter', (input, value) => { input.value = value; input.dispatchEvent(new Event('input')); }, text);
    await filter_to('');
    await page.click('.inventory label.quick:nth-of-type(2) input');
    assert.equal((await inventory_shown(page)).row_count, 8, 'with a problem');
    await page.click('.inventory label.quick:nth-of-type(2) input');
    // Scrolled to its end, the table shows its last rows.
    await page.$eval('.inventory-frame', (frame) => { frame.scrollTop = frame.scrollHeight; });
    await until(page, () => Number(document.querySelector('.inventory tbody tr:not(.spacer)').getAttribute('aria-rowindex')) > 2);
    view = await inventory_shown(page);
    assert.equal(view.first_row - 2 + view.rows.length, 105, 'the last row is in the page');
    assert.equal(view.rows.at(-1)[max], 'not reported');
    await page.$eval('.inventory-frame', (frame) => { frame.scrollTop = 0; });
    await until(page, () => Number(document.querySelector('.inventory tbody tr:not(.spacer)').getAttribute('aria-rowindex')) === 2);

    // What is saved: the rows in the order shown, no cell that starts a formula.
    await catch_saves(page);
    await page.click('.inventory .actions button:nth-child(1)');
    await page.click('.inventory .actions button:nth-child(2)');
    await until(page, () => window.saved.length === 2);
    const [csv, json] = await page.evaluate(async () => Promise.all(window.saved.map((blob) => blob.text())));
    const saved = csv_rows(`\ufeff${csv.replace(/^\ufeff/, '')}`);
    view = await inventory_shown(page);
    assert.equal(saved.length, view.row_count + 1);
    saved.slice(1, view.rows.length + 1).forEach((fields, i) => {
        const shown = view.rows[i].map((cell) => cell.replace(/ %$/, '').replace(/^[=+\-@\t\r]/, (c) => (/^-[\d.i]/.test(cell) ? c : `'${c}`)));
        assert.deepEqual(fields, shown, `row ${i}`);
    });
    for (const fields of saved.slice(1)) {
        fields.forEach((field) => assert.ok(/^-(\d|inf$)/.test(field) || !/^[=+\-@\t\r]/.test(field), `${field} starts a formula`));
    }
    assert.ok(saved.slice(1).some((fields) => fields.includes('\'=SUM(1,2)')), 'the formula name, guarded');
    const inventory_json = JSON.parse(json);
    assert.equal(inventory_json.machines.length, 47);
    assert.equal(inventory_json.refused.length, 3);
    const findings = inventory_json.machines.find((m) => m.name === 'PC-findings');
    assert.deepEqual(findings.fields, JSON.parse(readFileSync(path.join(args.reports, 'findings.json'), 'utf8')));

    // A machine opens as one reading; the way back keeps the order and the filter.
    await filter_to('PC-twice');
    before = await mark(page);
    await page.evaluate(() => [...document.querySelectorAll('.inventory tbody th button')].find((b) => b.textContent === 'PC-twice').click());
    await settled(page, before);
    const machine = await shown(page);
    assert.equal(machine.status, 'Read PC-twice: 2 adapters, 2 outputs.');
    assert.equal(machine.overview[0][5], '800.2', 'the newest report of the file');
    assert.deepEqual((await inventory_shown(page)).back, true);
    await page.click('#back');
    view = await inventory_shown(page);
    assert.deepEqual([view.reading_buttons, view.back], [false, false], 'back in the inventory, no button of one reading');
    assert.equal(view.headings[max][1], 'descending');
    assert.deepEqual([view.filter, view.row_count, view.rows.map((r) => r[max])], ['PC-twice', 2, ['800.2', '270']]);
    assert.deepEqual(await page.evaluate(() => window.violations), [], 'no violation of the page\'s policy');
    await page.screenshot({ path: path.join(args.shots, `${args.browser}-inventory.png`) });
    assert.deepEqual(seen.errors, []);
    await page.close();
}

// The folder picker, where the browser's driver can hand a folder to it.
async function check_folder_picker(page) {
    const { folder } = lab_files();
    await page.bringToFront();
    const before = await mark(page);
    try {
        await (await page.$('#folder')).uploadFile(folder);
    } catch (error) {
        return `the driver cannot hand a folder to the picker (${error.message.split('\n')[0]})`;
    }
    await settled(page, before);
    const view = await inventory_shown(page);
    if (view.status.startsWith('Read 50 files')) {
        assert.equal(view.counts, '47 machines, 105 displays, 57 in HDR, 8 with a problem, 3 files refused ');
        return null;
    }
    return `the driver handed the folder over as: ${view.status}`;
}

// The report that nitscope printed on this machine (CI's Windows runner) reads as the native
// reader reads it: the saved JSON is nitscope_check.exe --report-fields's, beside it.
async function check_report_here(page) {
    const view = await hand(page, 'picker', readFileSync(args.report), path.basename(args.report));
    assert.match(view.status, /^Read /, view.message);
    await catch_saves(page);
    await page.click('#save-json');
    await until(page, () => window.saved.length === 1);
    const json = await page.evaluate(() => window.saved[0].text());
    assert.equal(json, readFileSync(`${args.report}.json`, 'utf8').replace(/\r\n/g, '\n'));
    console.log(`# the report printed here: ${view.status}`);
}

// Where the module script cannot run at all (here: it is taken out of a copy of the page, in a
// browser that lacks the streams), the page's classic script says which feature is missing.
async function check_fallback(browser) {
    const copy = path.join(work, 'no-module.html');
    const text = readFileSync(args.page, 'utf8');
    const without = text.replace(/<script type="module">[\s\S]*?<\/script>/, '');
    assert.notEqual(without, text, 'the page has a module script to take out');
    writeFileSync(copy, without);
    const { page, errors } = await watched_page(browser);
    await page.evaluateOnNewDocument(() => {
        delete window.DecompressionStream;
        delete window.CompressionStream;
    });
    await page.goto(pathToFileURL(copy).href);
    await until(page, () => document.querySelector('#status').textContent.startsWith('This browser'));
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'This browser cannot run the page: it lacks DecompressionStream, '
        + 'CompressionStream. The page works in Chrome and Edge 97 or later, Firefox 113 or later, and Safari 16.4 or later.');
    assert.deepEqual(errors, []);
    await page.close();
}

async function check_dark(browser) {
    const { page } = await open(browser);
    if (args.browser !== 'firefox') {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    }
    const before = await mark(page);
    await channels.picker(page, bytes_of(hdr()), 'hdr.txt');
    await settled(page, before);
    const colours = await page.evaluate(() => {
        const style = getComputedStyle(document.body);
        return { dark: matchMedia('(prefers-color-scheme: dark)').matches, text: style.color, background: style.backgroundColor, svg: getComputedStyle(document.querySelector('svg')).color };
    });
    assert.deepEqual(colours, { dark: true, text: 'rgb(232, 232, 232)', background: 'rgb(26, 26, 26)', svg: 'rgb(232, 232, 232)' });
    await page.screenshot({ path: path.join(args.shots, `${args.browser}-hdr-dark.png`), fullPage: true });
}

// The first screen of a laptop, 1366×768, given at the launch (Firefox ESR's driver cannot resize
// a page later): a reading and a comparison pasted from an issue answer there, with the overview's
// first rows in view, each output on one line, and where each report was found folded into one
// line per reading. axe-core finds nothing on either.
const first_screen = { width: 1366, height: 768 };
const axe_source = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function check_first_screen(browser) {
    const { page } = await open(browser);
    const lf = (text) => text.replaceAll('\r\n', '\n');
    const fenced = (text) => `\x60\x60\x60\n${lf(text)}\x60\x60\x60\n`;
    const cases = [
        { what: 'a reading', text: `Here is the report:\n\n${fenced(hdr())}`, folded: ['Read from a Markdown code block in the pasted text, lines 4 to 41: 3 steps'] },
        {
            what: 'a comparison', shot: 'compare', may_scroll: true, text: `Before:\n\n${fenced(hdr())}\nAfter the calibration:\n\n${fenced(report('calibrated'))}`,
            folded: ['Before: Read from a Markdown code block in the pasted text, lines 4 to 41: 4 steps',
                'After: Read from a Markdown code block in the pasted text, lines 47 to 84: 3 steps'],
        },
    ];
    for (const c of cases) {
        const view = await hand(page, 'paste', bytes_of(c.text), null);
        assert.deepEqual(view.folded, c.folded.map((summary) => ({ summary, open: false })), c.what);
        const screen = await page.evaluate(() => {
            const frame = document.querySelector('.overview-frame');
            const rows = [...frame.querySelectorAll('tbody tr')];
            const line = parseFloat(getComputedStyle(rows[0].cells[1]).fontSize) * 1.45;
            return {
                height: window.innerHeight,
                first_row_bottom: rows[0].getBoundingClientRect().bottom,
                taller_than_a_line: rows.filter((r) => r.getBoundingClientRect().height >= 2 * line).map((r) => r.textContent),
                overflow: frame.scrollWidth - frame.clientWidth,
            };
        });
        await page.screenshot({ path: path.join(args.shots, `${args.browser}-first-screen${c.shot ? `-${c.shot}` : ''}.png`) });
        assert.ok(screen.first_row_bottom <= screen.height, `${c.what}: the overview's first row ends at ${screen.first_row_bottom}, below the first screen`);
        assert.deepEqual(screen.taller_than_a_line, [], `${c.what}: each output on one line`);
        // A comparison's "before → after" cells may make the overview wider than the page; its
        // frame then scrolls sideways, and no row wraps.
        if (!c.may_scroll) {
            assert.equal(screen.overflow, 0, `${c.what}: the overview is wider than the page by ${screen.overflow} px`);
        }
        // axe-core runs inside the page as the test's own script, beside the page's policy.
        await page.evaluate(axe_source);
        const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
            .map((v) => `${v.id}: ${v.help} (${v.nodes.length}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')})`));
        assert.deepEqual(violations, [], `${c.what}: axe-core`);
    }
    await page.close();
}

// A browser that puppeteer-core cannot drive at all is the test's limit, not the page's.
async function launched(dark, viewport = null) {
    try {
        return await puppeteer.launch({ ...kind.launch(dark), ...(viewport === null ? {} : { defaultViewport: viewport }) });
    } catch (error) {
        if (/unknown command|not supported|unsupported/i.test(error.message)) {
            let version = kind.executable;
            try {
                version = execFileSync(kind.executable, ['--version'], { encoding: 'utf8' }).trim();
            } catch {
                // The path says which browser it is.
            }
            console.log(`SKIP: puppeteer-core cannot drive ${version}: ${error.message}`);
            process.exit(skipped);
        }
        throw error;
    }
}

async function main() {
    const browser = await launched(false);
    console.log(`# ${await browser.version()}, ${page_url}`);
    try {
        const { page, seen } = await run_cases(browser);
        for (const [what, check] of [['the buttons', () => check_buttons(page)],
            ['the page from a web server', () => check_served(browser)],
            ['a second report by the compare picker, swapped and taken out', () => check_compare_picker(page)],
            ['many files at once: the inventory, sorted, filtered, saved, and a machine opened from it', () => check_inventory(browser)],
            ['links made by the page, opened from the file and over HTTP', () => check_links(browser, page)],
            ['a browser that cannot run the module is told what it lacks', () => check_fallback(browser)],
            ...(args.report ? [['the report that nitscope printed here', () => check_report_here(page)]] : [])]) {
            try {
                await check();
                console.log(`ok ${what}`);
                ++passes;
            } catch (error) {
                console.log(`not ok ${what}: ${error.message}`);
                ++failures;
            }
        }
        const folder = await check_folder_picker(page).catch((error) => `not ok: ${error.message}`);
        if (folder === null) {
            console.log('ok a folder by the folder picker');
            ++passes;
        } else if (folder.startsWith('not ok')) {
            console.log(`not ok a folder by the folder picker: ${folder}`);
            ++failures;
        } else {
            console.log(`# skip a folder by the folder picker: ${folder}`);
        }
        // The page itself, and what it holds (its icon, a saved file): none leaves the machine.
        const requests = seen.requests.filter((url) => url !== page_url && !/^(blob|data):/.test(url));
        if (requests.length > 0 || seen.errors.length > 0) {
            console.log(`not ok the page stays offline and quiet: requests ${JSON.stringify(requests)}, errors ${JSON.stringify(seen.errors)}`);
            ++failures;
        } else {
            console.log('ok the page made no request and wrote no error');
            ++passes;
        }
    } finally {
        await browser.close();
    }
    const small = await launched(false, first_screen);
    try {
        await check_first_screen(small);
        console.log('ok the first screen of a laptop answers: a reading and a comparison');
        ++passes;
    } catch (error) {
        console.log(`not ok the first screen of a laptop answers: ${error.message}`);
        ++failures;
    } finally {
        await small.close();
    }
    // Dark mode: Chromium emulates it; Firefox is asked for it at its start.
    const dark_browser = await launched(true);
    try {
        await check_dark(dark_browser);
        console.log('ok dark mode');
        ++passes;
    } catch (error) {
        console.log(`not ok dark mode: ${error.message}`);
        ++failures;
    } finally {
        await dark_browser.close();
    }
    rmSync(work, { recursive: true, force: true });
    console.log(`${passes} passed, ${failures} failed`);
    process.exit(failures === 0 ? 0 : 1);
}

await main();
