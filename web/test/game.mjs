// What the browser tests share: Debian's chromium found on PATH and started headless, the game's page opened on a
// phone's viewport, and the player's touches and the game's answers (its dump, its settings) in scene points.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const pageDir = process.env.KELVO_WEB_PAGE || path.join(repo, 'build/web/page');
export const SCENE = { width: 480, height: 800 };
export const PHONES = {
  '390x844': { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  '360x800': { viewport: { width: 360, height: 800 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

function findChromium() {
  if (process.env.KELVO_CHROMIUM) return process.env.KELVO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium on PATH (scripts/web.sh installs Debian\'s chromium)');
}

export async function launchBrowser() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    // As on a phone: sound starts only after the player's first touch.
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), args, chromiumSandbox: false });
}

// A page of the game: `params` go into the address (lang, clock, fast); resolves once the first frame is drawn.
export async function openGame(context, url, params = {}, { page = null } = {}) {
  const p = page || await context.newPage();
  p.kelvoErrors = [];
  p.on('pageerror', (e) => p.kelvoErrors.push(e.message));
  const query = new URLSearchParams(params).toString();
  await p.goto(url + (query ? '?' + query : ''));
  await p.waitForFunction(() => window.kelvoTimes && window.kelvoTimes.firstFrame !== null, null, { timeout: 30000 });
  return p;
}

export const dump = (page) => page.evaluate(() => window.kelvoDump());
export const get = (page, key) => page.evaluate((k) => window.kelvoGet(k), key);
export const clock = (page) => page.evaluate(() => window.kelvoClock());

// Waits until `seconds` of game time have run.
export async function waitGame(page, seconds) {
  const start = (await clock(page)).t;
  await page.waitForFunction((until) => window.kelvoClock().t >= until, start + seconds - 1e-6,
    { timeout: 60000, polling: 'raf' });
}

// Waits until the game has run at least `n` more frames.
export async function waitFrames(page, n = 1) {
  const start = (await clock(page)).frame;
  await page.waitForFunction((until) => window.kelvoClock().frame >= until, start + n,
    { timeout: 30000, polling: 'raf' });
}

// Scene points (origin bottom left) to the page's CSS pixels: the canvas fills the page and the scene is fitted
// into it as the engine fits it (one scale, the largest that shows the whole design, centred).
export async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const scale = Math.min(r.width / SCENE.width, r.height / SCENE.height);
  const ox = (r.width - SCENE.width * scale) / 2;
  const oy = (r.height - SCENE.height * scale) / 2;
  return { x: r.left + ox + x * scale, y: r.top + r.height - (oy + y * scale) };
}

async function touch(page, type, points) {
  const cdp = page.kelvoCdp || (page.kelvoCdp = await page.context().newCDPSession(page));
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 })),
  });
}

// A finger's tap as the script runner's `tap`: down, one frame, up, one frame.
export async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  await touch(page, 'touchStart', [p]);
  await waitFrames(page, 1);
  await touch(page, 'touchEnd', []);
  await waitFrames(page, 1);
}

// A finger dragged from one scene point to another in a few moves.
export async function drag(page, from, to, steps = 4) {
  const a = await toPage(page, from.x, from.y);
  const b = await toPage(page, to.x, to.y);
  await touch(page, 'touchStart', [a]);
  await waitFrames(page, 1);
  for (let i = 1; i <= steps; ++i) {
    await touch(page, 'touchMove', [{ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps }]);
    await waitFrames(page, 1);
  }
  await touch(page, 'touchEnd', []);
  await waitFrames(page, 1);
}

// Every node of a dump, depth first.
export function* nodes(node) {
  if (!node) return;
  yield node;
  for (const child of node.children || []) yield* nodes(child);
}
export const findClass = (d, name) => [...nodes(d.scene)].find((n) => n.class === name);

// Taps a level's icon on the world map where it lies now (the map scrolls; on a screen of another shape than the
// design it scrolls into the margins too), from the icon's box in the dump.
export async function tapLevelIcon(page, level) {
  const map = [...nodes((await dump(page)).scene)].find((n) => n.map);
  if (!map) throw new Error('no world map to tap a level icon on');
  const icon = [...nodes(map)].find((n) => n.class === 'MenuItemImage' && n.tag === level);
  if (!icon) throw new Error(`no icon of level ${level} on the map`);
  const [x, y, w, h] = icon.bbox;
  await tap(page, x + w / 2, y + h / 2);
}
export const board = (d) => [...nodes(d.scene)].find((n) => n.board)?.board;
// The board's state alone, asked of the page without a dump of the whole scene (cheap enough to ask while frames
// are counted); undefined when no level runs.
export const boardNow = (page) => page.evaluate(() => window.kelvoFields('board')?.board);

// Plays a script file's `tap` and `wait` lines as the player would (tests/store/purchases.script).
export async function playScript(page, file, { stopped = () => false } = {}) {
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (stopped() || words.length === 0) continue;
    if (words[0] === 'wait') await waitGame(page, Number(words[1]));
    else if (words[0] === 'tap') await tap(page, Number(words[1]), Number(words[2]));
    else if (words[0] === 'quit') return;
    else throw new Error(`the browser cannot play "${raw}"`);
  }
}

// The data folder as IndexedDB holds it, read from any page of the game's origin without starting the game.
export async function readStore(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('kelvo', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readonly');
      const keys = tx.objectStore('files').getAllKeys();
      const values = tx.objectStore('files').getAll();
      tx.oncomplete = () => {
        const out = {};
        keys.result.forEach((k, i) => { out[k] = Array.from(new Uint8Array(values.result[i])); });
        open.result.close();
        resolve(out);
      };
    };
  }));
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v)]));
}

// Replaces what IndexedDB holds with `files` (name → bytes).
export async function writeStore(page, files) {
  const plain = Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Array.from(v)]));
  await page.evaluate((f) => new Promise((resolve, reject) => {
    const open = indexedDB.open('kelvo', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      const store = tx.objectStore('files');
      store.clear();
      for (const [k, v] of Object.entries(f)) store.put(new Uint8Array(v), k);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), plain);
}

// The store checker (store_check.py): SQLite's integrity check and the values, on a copy of the files.
export function checkStore(files, command, extra = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-web-store-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    const out = execFileSync('/usr/bin/python3', [path.join(here, 'store_check.py'), command, dir, ...extra],
      { encoding: 'utf8' });
    return JSON.parse(out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
