// A benchmark, not a test: the page's size, and how long each browser here takes to read and
// draw a typical report (one adapter, two outputs), the largest report that the reader holds (32
// adapters, 128 outputs, names that fill their fields), and to compare two of the largest, from
// the moment the file is handed to the page to the moment it says what it read.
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
                const started = Date.now();
                await (await page.$('#file')).uploadFile(file);
                await until(page, () => /^(Read|Compared) /.test(document.querySelector('#status').textContent), null, 60000);
                times.push(Date.now() - started);
                await page.close();
            }
            times.sort((a, b) => a - b);
            console.log(`${name} (${await browser.version()}), ${what}: median ${times[times.length >> 1]} ms, fastest ${times[0]} ms, `
                + `slowest ${times[times.length - 1]} ms over ${times.length} runs`);
        }
    } finally {
        await browser.close();
    }
}
rmSync(work, { recursive: true, force: true });
