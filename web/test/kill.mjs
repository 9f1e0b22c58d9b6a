// The browser kill test: crashes the game's page through the DevTools protocol at random moments while it buys
// through the dialogs (tests/store/purchases.script, from a store with plenty of coins), then reads the store back
// out of IndexedDB and checks that it passes SQLite's integrity check and holds whole purchases only.
// `node kill.mjs [KILLS] [SEED]` (scripts/web.sh --kill runs it); the browser test runs a shorter version.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as g from './game.mjs';
import { startServer } from './serve.mjs';

const SCRIPT = path.join(g.repo, 'tests/store/purchases.script');
const FULL_RUN_CHANGES = 9;  // the streak, the gift, the reward and six purchases (tests/store/KillTest.cpp)
const PARAMS = { lang: 'en', clock: '2026-03-05T10:00:00', fast: '16' };
// Drawn at one pixel a point: the crashes are about the store, and a smaller canvas plays the script faster. A
// screen of the design's own shape, as the script's taps are the design's points (on a taller one the world map
// scrolls into the margins, and its icons lie elsewhere).
const PHONE = { viewport: { width: 480, height: 800 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

function seededRandom(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function startingStore() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-web-seed-'));
  try {
    execFileSync('/usr/bin/python3', [path.join(g.here, 'store_check.py'), 'seed', dir]);
    return { 'settings.db': fs.readFileSync(path.join(dir, 'settings.db')) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Any page of the game's origin that does not start the game: there the store can be read and written.
async function withProbe(context, url, f) {
  // Just after a crash the browser may refuse a new tab for a moment.
  let probe = null;
  for (let attempt = 0; probe === null; ++attempt) {
    try {
      probe = await context.newPage();
    } catch (e) {
      if (attempt >= 20 || !/Failed to open a new tab/.test(String(e))) throw e;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  try {
    await probe.goto(url + 'manifest.webmanifest');
    return await f(probe);
  } finally {
    await probe.close();
  }
}

// One run from the starting store; crashed after `crashAfterMs` (never when null). Returns the store's check.
async function run(context, url, seedFiles, crashAfterMs) {
  await withProbe(context, url, (probe) => g.writeStore(probe, seedFiles));
  const page = await context.newPage();
  let crashed = false;
  let timer = null;
  if (crashAfterMs !== null) {
    const cdp = await context.newCDPSession(page);
    timer = setTimeout(() => {
      crashed = true;
      cdp.send('Page.crash').catch(() => {});
    }, crashAfterMs);
  }
  try {
    await g.openGame(context, url, PARAMS, { page });
    await g.playScript(page, SCRIPT, { stopped: () => crashed });
    if (!crashed) await page.waitForFunction(() => !window.kelvoSaving());
  } catch (e) {
    if (!crashed) throw e;  // a crashed page rejects whatever waited on it
  }
  clearTimeout(timer);
  if (crashed) await new Promise((resolve) => setTimeout(resolve, 50));
  await page.close().catch(() => {});
  const check = await withProbe(context, url, (probe) => g.readStore(probe));
  return { crashed, ...g.checkStore(check, 'check') };
}

export async function killTest({ kills = 100, seed = 1, workers = 4, log = console.log } = {}) {
  const server = await startServer(g.pageDir);
  const browser = await g.launchBrowser();
  const seedFiles = startingStore();
  const random = seededRandom(seed);
  const faults = [];
  const wholeAt = {};
  try {
    // A whole run first: it makes every change, and its length bounds the crash moments.
    const context = await browser.newContext(PHONE);
    const started = Date.now();
    const full = await run(context, server.url, seedFiles, null);
    const fullMs = Date.now() - started;
    await context.close();
    if (full.verdict !== 'ok' || full.whole !== FULL_RUN_CHANGES) {
      faults.push(`the whole run did not make its ${FULL_RUN_CHANGES} changes: ${JSON.stringify(full)}`);
      return { kills: 0, faults, wholeAt, fullMs };
    }
    const moments = Array.from({ length: kills }, () => Math.floor(random() * fullMs));
    let next = 0;
    let done = 0;
    let lost = 0;
    // Each crash in a browser context of its own (its own IndexedDB), seeded afresh.
    const worker = async () => {
      while (next < moments.length) {
        const at = moments[next++];
        let r = null;
        // Now and then the browser drops the crashed page's context with it: that crash shows nothing, so the
        // same moment is tried again in a new context (counted).
        for (let attempt = 0; r === null; ++attempt) {
          const ctx = await browser.newContext(PHONE);
          let timer = null;
          const limit = new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error('run closed: no answer in 20 s')), 20000);
          });
          try {
            r = await Promise.race([run(ctx, server.url, seedFiles, at), limit]);
          } catch (e) {
            if (attempt >= 10 || !/closed|Failed to open/.test(String(e))) throw e;
            ++lost;
            r = null;
          } finally {
            clearTimeout(timer);
            await ctx.close().catch(() => {});
          }
        }
        ++done;
        if (r.verdict !== 'ok' || r.whole < 0) {
          faults.push(`crash at ${at} ms: ${r.verdict}, ${r.whole < 0 ? 'NOT made of whole changes' : 'whole'}: ` +
            JSON.stringify(r.values));
        } else {
          wholeAt[r.whole] = (wholeAt[r.whole] || 0) + 1;
        }
      }
    };
    await Promise.all(Array.from({ length: Math.min(workers, kills) }, worker));
    log(`kill test: ${done} crashes over a ${fullMs} ms run; integrity_check ok and whole purchases after ` +
      `${done - faults.length}; torn changes: ${faults.length}` + (lost ? ` (${lost} lost with their context, tried again)` : ''));
    log('  whole changes at the crash (of 9): ' +
      Object.entries(wholeAt).map(([k, v]) => `${k}:${v}`).join(' '));
    return { kills: done, faults, wholeAt, fullMs };
  } finally {
    await browser.close();
    await server.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const kills = Number(process.argv[2] || 100);
  const seed = Number(process.argv[3] || Date.now() % 100000);
  if (!Number.isInteger(kills) || kills < 1) {
    console.error('usage: node kill.mjs [KILLS] [SEED]');
    process.exit(2);
  }
  console.log(`kill test: ${kills} crashes, seed ${seed}`);
  const result = await killTest({ kills, seed });
  for (const f of result.faults) console.log('  ' + f);
  process.exit(result.faults.length === 0 && result.kills === kills ? 0 : 1);
}
