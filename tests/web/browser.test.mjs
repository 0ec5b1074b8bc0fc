// The browser build in a real browser: headless chromium on a phone-sized touch screen plays
// the page that ./run --web serves, and the game's trace (the same JSON lines as the desktop
// build's) says what happened.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './page.mjs';
import { Fingers, locate, tapControl, walk } from './touch.mjs';

let server;
before(async () => {
  assert.ok(fs.existsSync(path.join(web.webDir, 'bellwood.wasm')),
            `no browser build in ${web.webDir} (cmake --preset web && cmake --build --preset web)`);
  server = await web.serve();
});
after(() => server && server.stop());

const scene = (t, name) => t.find((e) => e.ev === 'scene' && e.name === name);
const levelZero = JSON.stringify({ steps: [
  { at: 10.5, tap: 'MainMenuHandler.Play_btn' },
  { at: 15.0, tap: 'ModeSelectionHandler.SelectMode', arg: 0 },
  { at: 19.6, tap: 'TeacherSelectionHandler.Selected' },
  { at: 24.1, tap: 'LevelSelectionHandler.Selected' },
  { at: 32.0, tap: 'UIManager.ControlsActive' },
  { at: 32.5, walk_to: '/Levels/Level0/Tasks/Bag' },
  { at: 38.0, tap: 'UIManager.InteractBtn' },
  { at: 39.0, walk_to: '/Levels/Level0/Finish' },
] });
const completePanel = (t) => t.find((e) => e.ev === 'active' && e.object === '/Canvas/CompletePanel' && e.value === true);

test('the page boots to the main menu at 10 s of game time, the boot banner shown on the way', async () => {
  const b = await web.browser();
  try {
    const page = await web.open(b, server.url, { query: 'trace=console' });
    const t = await web.waitForTrace(page, (t) => scene(t, 'MainMenu'), 90, 'the main menu');
    assert.equal(t[0].ev, 'scene');
    assert.equal(t[0].name, 'Boot');
    const menu = scene(t, 'MainMenu');
    assert.ok(Math.abs(menu.t - 10) < 0.2, `the main menu opened at ${menu.t} s`);
    const banner = t.find((e) => e.ev === 'ad' && e.format === 'banner' && e.op === 'show');
    assert.ok(banner && banner.t < menu.t, 'a banner was shown during the boot');
    assert.deepEqual(t.filter((e) => e.ev === 'error'), []);
    // The canvas is drawn at the page's size in device pixels.
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [web.phone.width, web.phone.height]);
  } finally {
    await b.close();
  }
});

test('a portrait phone is asked to turn sideways', async () => {
  const b = await web.browser();
  try {
    const page = await web.open(b, server.url, { size: { width: 412, height: 915 } });
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    assert.equal(shown, 'flex');
    await page.setViewport({ width: 915, height: 412, isMobile: true, hasTouch: true, isLandscape: true });
    const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    assert.equal(hidden, 'none');
  } finally {
    await b.close();
  }
});

test('level 0 played to its complete panel by touch alone', { timeout: 5 * 60 * 1000 }, async () => {
  const b = await web.browser();
  try {
    const page = await web.open(b, server.url, { query: 'trace=console' });
    const fingers = new Fingers(page);
    // A moment after a screen has opened, as a player would look before touching it.
    const after = async (name, seconds) => {
      await web.waitForTrace(page, (t) => scene(t, name), 60, name);
      await new Promise((r) => setTimeout(r, seconds * 1000));
    };
    await after('MainMenu', 0.5);
    await tapControl(page, fingers, 'MainMenuHandler.Play_btn');
    await after('ModeSelection', 0.5);
    await tapControl(page, fingers, 'ModeSelectionHandler.SelectMode', { arg: 0 });
    await after('TeacherSelection', 0.5);
    await tapControl(page, fingers, 'TeacherSelectionHandler.Selected');
    await after('LevelSelection', 0.5);
    await tapControl(page, fingers, 'LevelSelectionHandler.Selected');
    await after('Gameplay', 1);
    await tapControl(page, fingers, 'UIManager.ControlsActive', { seconds: 40 });
    // The page hidden mid-level (another tab, the phone's home screen): the pause panel is
    // there when it comes back, and its resume button plays on.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await web.waitForTrace(page, (t) => t.some((e) => e.ev === 'active' && /PausePanel$/.test(e.object) && e.value === true), 10, 'the pause panel');
    await tapControl(page, fingers, 'UIManager.Resume_btn', { seconds: 5 });
    await web.waitForTrace(page, (t) => t.some((e) => e.ev === 'active' && /PausePanel$/.test(e.object) && e.value === false), 10, 'the pause panel closed');
    // To the bag, and its button pressed while the joystick is still held: two fingers at once.
    await walk(page, fingers, '/Player', '/Levels/Level0/Tasks/Bag', { keepHolding: true });
    await tapControl(page, fingers, 'UIManager.InteractBtn', { seconds: 5 });
    await fingers.release(0);
    await web.waitForTrace(page, (t) => t.some((e) => e.ev === 'active' && e.object === '/Levels/Level0/Finish' && e.value === true), 10, 'the bag picked up');
    // Out through the front door: walked to, opened with the button, walked through.
    let t = [];
    for (let tries = 0; tries < 4 && !completePanel(t); ++tries) {
      await walk(page, fingers, '/Player', '/Levels/Level0/Finish', { near: 0.3, stuckNear: 1.5 });
      if (await locate(page, 'UIManager.InteractBtn')) await tapControl(page, fingers, 'UIManager.InteractBtn', { seconds: 2 });
      await new Promise((r) => setTimeout(r, 1500));
      t = await web.trace(page);
    }
    t = await web.waitForTrace(page, completePanel, 30, 'the complete panel');
    // No scripted input took part: the trace has no scenario steps.
    assert.ok(!t.some((e) => e.ev === 'step'));
  } finally {
    await b.close();
  }
});

test('progress kept across a reload: level 0 won, then the page reloaded finds its coins and level', async () => {
  const b = await web.browser();
  try {
    const query = 'trace=console&script=' + encodeURIComponent('data:application/json,' + levelZero);
    const page = await web.open(b, server.url, { query });
    const t = await web.waitForTrace(page, completePanel, 180, 'level 0 complete');
    // What the level saved, as the trace tells it.
    const saved = t.filter((e) => e.ev === 'prefs' && e.key === 'GameData').map((e) => JSON.parse(e.value));
    const last = saved[saved.length - 1];
    assert.ok(last && last.TotalCoins > 0 && last.LevelsCompleted >= 1, JSON.stringify(last));
    // Every durable save is copied to IndexedDB; wait for the copy after the last one.
    await page.waitForFunction((n) => (Module.bellwoodSaves || 0) >= n, { timeout: 10000 }, 1);
    await new Promise((r) => setTimeout(r, 500));

    await page.goto(server.url + '?trace=console&seconds=13', { waitUntil: 'load' });
    page.log.length = 0;
    assert.equal(await web.waitForExit(page, 90), 0);
    const again = await web.trace(page);
    assert.ok(!again.some((e) => e.ev === 'log' && e.text === 'No GameData Found'), 'the save was found');
    const coins = again.filter((e) => e.ev === 'text' && /Coin/i.test(e.object || '')).map((e) => e.value ?? e.text);
    assert.ok(coins.some((c) => String(c) === String(last.TotalCoins)),
              `the menu shows ${last.TotalCoins} coins; it showed ${JSON.stringify(coins)}`);
    // The run's own save at its end writes the same progress back.
    const resaved = again.filter((e) => e.ev === 'prefs' && e.key === 'GameData').map((e) => JSON.parse(e.value));
    assert.ok(resaved.length > 0);
    assert.equal(resaved[resaved.length - 1].TotalCoins, last.TotalCoins);
    assert.equal(resaved[resaved.length - 1].LevelsCompleted, last.LevelsCompleted);
  } finally {
    await b.close();
  }
});

test('the main menu looks the same as in the desktop window of the same size', async (t) => {
  const desktop = process.env.BELLWOOD_DESKTOP || path.join(web.repo, 'build/debug/bellwood');
  if (!fs.existsSync(desktop) || !process.env.DISPLAY) {
    t.skip('needs the desktop build and a display (./test runs this under Xvfb)');
    return;
  }
  const size = { width: 912, height: 513 };  // --size 912 opens a 912x513 window
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bellwood-shot-'));
  try {
    const shot = path.join(dir, 'desktop.png');
    const run = spawnSync(desktop, ['--size', String(size.width), '--seconds', '11.2',
                                    '--data-dir', path.join(dir, 'data'), '--screenshot', `11:${shot}`],
                          { encoding: 'utf8', timeout: 120000 });
    assert.equal(run.status, 0, run.stderr);
    const b = await web.browser();
    try {
      const page = await web.open(b, server.url, { query: 'trace=console', size });
      // The desktop picture is taken at 11 s: a second after the menu opened, here too.
      await web.waitForTrace(page, (tr) => scene(tr, 'MainMenu'), 90, 'the main menu');
      await new Promise((r) => setTimeout(r, 1000));
      const webShot = await page.screenshot({ encoding: 'base64' });
      const desktopShot = fs.readFileSync(shot).toString('base64');
      // Both pictures compared in the page: the share of pixels that differ clearly.
      const diff = await page.evaluate(async (a, c) => {
        const load = (src) => new Promise((ok, no) => {
          const i = new Image();
          i.onload = () => ok(i);
          i.onerror = no;
          i.src = 'data:image/png;base64,' + src;
        });
        const [x, y] = await Promise.all([load(a), load(c)]);
        if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
        const pixels = (img) => {
          const cv = document.createElement('canvas');
          cv.width = img.width;
          cv.height = img.height;
          const g = cv.getContext('2d');
          g.drawImage(img, 0, 0);
          return g.getImageData(0, 0, img.width, img.height).data;
        };
        const p = pixels(x), q = pixels(y);
        // A blank picture would match anything blank: the menu has its many colours.
        const colours = new Set();
        for (let i = 0; i < p.length; i += 4 * 97) colours.add((p[i] << 16) | (p[i + 1] << 8) | p[i + 2]);
        let off = 0;
        for (let i = 0; i < p.length; i += 4) {
          const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
          if (d > 40) ++off;
        }
        return { off: off / (p.length / 4), colours: colours.size };
      }, webShot, desktopShot);
      assert.equal(diff.size, undefined, `sizes differ: ${diff.size}`);
      assert.ok(diff.colours > 50, `the page's picture has only ${diff.colours} colours`);
      t.diagnostic(`${(diff.off * 100).toFixed(2)} % of the pixels differ clearly`);
      assert.ok(diff.off < 0.02, `${(diff.off * 100).toFixed(2)} % of the pixels differ`);
    } finally {
      await b.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
