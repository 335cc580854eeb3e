// The browsers that the page's tests and benchmark start through puppeteer-core: Debian's own
// Chromium and Firefox ESR, and on Windows (CI's runner) the Edge that it ships. None is
// downloaded.

import { existsSync, realpathSync } from 'node:fs';

// Every page opens at this size. Given at the launch, it is set where the browser can: a Firefox
// ESR whose WebDriver BiDi lacks the screen-orientation command that page.setViewport also sends
// (140 does) takes the size and leaves the orientation, where page.setViewport would fail.
const viewport = { width: 1280, height: 900 };

const edge_path = process.env.NITSCOPE_EDGE ?? 'C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe';

export const browsers = {
    chromium: {
        executable: '/usr/bin/chromium',
        // As root, without a sandbox; and none of Chromium's own background requests, which
        // this machine's closed network would refuse.
        launch: () => ({
            executablePath: '/usr/bin/chromium', headless: true, defaultViewport: viewport,
            args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--disable-features=MediaRouter'],
        }),
    },
    firefox: {
        executable: '/usr/bin/firefox-esr',
        launch: (dark = false) => ({
            browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, defaultViewport: viewport,
            extraPrefsFirefox: {
                'network.captive-portal-service.enabled': false, 'app.update.enabled': false,
                'datareporting.policy.dataSubmissionEnabled': false, 'browser.safebrowsing.downloads.enabled': false,
                // Firefox's WebDriver BiDi cannot emulate the colour scheme: a dark run asks for it.
                ...(dark ? { 'layout.css.prefers-color-scheme.content-override': 0 } : {}),
            },
        }),
    },
    // GitHub's Windows runners ship Edge; NITSCOPE_EDGE names another.
    edge: {
        executable: edge_path,
        launch: () => ({
            executablePath: edge_path, headless: true, defaultViewport: viewport,
            args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
        }),
    },
};

// Why the browser cannot run here (not installed; Ubuntu's are snaps, which a container cannot
// start), or null.
export function unusable(kind) {
    if (!existsSync(kind.executable)) {
        return `${kind.executable} is not here`;
    }
    if (realpathSync(kind.executable).startsWith('/snap/')) {
        return `${kind.executable} is a snap, which cannot run in a container`;
    }
    return null;
}

// Waits until `predicate(arg)`, run in the page, is true, asking again every 50 ms. Not
// puppeteer-core's waitForFunction, which compiles its predicate inside the page, and which
// Firefox ESR 140 refuses there under the page's policy (it allows no 'unsafe-eval').
export async function until(page, predicate, arg = null, timeout = 30000) {
    const deadline = Date.now() + timeout;
    while (!(await page.evaluate(predicate, arg))) {
        if (Date.now() > deadline) {
            throw new Error(`waited ${timeout} ms in vain for ${predicate}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}
