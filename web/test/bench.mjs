// The page against its goals, over loopback in headless chromium on a 390 x 844 phone (3 pixels a point):
// navigation to the title's first frame (first visit), the download before that frame (gzip), navigation to an
// interactive world map (a return visit, tapping Play as soon as the title shows), and frames a second in level 1
// at rest. Prints each figure beside its goal, met or MISSED. `node bench.mjs` (scripts/web.sh --bench).
import * as g from './game.mjs';
import { startServer } from './serve.mjs';

const lines = [];
const goal = (what, value, unit, limit, atMost = true) => {
  const met = atMost ? value <= limit : value >= limit;
  lines.push(`${what}: ${value.toFixed(unit === 'MB' ? 2 : 0)} ${unit} (goal: ${atMost ? 'at most' : 'at least'} ` +
    `${limit} ${unit}) ${met ? 'met' : 'MISSED'}`);
  return met;
};

// From the interactive world map to level 1, at rest once its opening has run; returns the frame rate over the
// opening's first 1.5 s, where most frames move something and are drawn.
async function openLevel1(page) {
  await g.tap(page, 135, 207);
  await g.waitGame(page, 0.5);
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
const drawnShare = (r) => `${(r.drawn * 100).toFixed(0)}% of them drawn`;

const server = await startServer(g.pageDir);
const browser = await g.launchBrowser();
let allMet = true;
try {
  const context = await browser.newContext(g.PHONES['390x844']);
  const page = await g.openGame(context, server.url, { lang: 'en', sw: '0' });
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
  const plainPage = await g.openGame(plain, server.url, { lang: 'en', sw: '0' });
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
  lines.push('(not measured here: the colour-bomb sweep, whose board needs a map the page does not ship)');
} finally {
  await browser.close();
  await server.close();
}
for (const line of lines) console.log(line);
process.exit(allMet ? 0 : 1);
