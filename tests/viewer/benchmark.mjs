// A benchmark, not a test: the page's size, and how long each browser here takes to read and
// draw a typical report (one adapter, two outputs), the largest report that the reader holds (32
// adapters, 128 outputs, names that fill their fields), and to compare two of the largest,
// findings and all: by the page's own clock, from the moment the text is in its hands to the frame
// that shows the answer, the overview (its measure "nitscope-drawn"), and to the frame that shows
// all of it ("nitscope-drawn-all").
//   node benchmark.mjs --page nitscope-view.html --report-maker report_maker [--runs 5]

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import puppeteer from 'puppeteer-core';

import { browsers, unusable, until } from './browsers.mjs';

const { values: args } = parseArgs({
    options: { page: { type: 'string' }, 'report-maker': { type: 'string' }, runs: { type: 'string', default: '5' } },
});
const work = mkdtempSync(path.join(tmpdir(), 'nitscope-view-benchmark-'));
const made = (name) => execFileSync(args['report-maker'], [name]).toString('latin1').replace(/\n/g, '\r\n');
const largest = made('largest');
const hdr = made('hdr');
const texts = {
    'a typical report': hdr.slice(0, hdr.indexOf('Adapter 1:')),
    'the largest report': largest,
    // The largest after a calibration of every display: every output matched, every one changed.
    'two of the largest, compared': largest + largest.replaceAll('1015.5 nits', '800.2 nits'),
};
const files = Object.fromEntries(Object.entries(texts).map(([what, text], i) => {
    const file = path.join(work, `${i}.txt`);
    writeFileSync(file, text, 'latin1');
    return [what, file];
}));

const page_size = statSync(args.page).size;
console.log(`nitscope-view.html: ${page_size} bytes (${(page_size / 1024).toFixed(1)} KiB)`);
for (const [what, file] of Object.entries(files)) {
    console.log(`${what}: ${statSync(file).size} bytes`);
}
for (const [name, kind] of Object.entries(browsers)) {
    if (unusable(kind) !== null) {
        console.log(`${name}: skipped, ${unusable(kind)}`);
        continue;
    }
    const browser = await puppeteer.launch(kind.launch());
    try {
        for (const [what, file] of Object.entries(files)) {
            const times = [];
            for (let run = 0; run < Number(args.runs); ++run) {
                const page = await browser.newPage();
                await page.goto(pathToFileURL(path.resolve(args.page)).href);
                await page.waitForSelector('body[data-ready]');
                // The text in a page just opened, and again in the same page, as when one report
                // follows another: the first time, the browser also compiles the page's code.
                const run_times = [];
                for (let again = 0; again < 2; ++again) {
                    await page.evaluate(() => {
                        document.querySelector('#file').value = '';
                        performance.clearMeasures();
                    });
                    await (await page.$('#file')).uploadFile(file);
                    await until(page, () => performance.getEntriesByName('nitscope-drawn-all').length > 0, null, 60000);
                    run_times.push(...await page.evaluate(() => ['nitscope-drawn', 'nitscope-drawn-all'].map((n) => performance.getEntriesByName(n)[0].duration)));
                }
                times.push(run_times);
                await page.close();
            }
            const ms = (t) => `${t.toFixed(1)} ms`;
            for (const [i, shows] of ['the overview', 'all of it', 'the overview, again', 'all of it, again'].entries()) {
                const sorted = times.map((t) => t[i]).sort((a, b) => a - b);
                console.log(`${name} (${await browser.version()}), ${what}, ${shows}: median ${ms(sorted[sorted.length >> 1])}, `
                    + `fastest ${ms(sorted[0])}, slowest ${ms(sorted[sorted.length - 1])} over ${sorted.length} runs`);
            }
        }
    } finally {
        await browser.close();
    }
}
// Many files into the inventory: 1,000 files of a typical report (two outputs each), timed by the
// page's clock from the files in hand to the inventory drawn, with the longest wait between two
// frames while it reads, from the files in hand (how responsive the page stays) and how many of its "Read N of M files"
// lines were drawn; then sorting and filtering 4,000 rows (1,000 files of four outputs each), each
// from the click or key to the frame that shows it.
const typical = texts['a typical report'];
const four_outputs = typical.replace(/(    Output 0:[\s\S]*)$/, (outputs) => outputs + outputs.replace('Output 0:', 'Output 2:').replace('Output 1:', 'Output 3:'));
function lab_folder(name, text) {
    const folder = path.join(work, name);
    mkdirSync(folder);
    return Array.from({ length: 1000 }, (_, i) => {
        const file = path.join(folder, `PC-${i}.txt`);
        writeFileSync(file, text, 'latin1');
        return file;
    });
}
const labs = { 'two outputs': lab_folder('two', typical), 'four outputs': lab_folder('four', four_outputs) };
for (const [name, kind] of Object.entries(browsers)) {
    if (unusable(kind) !== null) {
        continue;
    }
    const browser = await puppeteer.launch(kind.launch());
    try {
        const reads = [];
        const sorts = [];
        for (let run = 0; run < Number(args.runs); ++run) {
            const page = await browser.newPage();
            await page.goto(pathToFileURL(path.resolve(args.page)).href);
            await page.waitForSelector('body[data-ready]');
            await page.evaluate(() => {
                window.frames_seen = { last: performance.now(), longest: 0, progress: new Set(), long_tasks: null };
                // Tasks of 50 ms or more, where the browser says (Chromium): none of the page's own
                // while it reads.
                if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
                    window.frames_seen.long_tasks = [];
                    new PerformanceObserver((list) => window.frames_seen.long_tasks.push(...list.getEntries().map((e) => e.startTime)))
                        .observe({ type: 'longtask' });
                }
                const frame = (now) => {
                    const seen = window.frames_seen;
                    // From the files in the page's hands: handing a thousand files to the picker
                    // is the browser's work, before the page has them.
                    if (performance.getEntriesByName('nitscope-files').length > 0) {
                        seen.longest = Math.max(seen.longest, now - Math.max(seen.last, performance.getEntriesByName('nitscope-files')[0].startTime));
                    }
                    seen.last = now;
                    const status = document.querySelector('#status').textContent;
                    if (/^Read \S+ of /.test(status)) {
                        seen.progress.add(status);
                    }
                    if (performance.getEntriesByName('nitscope-inventory').length === 0) {
                        requestAnimationFrame(frame);
                    }
                };
                requestAnimationFrame(frame);
            });
            await (await page.$('#file')).uploadFile(...labs['two outputs']);
            await until(page, () => performance.getEntriesByName('nitscope-inventory').length > 0, null, 120000);
            reads.push(await page.evaluate(() => {
                const seen = window.frames_seen;
                const files_in_hand = performance.getEntriesByName('nitscope-files')[0].startTime;
                return [performance.getEntriesByName('nitscope-inventory')[0].duration, seen.longest, seen.progress.size,
                    seen.long_tasks === null ? null : seen.long_tasks.filter((start) => start >= files_in_hand).length];
            }));
            await page.evaluate(() => { document.querySelector('#file').value = ''; performance.clearMeasures(); });
            await (await page.$('#file')).uploadFile(...labs['four outputs']);
            await until(page, () => performance.getEntriesByName('nitscope-inventory').length > 0, null, 120000);
            sorts.push(await page.evaluate(async () => {
                const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
                const timed = async (act) => {
                    const start = performance.now();
                    act();
                    await drawn();
                    return performance.now() - start;
                };
                // The whole table's rows; the page holds only those in view.
                const row_count = () => Number(document.querySelector('.inventory table').getAttribute('aria-rowcount')) - 1;
                const rows = row_count();
                const max = [...document.querySelectorAll('.inventory thead button')].find((b) => b.textContent.startsWith('Max'));
                const filter = document.querySelector('#inventory-filter');
                const by_max = await timed(() => max.click());
                const filtered = await timed(() => {
                    filter.value = 'PC-1';
                    filter.dispatchEvent(new Event('input'));
                });
                return [rows, by_max, filtered, row_count()];
            }));
            await page.close();
        }
        const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1].toFixed(0);
        const version = await browser.version();
        console.log(`${name} (${version}), 1,000 files of two outputs into the inventory: median ${median(reads.map((r) => r[0]))} ms; `
            + `the longest wait between two frames while it read: median ${median(reads.map((r) => r[1]))} ms; `
            + `"Read N of 1,000 files" drawn ${median(reads.map((r) => r[2]))} times`
            + `${reads[0][3] === null ? '' : `; tasks of 50 ms or more from the files in hand: ${reads.map((r) => r[3]).join(', ')}`}`);
        console.log(`${name} (${version}), ${sorts[0][0]} rows: sorted by the maximum in a median ${median(sorts.map((s) => s[1]))} ms, `
            + `filtered to ${sorts[0][3]} rows in ${median(sorts.map((s) => s[2]))} ms, each to the frame that shows it`);
    } finally {
        await browser.close();
    }
}
rmSync(work, { recursive: true, force: true });
