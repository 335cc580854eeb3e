// Debian's own Chromium and Firefox ESR, as the page's tests and benchmark start them through
// puppeteer-core; no browser is downloaded.

import { existsSync, realpathSync } from 'node:fs';

export const browsers = {
    chromium: {
        executable: '/usr/bin/chromium',
        // As root, without a sandbox; and none of Chromium's own background requests, which
        // this machine's closed network would refuse.
        launch: () => ({
            executablePath: '/usr/bin/chromium', headless: true,
            args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--disable-features=MediaRouter'],
        }),
    },
    firefox: {
        executable: '/usr/bin/firefox-esr',
        launch: (dark = false) => ({
            browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
            extraPrefsFirefox: {
                'network.captive-portal-service.enabled': false, 'app.update.enabled': false,
                'datareporting.policy.dataSubmissionEnabled': false, 'browser.safebrowsing.downloads.enabled': false,
                // Firefox's WebDriver BiDi cannot emulate the colour scheme: a dark run asks for it.
                ...(dark ? { 'layout.css.prefers-color-scheme.content-override': 0 } : {}),
            },
        }),
    },
};

// Why the browser cannot run here (Ubuntu's are snaps, which a container cannot start), or null.
export function unusable(kind) {
    if (!existsSync(kind.executable)) {
        return `${kind.executable} is not here`;
    }
    if (realpathSync(kind.executable).startsWith('/snap/')) {
        return `${kind.executable} is a snap, which cannot run in a container`;
    }
    return null;
}
