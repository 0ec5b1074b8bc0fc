// Figures of the browser build, measured in headless chromium: node bench/web.mjs OUT.json
//   web_wasm_gzip, web_data_gzip   bytes of bellwood.wasm and bellwood.data, gzip -9
//   web_first_frame                seconds from the page's start to the game's first frame
//                                  (median of 5 fresh loads)
//   web_frame, web_frame_p95       seconds of game work per frame (median, 95th percentile) in
//                                  level 0 on a 412x915 phone held sideways
//   web_frame_interval             seconds between the page's frames there (10 s / frames)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as web from '../tests/web/page.mjs';

const out = process.argv[2] || 'web-figures.json';
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(web.webDir, f)), { level: 9 }).length;
const figures = { web_wasm_gzip: gz('bellwood.wasm'), web_data_gzip: gz('bellwood.data') };
const server = await web.serve();
try {
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    const b = await web.browser();
    try {
      const page = await web.open(b, server.url);
      await page.waitForFunction(() => window.Module && Module.bellwoodFirstFrameAt, { timeout: 60000 });
      starts.push(await page.evaluate(() => Module.bellwoodFirstFrameAt / 1000));
    } finally {
      await b.close();
    }
  }
  starts.sort((a, b) => a - b);
  figures.web_first_frame = starts[2];

  // Level 0 reached through the menus, then 10 s of its frames.
  const steps = { steps: [
    { at: 10.5, tap: 'MainMenuHandler.Play_btn' },
    { at: 15.0, tap: 'ModeSelectionHandler.SelectMode', arg: 0 },
    { at: 19.6, tap: 'TeacherSelectionHandler.Selected' },
    { at: 24.1, tap: 'LevelSelectionHandler.Selected' },
    { at: 32.0, tap: 'UIManager.ControlsActive' },
    { at: 32.5, walk_to: '/Levels/Level0/Tasks/Bag' },
  ] };
  const b = await web.browser();
  try {
    const query = 'trace=console&script=' + encodeURIComponent('data:application/json,' + JSON.stringify(steps));
    const page = await web.open(b, server.url, { query, size: { width: 915, height: 412 } });
    await web.waitForTrace(page, (t) => t.length && t[t.length - 1].t >= 33, 120, 'level 0');
    await page.evaluate(() => { Module.bellwoodFrameMs.length = 0; });
    await new Promise((r) => setTimeout(r, 10000));
    const ms = (await page.evaluate(() => Module.bellwoodFrameMs.slice())).sort((x, y) => x - y);
    figures.web_frame = ms[ms.length >> 1] / 1000;
    figures.web_frame_p95 = ms[Math.floor(ms.length * 0.95)] / 1000;
    // The whole frame as the player sees it (drawing on the browser's software GL included).
    figures.web_frame_interval = 10 / ms.length;
  } finally {
    await b.close();
  }
} finally {
  server.stop();
}
fs.writeFileSync(out, JSON.stringify(figures));
console.log(JSON.stringify(figures));
