// The built-in player plays the whole day on the page, in headless chromium on a phone-sized
// screen: every level completed and each one's line printed, as on the desktop. Apart from the
// other browser tests so that it can run beside them (it takes the day's game time, ~8 min).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as web from './page.mjs';

let server;
before(async () => {
  assert.ok(fs.existsSync(path.join(web.webDir, 'bellwood.wasm')), `no browser build in ${web.webDir}`);
  server = await web.serve();
});
after(() => server && server.stop());

test('the built-in player completes the whole day on the page', { timeout: 30 * 60 * 1000 }, async () => {
  const b = await web.browser();
  try {
    const page = await web.open(b, server.url, { query: 'autoplay' });
    const status = await web.waitForExit(page, 25 * 60);
    const lines = page.log.filter((l) => /levels completed$/.test(l));
    assert.deepEqual(lines, ['15/15 levels completed'], page.log.slice(-30).join('\n'));
    assert.equal(status, 0);
    assert.equal(page.log.filter((l) => /^level \d+: /.test(l)).length, 15);
  } finally {
    await b.close();
  }
});
