// A link that carries readings: the largest report and a comparison of two of the largest come
// back byte for byte, and every fragment that is broken, cut, too large or of another version
// gets its own message, never an exception. NITSCOPE_TEST_REPORTS names the page's test reports.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { deflated } from '../../../viewer/deflate.mjs';
import { is_link_fragment, link_bounds, link_fragment, readings_of_fragment } from '../../../viewer/link.mjs';

const report = (name) => readFileSync(path.join(process.env.NITSCOPE_TEST_REPORTS, `${name}.txt`));
const bounds = link_bounds(256 * 1024);
const base64url = (bytes) => Buffer.from(bytes).toString('base64url');
const fragment_of = async (json) => {
    const data = base64url(await deflated(new TextEncoder().encode(JSON.stringify(json))));
    return `r1=${data}.${data.length}`;
};

test('a link carries readings byte for byte', async () => {
    const largest = report('largest');
    const other = Buffer.concat([Buffer.from(largest.toString('latin1').replaceAll('0.680, 0.319', '0.681, 0.318'), 'latin1'),
        Buffer.from('Failed get adapter: 0x80004005\r\nPress any key to continue . . .')]);
    const cases = [
        { what: 'the largest report', readings: [{ text: largest, lost: [] }] },
        { what: 'a comparison of two of the largest', readings: [{ text: largest, lost: ['Read as UTF-16LE.'] }, { text: other, lost: [] }] },
        { what: 'a failure line alone', readings: [{ text: Buffer.from('Failed to create DXGI factory: 0x887a0004\r\n'), lost: [] }] },
    ];
    for (const c of cases) {
        const fragment = await link_fragment(c.readings);
        assert.ok(is_link_fragment(fragment), c.what);
        assert.match(fragment, /^r1=[A-Za-z0-9_-]+\.\d+$/, `${c.what}: base64url, under its version, ending in a digit`);
        const back = await readings_of_fragment(fragment, bounds);
        assert.equal(back.error, undefined, `${c.what}: ${back.error}`);
        assert.equal(back.readings.length, c.readings.length, c.what);
        back.readings.forEach((r, i) => {
            assert.ok(Buffer.from(r.text).equals(c.readings[i].text), `${c.what}: reading ${i} comes back whole`);
            assert.deepEqual(r.lost, c.readings[i].lost, c.what);
        });
        console.log(`# ${c.what}: a fragment of ${fragment.length} characters`);
    }
});

test('a fragment that is not a whole link of this page is refused with what is wrong', async () => {
    const good = await link_fragment([{ text: report('hdr'), lost: [] }]);
    const data = good.slice(3, good.lastIndexOf('.'));
    const huge = await fragment_of({ readings: [{ text: 'x'.repeat(bounds.text + 1), lost: [] }] });
    const cases = [
        { what: 'another version', fragment: 'r2=AAAA.4', error: /^The link was made by another version of the page \(r2\)/ },
        { what: 'not base64url', fragment: `r1=${data.slice(0, 10)}+/=${data.slice(13)}.${data.length}`, error: /^The link holds characters that no link/ },
        { what: 'cut short', fragment: good.slice(0, good.length - 40), error: /^The link was cut short: its end is missing\./ },
        { what: 'one character short', fragment: `r1=${data.slice(0, -1)}.${data.length}`, error: new RegExp(`^The link was cut short: it holds ${data.length - 1} of its ${data.length} characters`) },
        { what: 'cut inside its count', fragment: `r1=${data.slice(0, -5)}.${data.length}`, error: new RegExp(`^The link was cut short: it holds ${data.length - 5} of its ${data.length} characters`) },
        { what: 'more characters than its count', fragment: `r1=${data}.${data.length - 1}`, error: new RegExp(`^The link's reading does not decode: it holds ${data.length} characters where it says ${data.length - 1}`) },
        { what: 'not deflated', fragment: `r1=${base64url(Buffer.from('hello, world'))}.16`, error: /^The link's reading does not inflate/ },
        { what: 'deflated, then changed', fragment: `r1=${data.slice(0, 20)}${data[20] === 'A' ? 'B' : 'A'}${data.slice(21)}.${data.length}`, error: /^The link's reading does not inflate/ },
        { what: 'longer than any link', fragment: `r1=${'A'.repeat(bounds.fragment)}.${bounds.fragment}`, error: /^The link is \d+ characters long, more than/ },
        { what: 'inflating past its bound', fragment: `r1=${base64url(await deflated(new Uint8Array(8 * 1024 * 1024)))}`, error: null },
        { what: 'three readings', fragment: await fragment_of({ readings: [1, 2, 3].map(() => ({ text: 'Adapter 0:', lost: [] })) }), error: /^The link holds 3 readings, more than the 2/ },
        { what: 'a reading larger than any report', fragment: huge, error: /^The link holds a reading of more than/ },
        { what: 'not the page\'s JSON', fragment: await fragment_of({ text: 'Adapter 0:' }), error: /^The link's reading is not one that the page writes/ },
        { what: 'no readings', fragment: await fragment_of({ readings: [] }), error: /^The link's reading is not one that the page writes/ },
        { what: 'notes that are not strings', fragment: await fragment_of({ readings: [{ text: 'Adapter 0:', lost: [1] }] }), error: /^The link's reading is not one that the page writes/ },
        { what: 'notes that are no list', fragment: await fragment_of({ readings: [{ text: 'Adapter 0:', lost: 'x' }] }), error: /^The link's reading is not one that the page writes/ },
    ];
    // A bomb: zeros that inflate past the bound, with its count, so that only inflating can stop it.
    const bomb = cases.find((c) => c.what === 'inflating past its bound');
    bomb.fragment = `${bomb.fragment}.${bomb.fragment.length - 3}`;
    bomb.error = /^The link's reading inflates to more than 2 reports/;
    for (const c of cases) {
        const result = await readings_of_fragment(c.fragment, bounds);
        assert.equal(result.readings, undefined, c.what);
        assert.match(result.error, c.error, c.what);
    }
    assert.equal(is_link_fragment('top'), false, 'a fragment of some other use is left alone');
    assert.equal(is_link_fragment('r12=x'), true);
});
