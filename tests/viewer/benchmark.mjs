// A benchmark, not a test: the page's size, and how long each browser here takes to read and
// draw a typical report (one adapter, two outputs), the largest report that the reader holds (32
// adapters, 128 outputs, names that fill their fields), and to compare two of the largest,
// findings and all: by the page's own clock, from the moment the text is in its hands to the frame
// that shows the answer, the overview (its measure "nitscope-drawn"), and to the frame that shows
// all of it ("nitscope-drawn-all").
//   node benchmark.mjs --page nitscope-view.html --report-maker report_maker [--runs 5]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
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
rmSync(work, { recursive: true, force: true });
