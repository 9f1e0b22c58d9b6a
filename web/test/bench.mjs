// The page against its goals, over loopback in headless chromium on a 390 x 844 phone (3 pixels a point):
// navigation to the title's first frame (first visit), the download before that frame (gzip), navigation to an
// interactive world map (a return visit, tapping Play as soon as the title shows), frames a second in level 1
// at rest, and frames a second over a colour-bomb sweep (the frame bench's own board, bench/frame/fixtures/map/1.tmx,
// given to this page alone as level 1's map). Prints each figure beside its goal, met or MISSED.
// `node bench.mjs` (scripts/web.sh --bench).
import fs from 'node:fs';
import path from 'node:path';
import * as g from './game.mjs';
import { startServer } from './serve.mjs';
import { MARK, TRACE_CATEGORIES, partsOf, readTrace } from './trace.mjs';

const lines = [];
const goal = (what, value, unit, limit, atMost = true) => {
  const met = atMost ? value <= limit : value >= limit;
  lines.push(`${what}: ${value.toFixed(unit === 'MB' ? 2 : 0)} ${unit} (goal: ${atMost ? 'at most' : 'at least'} ` +
    `${limit} ${unit}) ${met ? 'met' : 'MISSED'}`);
  return met;
};

// From the interactive world map to level 1, at rest once its opening has run; returns the frame rate over the
// opening's first 1.5 s, where most frames move something and are drawn.
// With `startAt`, the level is started at that game time, or not at all (null) when the page got there too late: the
// level's random draws follow from the clock's second when it starts, so that pins the board's refills.
async function openLevel1(page, startAt = null) {
  await g.tapLevelIcon(page, 1);
  await g.waitGame(page, 0.5);
  if (startAt !== null) {
    if ((await g.clock(page)).t > startAt + kStartSlack) return null;
    await page.waitForFunction((at) => window.kelvoClock().t >= at, startAt, { polling: 'raf' });
  }
  await g.tap(page, 240, 210);
  const opening = await framesFor(page, 1500);
  await g.waitGame(page, 4);
  return opening;
}

// Game frames a second over `ms` of real time, and the share of them drawn on the canvas.
async function framesFor(page, ms) {
  const a = await g.clock(page);
  const t0 = Date.now();
  await page.waitForTimeout(ms);
  const b = await g.clock(page);
  const fps = ((b.frame - a.frame) * 1000) / (Date.now() - t0);
  return { fps, drawn: (b.drawn - a.drawn) / Math.max(1, b.frame - a.frame) };
}
// Board cell (x, y)'s centre in scene points, on a full 9 x 9 board (the frame bench's cellCentre).
const cellCentre = (x, y) => ({ x: 40 + 50 * x, y: 600 - 50 * y });
// KELVO_WEB_DRAW=webgl measures the page drawing through WebGL instead of its 2D canvas.
const drawing = process.env.KELVO_WEB_DRAW ? { draw: process.env.KELVO_WEB_DRAW } : {};
const sweepMap = fs.readFileSync(path.join(g.repo, 'bench/frame/fixtures/map/1.tmx'), 'utf8');

// The sweep's level starts 2.3 s of game time after the page does (as it mostly did when started at once), so that
// every run plays the same sweep: the clock is pinned, but a page slow to start reached the level a second later on
// some runs and played another sweep (1.2 s long instead of 3.1 s). The level takes the clock's whole second about
// 0.1 s after the tap, so a tap up to 0.45 s late still gives it the same second.
const kSweepStart = 2.3, kStartSlack = 0.45;

// A page on the 390 x 844 phone at `scale` pixels a point whose level 1 is the sweep's board, at rest in level 1
// (the first visit's reward taken), tried anew when the page was too slow to start the level in time.
async function openSweepPage(browser, url, scale) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const context = await browser.newContext({ ...g.PHONES['390x844'], deviceScaleFactor: scale });
    await context.addInitScript((map) => { window.kelvoTestAssets = { 'map/1.tmx': map }; }, sweepMap);
    const page = await g.openGame(context, url, { lang: 'en', sw: '0', clock: '2026-03-05T10:00:00', ...drawing });
    await g.waitGame(page, 3);
    await page.reload();
    await page.waitForFunction(() => window.kelvoTimes.firstFrame !== null);
    await g.tap(page, 240, 60);
    await g.waitGame(page, 1.5);
    if (await openLevel1(page, kSweepStart)) return { context, page };
    await context.close();
  }
  throw new Error(`the page did not reach level 1 by ${kSweepStart + kStartSlack} s of game time in 3 tries`);
}

// The colour bomb at (4,4) swapped with (5,4), in real time: frames a second from the swipe's end until the board is
// still again, from a record of every animation frame the page keeps itself (the board alone is asked whether it is
// busy, a few times a second: a whole dump of the scene takes 10-25 ms of the page's thread, a frame lost each time).
// With `traceFile`, Chromium's trace of the sweep is written there and read back for the long frames' parts.
async function sweepFrames(page, traceFile = null) {
  await page.evaluate(() => {
    window.kelvoFrames = [];
    const record = () => {
      window.kelvoFrames.push({ at: performance.now(), ...window.kelvoClock() });
      window.kelvoFramesId = requestAnimationFrame(record);
    };
    window.kelvoFramesId = requestAnimationFrame(record);
    window.Module.kelvoProfile = { frames: [] };
  });
  let markAt = 0;
  if (traceFile) {
    await browser.startTracing(page, { categories: TRACE_CATEGORIES });
    markAt = await page.evaluate((m) => { console.timeStamp(m); return performance.now(); }, MARK);
  }
  await g.drag(page, cellCentre(4, 4), cellCentre(5, 4), 1);
  const start = await g.clock(page);
  let end = null;
  for (let i = 0; i < 100 && !end; ++i) {
    await page.waitForTimeout(100);
    const b = await g.boardNow(page);
    if (!b.busy && b.chains === 0) end = await g.clock(page);
  }
  const { frames, profile } = await page.evaluate(() => {
    cancelAnimationFrame(window.kelvoFramesId);
    const profile = window.Module.kelvoProfile.frames;
    window.Module.kelvoProfile = null;
    return { frames: window.kelvoFrames, profile };
  });
  let trace = null;
  if (traceFile) {
    const json = await browser.stopTracing();
    fs.writeFileSync(traceFile, json);
    trace = readTrace(JSON.parse(json), markAt);
  }
  if (!end) throw new Error('the sweep did not end within 10 s');
  const within = frames.filter((f) => f.frame >= start.frame && f.frame <= end.frame);
  const first = within[0], last = within[within.length - 1];
  const fps = ((last.frame - first.frame) * 1000) / (last.at - first.at);
  // The longest gap between two animation frames, which a player sees as a stutter.
  let worst = 0;
  for (let i = 1; i < within.length; ++i) worst = Math.max(worst, within[i].at - within[i - 1].at);
  return { fps, drawn: (last.drawn - first.drawn) / Math.max(1, last.frame - first.frame), seconds: last.t - first.t,
    worst, area: (last.screens - first.screens) / Math.max(1, last.drawn - first.drawn), score: g.board(await g.dump(page)).score,
    profile: profile.filter((f) => f.at >= first.at && f.at <= last.at), trace };
}

// The sweep's frames by the time from one to the next, and the longest of them with what their time went on: the
// game's step and draws (of which: tinted copies made, pictures uploaded, the layer drawn, the draws themselves) and
// the rest, which is the browser's (painting the canvas, compositing, collecting garbage) or idle; from a trace, the
// page's thread's share of that rest split into the canvas painted, garbage collected and other tasks.
function frameReport(profile, trace) {
  const out = [];
  const spans = [];
  for (let i = 0; i + 1 < profile.length; ++i) spans.push({ ...profile[i], gap: profile[i + 1].at - profile[i].at });
  const bounds = [18, 25, 34, 50, 100, Infinity];
  const counts = bounds.map(() => 0);
  for (const s of spans) ++counts[bounds.findIndex((b) => s.gap < b)];
  out.push('frame to frame (ms): ' + bounds.map((b, i) => `${i ? '' : '<'}${i ? `${bounds[i - 1]}-` : ''}${b === Infinity ? '' : b}` +
    `${b === Infinity ? '+' : ''}: ${counts[i]}`).join(', '));
  const sum = (k) => spans.reduce((a, s) => a + s[k], 0);
  const n = Math.max(1, spans.length);
  out.push(`mean a frame (ms): gap ${(sum('gap') / n).toFixed(1)}, step and draws ${(sum('frame') / n).toFixed(1)} ` +
    `(tinted copies ${(sum('tint') / n).toFixed(2)}, ${(sum('tints') / n).toFixed(1)} made; uploads ${(sum('upload') / n).toFixed(2)}; ` +
    `layer ${(sum('layer') / n).toFixed(2)}; draws ${(sum('draw') / n).toFixed(2)}, ${(sum('draws') / n).toFixed(0)} of them)`);
  const f = (x) => x.toFixed(1);
  for (const s of [...spans].sort((a, b) => b.gap - a.gap).slice(0, 6)) {
    out.push(`  long frame ${f(s.gap)} ms: step and draws ${f(s.frame)} (tinted copies ${f(s.tint)} [${s.tints}], uploads ` +
      `${f(s.upload)} [${s.uploads}], layer ${f(s.layer)} [${s.layerDraws} draws], draws ${f(s.draw)} [${s.draws}], ` +
      `${(s.area * 100).toFixed(0)}% of the canvas, ${s.inLayer} draws in the layer, ${s.onTop} on the top), browser and idle ${f(s.gap - s.frame)}`);
    if (trace) {
      const t = partsOf(trace, s.at, s.at + s.gap);
      out.push(`    traced: the page's thread busy ${f(t.busy)} (canvas painted ${f(t.paint)}, garbage collected ${f(t.gc)}), ` +
        `idle ${f(s.gap - t.busy)}; the display compositor ${f(t.display)}`);
    }
  }
  return out;
}
const drawnShare = (r) => `${(r.drawn * 100).toFixed(0)}% of them drawn`;

const server = await startServer(g.pageDir);
const browser = await g.launchBrowser();
let allMet = true;
// KELVO_WEB_BENCH=sweep measures the sweep alone.
const sweepOnly = process.env.KELVO_WEB_BENCH === 'sweep';
// KELVO_WEB_TRACE=FILE writes Chromium's trace of the sweep at 3 pixels a point there (tracing costs the page some
// time: the figures of a traced run read a little low).
const traceFile = process.env.KELVO_WEB_TRACE ? path.resolve(process.env.KELVO_WEB_TRACE) : null;
try {
  if (!sweepOnly) await loadAndRest();
  // The colour-bomb sweep on the phone, and at 1 pixel a point beside it.
  const sweeps = {};
  for (const scale of [3, 1]) {
    const { context: c, page: p } = await openSweepPage(browser, server.url, scale);
    sweeps[scale] = await sweepFrames(p, scale === 3 ? traceFile : null);
    if (p.kelvoErrors.length) throw new Error(`page errors: ${p.kelvoErrors.join('; ')}`);
    await c.close();
  }
  const s3 = sweeps[3], s1 = sweeps[1];
  allMet = goal('frames a second, a colour-bomb sweep', s3.fps, 'fps', 58, false) && allMet;
  lines.push(`(${drawnShare(s3)}, ${(s3.area * 100).toFixed(0)}% of the canvas redrawn a frame drawn, the sweep ${s3.seconds.toFixed(2)} s of game time, longest gap ` +
    `${s3.worst.toFixed(0)} ms, score ${s3.score}; at 1 pixel a point: ${s1.fps.toFixed(0)} fps, ` +
    `${drawnShare(s1)}, longest gap ${s1.worst.toFixed(0)} ms)`);
  lines.push(...frameReport(s3.profile, s3.trace));
  if (traceFile) lines.push(`(traced: ${traceFile})`);
} finally {
  await browser.close();
  await server.close();
}
for (const line of lines) console.log(line);
process.exit(allMet ? 0 : 1);

// The load times, the first screen's download and level 1 at rest.
async function loadAndRest() {
  const context = await browser.newContext(g.PHONES['390x844']);
  const page = await g.openGame(context, server.url, { lang: 'en', sw: '0', ...drawing });
  const firstFrame = await page.evaluate(() => window.kelvoTimes.firstFrame);
  const firstBytes = server.stats.bytes;
  allMet = goal('navigation to the title\'s first frame (first visit)', firstFrame, 'ms', 1000) && allMet;
  allMet = goal('download before the first frame (gzip)', firstBytes / 1e6, 'MB', 5) && allMet;

  // A return visit: the reward of the day is taken, so Play is the first touch.
  await g.waitGame(page, 3);
  await page.reload();
  await page.waitForFunction(() => window.kelvoTimes.firstFrame !== null);
  await g.tap(page, 240, 60);
  await page.waitForFunction(() => {
    const find = (n) => n && (n.map ? n : (n.children || []).map(find).find(Boolean));
    const map = find(window.kelvoDump().scene);
    return map && map.map.state === 1;
  }, null, { polling: 'raf' });
  const mapAt = await page.evaluate(() => performance.now());
  allMet = goal('navigation to an interactive world map (return visit)', mapAt, 'ms', 1500) && allMet;

  // Level 1 at rest, in real time: on the phone (3 pixels a point), then on the same phone at 1 pixel a point,
  // which shows whether filling the canvas is what limits the frame rate.
  const opening = await openLevel1(page);
  const rest = await framesFor(page, 3000);
  allMet = goal('frames a second, level 1 at rest', rest.fps, 'fps', 58, false) && allMet;
  lines.push(`(${drawnShare(rest)}; level 1's opening: ${opening.fps.toFixed(0)} fps, ${drawnShare(opening)})`);
  await context.close();
  const plain = await browser.newContext({ ...g.PHONES['390x844'], deviceScaleFactor: 1 });
  const plainPage = await g.openGame(plain, server.url, { lang: 'en', sw: '0', ...drawing });
  await g.waitGame(plainPage, 3);
  await plainPage.reload();
  await plainPage.waitForFunction(() => window.kelvoTimes.firstFrame !== null);
  await g.tap(plainPage, 240, 60);
  await g.waitGame(plainPage, 1.5);
  const plainOpening = await openLevel1(plainPage);
  const plainRest = await framesFor(plainPage, 3000);
  lines.push(`(the same at 1 pixel a point: ${plainRest.fps.toFixed(0)} fps, ${drawnShare(plainRest)}; ` +
    `the opening: ${plainOpening.fps.toFixed(0)} fps, ${drawnShare(plainOpening)})`);
  await plain.close();
}
