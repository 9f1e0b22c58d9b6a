// The game's page in Debian's chromium on two phone viewports with touch: the walk title → map → level 1 → a swap
// → a purchase → reload with the progress kept, the page loaded again with the server gone (the service worker's
// copy), drawing at the device pixel ratio, a lost drawing context recovered (WebGL's and the 2D canvas's), the
// canvas redrawn piece by piece showing what a whole redraw shows, sound started by the first touch,
// the Chinese walk's label texts inside the shipped glyphs, and the crash test.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import * as g from './game.mjs';
import { killTest } from './kill.mjs';
import { startServer } from './serve.mjs';

const CLOCK = '2026-03-05T10:00:00';
const KILLS = Number(process.env.KELVO_WEB_KILLS || 20);

let browser;
before(async () => { browser = await g.launchBrowser(); });
after(async () => { await browser?.close(); });

// The first valid swap on the board, as two neighbouring cells, or null.
function findSwap(b) {
  const colour = (gid) => (gid >= 29 && gid <= 52 ? (gid - 29) % 6 : -1);
  const w = b.candies.length;
  const h = b.candies[0].length;
  const at = (c, x, y) => (x >= 0 && y >= 0 && x < w && y < h ? colour(c[x][y]) : -1);
  const lines = (c, x, y) => {
    const k = at(c, x, y);
    if (k < 0) return false;
    let across = 1;
    for (let i = x - 1; at(c, i, y) === k; --i) ++across;
    for (let i = x + 1; at(c, i, y) === k; ++i) ++across;
    let down = 1;
    for (let j = y - 1; at(c, x, j) === k; --j) ++down;
    for (let j = y + 1; at(c, x, j) === k; ++j) ++down;
    return across >= 3 || down >= 3;
  };
  for (let x = 0; x < w; ++x) {
    for (let y = 0; y < h; ++y) {
      for (const [dx, dy] of [[1, 0], [0, 1]]) {
        const x2 = x + dx;
        const y2 = y + dy;
        if (x2 >= w || y2 >= h || !b.cells[x][y] || !b.cells[x2][y2]) continue;
        if (at(b.candies, x, y) < 0 || at(b.candies, x2, y2) < 0) continue;
        const c = b.candies.map((col) => col.slice());
        [c[x][y], c[x2][y2]] = [c[x2][y2], c[x][y]];
        if (lines(c, x, y) || lines(c, x2, y2)) return [{ x, y }, { x: x2, y: y2 }];
      }
    }
  }
  return null;
}
// The level's board once it is at rest (up to 20 s of game time), or the last one seen.
async function restingBoard(page) {
  let b = null;
  for (let i = 0; i < 40 && (!b || b.busy); ++i) {
    await g.waitGame(page, 0.5);
    b = g.board(await g.dump(page));
  }
  return b;
}
// Where the board's cells are drawn, from the candies' own sprites: the first playable column's centre is the
// leftmost candy's, the first playable row's the topmost (row 0 is at the top), one cell is 50 points.
function cellPlacer(d, b) {
  const candies = [...g.nodes(d.scene)].filter((n) => n.texture && /candy/.test(n.texture) && n.visible &&
    n.bbox[2] >= 40 && n.bbox[2] <= 60);
  const left = Math.min(...candies.map((n) => n.bbox[0] + n.bbox[2] / 2));
  const top = Math.max(...candies.map((n) => n.bbox[1] + n.bbox[3] / 2));
  const x0 = b.cells.findIndex((col) => col.some(Boolean));
  const y0 = Math.min(...b.cells.map((col) => col.indexOf(1)).filter((i) => i >= 0));
  return ({ x, y }) => ({ x: left + 50 * (x - x0), y: top - 50 * (y - y0) });
}

for (const [name, phone] of Object.entries(g.PHONES)) {
  describe(`the game on a ${name} phone`, () => {
    let server;
    let context;
    before(async () => {
      server = await startServer(g.pageDir);
      context = await browser.newContext(phone);
    });
    after(async () => {
      await context?.close();
      await server?.close();
    });

    test('title, map, level 1, a swap, a purchase, and the progress kept over a reload', async () => {
      const page = await g.openGame(context, server.url, { lang: 'en', clock: CLOCK, fast: '4' });
      // Drawn sharp: the canvas fills the page, its backing store its CSS size times the device pixel ratio.
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: devicePixelRatio };
      });
      assert.equal(canvas.w, Math.round(canvas.cssW * canvas.dpr));
      assert.equal(canvas.h, Math.round(canvas.cssH * canvas.dpr));
      assert.deepEqual([canvas.cssW, canvas.cssH], [phone.viewport.width, phone.viewport.height]);
      // Headless chromium here composites in software: the page chose the 2D canvas by itself, and draws it on
      // threads of its own (the page is cross-origin isolated; the threads join once they run).
      assert.equal(await page.evaluate(() => window.kelvoDrawing), '2d');
      assert.ok(await page.evaluate(() => window.crossOriginIsolated), 'served cross-origin isolated');
      await page.waitForFunction(() => window.kelvoDrawingThreads() > 0, null, { timeout: 10000 });

      assert.ok(g.findClass(await g.dump(page), 'FengMianLayer'), 'the title first');
      // The first launch of the day: the daily reward pays and closes by itself.
      await g.waitGame(page, 2.5);
      // Sound: held (as a phone's browser holds it) until a touch, playing after it.
      await page.evaluate(() => Module.SDL2.audioContext.suspend());
      await g.tap(page, 240, 60);
      await g.waitGame(page, 0.5);
      const map = await g.dump(page);
      assert.ok([...g.nodes(map.scene)].some((n) => n.map), 'the world map after the title');
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
      assert.ok(map.audio.music, 'music asked for');

      // Level 1 from its icon, then its start dialog.
      await g.tapLevelIcon(page, 1);
      await g.waitGame(page, 0.5);
      await g.tap(page, 240, 210);
      const b = await restingBoard(page);
      assert.ok(b && b.level === 1 && !b.busy, 'level 1 at rest');
      const swap = findSwap(b);
      assert.ok(swap, 'a valid swap on the board');
      const cellCentre = cellPlacer(await g.dump(page), b);
      await g.drag(page, cellCentre(swap[0]), cellCentre(swap[1]));
      const played = await restingBoard(page);
      assert.equal(played.moves, b.moves - 1, 'the swap took a move');
      assert.ok(played.score > b.score, 'and scored');

      // Back to the map through the level's menu (the failed dialog takes a life), then a lives refill.
      await g.tap(page, 30, 100);
      await g.waitGame(page, 0.4);
      await g.tap(page, 60, 211);
      await g.waitGame(page, 0.5);
      await g.tap(page, 240, 210);
      await g.waitGame(page, 1);
      await g.tap(page, 430, 580);
      await g.waitGame(page, 1);
      const coins = await g.get(page, 'actorCoinNum');
      await g.tap(page, 450, 760);
      await g.waitGame(page, 0.5);
      await g.tap(page, 240, 430);
      await g.waitGame(page, 0.5);
      const paid = await g.get(page, 'actorCoinNum');
      assert.ok(paid < coins, `the refill cost coins (${coins} → ${paid})`);
      assert.equal(await g.get(page, 'actorCurrentSMNum'), 5, 'and filled the lives');
      await page.waitForFunction(() => !window.kelvoSaving());

      // The same store after a reload.
      await page.reload();
      await page.waitForFunction(() => window.kelvoTimes.firstFrame !== null);
      assert.equal(await g.get(page, 'actorCoinNum'), paid);
      assert.equal(await g.get(page, 'actorCurrentSMNum'), 5);
      assert.deepEqual(page.kelvoErrors, []);
      await page.close();
    });

    // The 2D canvas cannot be made to lose its context from a page: its loss is played by blanking the canvas and
    // sending the event the browser sends when it gives the context back.
    const losses = {
      webgl: async (page) => {
        await page.evaluate(() => {
          const c = document.getElementById('canvas');
          window.kelvoLoseContext = (c.getContext('webgl2') || c.getContext('webgl')).getExtension('WEBGL_lose_context');
          window.kelvoLoseContext.loseContext();
        });
        await page.waitForTimeout(200);
        const lost = await g.clock(page);
        await page.evaluate(() => window.kelvoLoseContext.restoreContext());
        return lost;
      },
      '2d': async (page) => {
        const lost = await g.clock(page);
        await page.evaluate(() => {
          const c = document.getElementById('canvas');
          c.getContext('2d').reset();
          c.dispatchEvent(new Event('contextrestored'));
        });
        return lost;
      },
    };
    for (const [drawing, lose] of Object.entries(losses)) {
      test(`a lost ${drawing} context comes back and the game draws on`, async () => {
        const page = await g.openGame(context, server.url, { lang: 'en', fast: '4', draw: drawing });
        await g.waitGame(page, 1);
        const lost = await lose(page);
        await g.waitFrames(page, 10);
        const d = await g.dump(page);
        assert.ok(d.frame > lost.frame);
        assert.ok(d.log.some((l) => /drawing context is back/.test(l)), d.log.join('\n'));
        // Pixels again: the canvas is not blank, though the title at rest changes nothing.
        const shot = await page.locator('#canvas').screenshot();
        assert.ok(shot.length > 20000, `a drawn frame (${shot.length} bytes of PNG)`);
        await page.close();
      });
    }
  });
}

describe('drawing only what changed', () => {
  // The frame bench's colour-bomb board as level 1: the sweep changes most of the board for seconds, with effects
  // and labels above it; once the board is still, the canvas redrawn piece by piece must show what drawing the
  // whole frame again shows.
  // The canvas drawn in the page's memory must match exactly; the 2D context's own drawing (`?draw=canvas`, kept as
  // the comparison) antialiases turned pictures and keeps tinted copies to 4 bits a channel, so a few of its pixels
  // may differ a little.
  const drawings = [['2d', 0, 0], ['canvas', 12, 1 / 1000]];  // ?draw=, by how much and on what share of pixels
  for (const [draw, within, share] of drawings) test(`after a colour-bomb sweep the canvas shows what a whole redraw shows (draw=${draw})`, async () => {
    const server = await startServer(g.pageDir);
    const context = await browser.newContext(g.PHONES['390x844']);
    try {
      const map = fs.readFileSync(path.join(g.repo, 'bench/frame/fixtures/map/1.tmx'), 'utf8');
      await context.addInitScript((m) => { window.kelvoTestAssets = { 'map/1.tmx': m }; }, map);
      const page = await g.openGame(context, server.url, { lang: 'en', clock: CLOCK, fast: '2', sw: '0', draw });
      await g.waitGame(page, 3);
      await g.tap(page, 240, 60);
      await g.waitGame(page, 1.5);
      await g.tapLevelIcon(page, 1);
      await g.waitGame(page, 0.5);
      await g.tap(page, 240, 210);
      await restingBoard(page);
      await g.drag(page, { x: 240, y: 400 }, { x: 290, y: 400 }, 1);
      await g.waitGame(page, 0.5);
      const b = await restingBoard(page);
      assert.ok(!b.busy && b.score > 0, `the sweep scored and ended (${JSON.stringify(b.score)})`);
      // The board's pixels on the canvas (the moves counter beside it animates all the time), kept and then drawn
      // whole: a pixel drawn within the changed cells is drawn as it would be in a whole redraw, exactly.
      const a = await g.toPage(page, 15, 625);
      const z = await g.toPage(page, 465, 125);
      const result = await page.evaluate(async (q) => {
        const d = devicePixelRatio;
        const canvas = document.getElementById('canvas');
        // What the page shows there: the canvas with its top (the effects drawn over it) composited as the browser
        // composites it.
        const grab = () => {
          const box = [q.a.x * d, q.a.y * d, (q.z.x - q.a.x) * d, (q.z.y - q.a.y) * d];
          const shown = canvas.getContext('2d').getImageData(...box);
          const top = document.getElementById('canvas-top');
          if (!top) return shown;
          const over = top.getContext('2d').getImageData(...box).data;
          for (let i = 0; i < over.length; i += 4) {
            const a = over[i + 3] / 255;
            for (let c = 0; c < 3; ++c) shown.data[i + c] = Math.round(over[i + c] * a + shown.data[i + c] * (1 - a));
          }
          return shown;
        };
        const kept = grab();
        canvas.dispatchEvent(new Event('contextrestored'));
        const frame = window.kelvoClock().frame;
        while (window.kelvoClock().frame < frame + 2) await new Promise((r) => requestAnimationFrame(r));
        const whole = grab();
        let off = 0;
        const where = [];
        for (let i = 0; i < kept.data.length; ++i) {
          if (Math.abs(kept.data[i] - whole.data[i]) > q.within) {
            ++off;
            if (where.length < 20) where.push([(i / 4) % kept.width, Math.floor(i / 4 / kept.width)]);
          }
        }
        return { off, pixels: kept.width * kept.height, where };
      }, { a, z, within });
      assert.ok(result.off <= result.pixels * share,
        `${result.off} of ${result.pixels} pixels of the board differ, at ${JSON.stringify(result.where)}`);
      assert.deepEqual(page.kelvoErrors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });
});

describe('offline and in Chinese', () => {
  test('after one visit the page loads and plays with the server gone', async () => {
    const server = await startServer(g.pageDir);
    const context = await browser.newContext(g.PHONES['390x844']);
    try {
      const page = await g.openGame(context, server.url, { lang: 'en', fast: '4' });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(async () => (await caches.keys()).length > 0 &&
        (await (await caches.open((await caches.keys())[0])).keys()).length >= 8);
      await server.close();
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.kelvoTimes.firstFrame !== null, null, { timeout: 30000 });
      assert.ok(await page.evaluate(() => window.crossOriginIsolated), 'the kept copy is served cross-origin isolated');
      await g.waitGame(page, 2.5);
      await g.tap(page, 240, 60);
      await g.waitGame(page, 0.5);
      assert.ok([...g.nodes((await g.dump(page)).scene)].some((n) => n.map), 'the world map, offline');
    } finally {
      await context.close();
      await server.close().catch(() => {});
    }
  });

  test('a host that does not isolate the page: a plain message, then the service worker isolates it', async () => {
    const server = await startServer(g.pageDir, 0, { isolated: false });
    const context = await browser.newContext(g.PHONES['390x844']);
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      // Without the service worker: the message alone, and the game not started.
      await page.goto(server.url + '?sw=0');
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      assert.match(status, /Cross-Origin-Opener-Policy: same-origin.*Cross-Origin-Embedder-Policy: require-corp/);
      assert.equal(await page.evaluate(() => typeof window.Module.calledRun), 'undefined', 'the game not loaded');
      // With it: once it answers for the page, the page loads again, isolated, and the game starts.
      await page.goto(server.url + '?lang=en');
      await page.waitForFunction(() => window.crossOriginIsolated && window.kelvoTimes.firstFrame !== null, null,
        { timeout: 30000 });
      await page.waitForFunction(() => window.kelvoDrawingThreads() > 0, null, { timeout: 10000 });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });

  test('every text a label draws in the Chinese walk is in the shipped glyphs, and the pictures are Chinese', async () => {
    const server = await startServer(g.pageDir);
    const context = await browser.newContext(g.PHONES['360x800']);
    try {
      const page = await g.openGame(context, server.url, { lang: 'zh-CN', clock: CLOCK, fast: '4' });
      const texts = new Set();
      const textures = new Set();
      const look = async () => {
        for (const n of g.nodes((await g.dump(page)).scene)) {
          if (n.text) texts.add(n.text);
          if (n.texture) textures.add(n.texture);
        }
      };
      await look();
      await g.waitGame(page, 2.5);
      await look();
      await g.tap(page, 240, 60);
      await g.waitGame(page, 0.5);
      await look();
      await g.tap(page, 420, 50);  // the shop
      await g.waitGame(page, 0.5);
      await look();
      await g.tap(page, 424, 634);
      await g.waitGame(page, 0.3);
      await g.tapLevelIcon(page, 1);  // level 1's start dialog, then the level
      await g.waitGame(page, 0.5);
      await look();
      await g.tap(page, 240, 210);
      await g.waitGame(page, 3);
      await look();
      assert.ok(texts.size > 0);
      for (const t of texts) assert.match(t, /^[\x20-\x7e\n]*$/, `"${t}" needs a glyph the page does not ship`);
      assert.ok([...textures].some((t) => t.includes('zhimages/')), 'the Chinese pictures are drawn');
    } finally {
      await context.close();
      await server.close();
    }
  });
});

test(`${KILLS} crashes while buying leave 0 torn purchases`, async () => {
  const result = await killTest({ kills: KILLS, seed: 21, log: (line) => console.log(line) });
  assert.deepEqual(result.faults, []);
  assert.equal(result.kills, KILLS);
});
