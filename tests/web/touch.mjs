// Playing the page by touch, as a player's fingers would: taps on controls found on screen, and
// the joystick held and steered along the way the navigation mesh gives.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();  // id -> {x, y}
  }
  async session() {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    return this.cdp;
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async send(type) {
    const cdp = await this.session();
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: this.points() });
  }
  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchMove');
  }
  async release(id) {
    this.down.delete(id);
    // touchEnd carries the fingers still down.
    await this.send('touchEnd');
  }
  async tap(id, x, y) {
    await this.press(id, x, y);
    await sleep(80);
    await this.release(id);
  }
}

// Where a control is (CSS pixels), or null while it is not on screen.
export const locate = (page, target, arg) =>
  page.evaluate((t, a) => Module.bellwoodLocate(t, a), target, arg);

// Taps the middle of a control once it is on screen; a full-screen ad in the way is closed
// first, with its close button, as a player would.
export async function tapControl(page, fingers, target, { arg, seconds = 30 } = {}) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const ad = await locate(page, 'ad-close');
    if (ad) {
      await fingers.tap(6, ad.x + ad.w / 2, ad.y + ad.h / 2);
      await sleep(300);
      continue;
    }
    const r = await locate(page, target, arg);
    if (r && r.w > 0 && r.h > 0) {
      await fingers.tap(5, r.x + r.w / 2, r.y + r.h / 2);
      return r;
    }
    if (Date.now() > end) throw new Error(`${target} did not come on screen in ${seconds} s`);
    await sleep(200);
  }
}

const dist = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// Walks `who` to within `near` metres of `to` with the joystick (finger 0), steering every
// tenth of a second towards the next corner of the way the navigation mesh gives, pushed the
// way that corner lies from the camera's point of view. Returns with the finger still down when
// `keepHolding`, so a button can be pressed at the same time.
export async function walk(page, fingers, who, to, { near = 0.8, stuckNear = 2, seconds = 40, keepHolding = false } = {}) {
  const end = Date.now() + seconds * 1000;
  let holding = false;
  let best = Infinity, bestAt = Date.now();
  try {
    for (;;) {
      // While a task holds the teacher the controls are hidden: the thumb waits off the stick.
      const stick = await locate(page, 'joystick');
      if (!stick) {
        // The game takes the stick away when the walker has reached what it walks to.
        if (best < stuckNear) return true;
        if (holding) await fingers.release(0);
        holding = false;
        if (Date.now() > end) throw new Error(`no joystick on screen for ${seconds} s`);
        await sleep(200);
        continue;
      }
      const cx = stick.x, cy = stick.y, radius = stick.w;  // centre and travel radius
      const way = await page.evaluate((a, b) => Module.bellwoodWalk(a, b), who, to);
      const cam = await page.evaluate(() => Module.bellwoodLocate('camera'));
      if (way.length >= 1 && cam) {
        const here = way[0].world, goal = way[way.length - 1].world;
        if (process.env.BELLWOOD_WALK_LOG) console.log('walk', here.map((v) => v.toFixed(2)).join(','), '->', goal.map((v) => v.toFixed(2)).join(','), way.length);
        const left = dist(here, goal);
        if (left <= near) return true;
        // Pressed against what stands at the goal (a desk under the bag): as close as it gets.
        if (left < best - 0.05) {
          best = left;
          bestAt = Date.now();
        } else if (Date.now() - bestAt > 1500 && left < stuckNear) {
          return true;
        }
        // The first corner a little way off (the way's start is where the walker stands).
        let next = way[way.length - 1].world;
        for (let i = 1; i < way.length; ++i)
          if (dist(here, way[i].world) > 0.3) { next = way[i].world; break; }
        let gx = next[0] - here[0], gz = next[2] - here[2];
        const len = Math.hypot(gx, gz) || 1;
        gx /= len;
        gz /= len;
        // camera ground forward = (cam.x, cam.y), right = (cam.w, cam.h) (CSS scaling undone)
        const r = await page.evaluate(() => window.devicePixelRatio || 1);
        const fx = cam.x * r, fz = cam.y * r, rx = cam.w * r, rz = cam.h * r;
        const up = gx * fx + gz * fz, side = gx * rx + gz * rz;
        const n = Math.hypot(up, side) || 1;
        const x = cx + (side / n) * radius * 0.9, y = cy - (up / n) * radius * 0.9;
        if (!holding) {
          await fingers.press(0, cx, cy);
          holding = true;
        }
        await fingers.move(0, x, y);
      }
      if (Date.now() > end) throw new Error(`did not reach ${to} in ${seconds} s`);
      await sleep(100);
    }
  } finally {
    if (holding && !keepHolding) await fingers.release(0);
  }
}
