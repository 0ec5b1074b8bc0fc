// What the browser tests share: the web build served on a free loopback port, and headless
// Debian chromium driven by puppeteer-core on a phone's screen (915x412 CSS pixels in landscape,
// three device pixels each would be a real phone; the tests use 1 for speed unless asked).
import { spawn } from 'node:child_process';
import path from 'node:path';
import fs from 'node:fs';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const webDir = process.env.BELLWOOD_WEB_DIR || path.join(repo, 'build/web');
export const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
export const phone = { width: 915, height: 412 };

// Starts the page server; resolves to { url, stop }.
export function serve(dir = webDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'tools/serve-web.mjs'), dir], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving (http:\S+)/);
      if (m) resolve({ url: m[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error('the page server ended with ' + code)));
  });
}

// A browser with its own profile folder (so IndexedDB starts empty and stays for reloads).
export async function browser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bellwood-chromium-'));
  const b = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
           '--disable-dev-shm-usage', '--no-first-run', '--mute-audio'],
  });
  const close = b.close.bind(b);
  b.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return b;
}

// Opens the game on a phone-sized touch screen. `log` collects the console's lines.
export async function open(b, url, { query = '', size = phone, scale = 1 } = {}) {
  const page = await b.newPage();
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('pageerror: ' + e.message));
  await page.emulate({
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
    viewport: { width: size.width, height: size.height, deviceScaleFactor: scale,
                isMobile: true, hasTouch: true, isLandscape: size.width > size.height },
  });
  await page.goto(url + (query ? '?' + query : ''), { waitUntil: 'load' });
  return page;
}

// The trace the page has written so far (the same JSON lines the desktop build writes).
export async function trace(page) {
  return page.evaluate(() => (window.Module && window.Module.bellwoodTrace) || []);
}

// Waits until `test(trace)` holds, up to `seconds` of wall time; returns the trace.
export async function waitForTrace(page, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const t = await trace(page);
    if (test(t)) return t;
    const exit = await page.evaluate(() => window.Module && window.Module.bellwoodExit);
    if (exit !== undefined || Date.now() > end)
      throw new Error(`${what}: not seen ${exit !== undefined ? 'before the game ended (' + exit + ')' : 'in ' + seconds + ' s'};` +
                      ` the page said:\n${page.log.slice(-40).join('\n')}`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

// Waits for the run to end; returns its exit status.
export async function waitForExit(page, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const exit = await page.evaluate(() => window.Module && window.Module.bellwoodExit);
    if (exit !== undefined && exit !== null) return exit;
    if (Date.now() > end)
      throw new Error(`the run did not end in ${seconds} s; the page said:\n${page.log.slice(-40).join('\n')}`);
    await new Promise((r) => setTimeout(r, 500));
  }
}
