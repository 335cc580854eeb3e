// A benchmark, not a test: the page's size, and how long each browser here takes to read and
// draw the largest report that the reader holds (32 adapters, 128 outputs, names that fill their
// fields), from the moment the file is handed to the page to the moment it says what it read.
//   node benchmark.mjs --page nitscope-view.html --report-maker report_maker [--runs 5]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import puppeteer from 'puppeteer-core';

import { browsers, unusable } from './browsers.mjs';

const { values: args } = parseArgs({
    options: { page: { type: 'string' }, 'report-maker': { type: 'string' }, runs: { type: 'string', default: '5' } },
});
const work = mkdtempSync(path.join(tmpdir(), 'nitscope-view-benchmark-'));
const report = path.join(work, 'largest.txt');
writeFileSync(report, execFileSync(args['report-maker'], ['largest']).toString('latin1').replace(/\n/g, '\r\n'), 'latin1');

const page_size = statSync(args.page).size;
console.log(`nitscope-view.html: ${page_size} bytes (${(page_size / 1024).toFixed(1)} KiB)`);
console.log(`the largest report: ${statSync(report).size} bytes`);
for (const [name, kind] of Object.entries(browsers)) {
    if (unusable(kind) !== null) {
        console.log(`${name}: skipped, ${unusable(kind)}`);
        continue;
    }
    const browser = await puppeteer.launch(kind.launch());
    const times = [];
    try {
        for (let run = 0; run < Number(args.runs); ++run) {
            const page = await browser.newPage();
            await page.goto(pathToFileURL(path.resolve(args.page)).href);
            await page.waitForSelector('body[data-ready]');
            const started = Date.now();
            await (await page.$('#file')).uploadFile(report);
            await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Read '), { timeout: 60000 });
            times.push(Date.now() - started);
            await page.close();
        }
        times.sort((a, b) => a - b);
        console.log(`${name} (${await browser.version()}): median ${times[times.length >> 1]} ms, fastest ${times[0]} ms, `
            + `slowest ${times.at(-1)} ms over ${times.length} runs`);
    } finally {
        await browser.close();
    }
}
rmSync(work, { recursive: true, force: true });
