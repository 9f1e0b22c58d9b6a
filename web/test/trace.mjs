// What a span of the page's time went on, read from a Chromium trace (the DevTools protocol's tracing): the page's
// thread busy, of it the canvas painted (the 2D canvas's recorded draws played onto its pixels) and garbage
// collected, and the display compositor drawing frames in the GPU process.

// The trace categories the reading below needs.
export const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'cc', 'gpu', 'viz',
  'blink', 'v8', 'toplevel'];

// The page's mark in the trace: `console.timeStamp(MARK)` run at `performance.now()` = at ties the page's clock
// (ms) to the trace's (µs).
export const MARK = 'kelvo-trace-mark';

const PAINT = new Set(['LayerTreeHost::DoUpdateLayers', 'CanvasRenderingContext2D::FinalizeFrame']);
const GC = new Set(['MinorGC', 'MajorGC']);
// A task the thread runs: the scheduler's names for it nest one in the other or stand alone, so their union is taken.
const TASKS = new Set(['RunTask', 'ThreadControllerImpl::RunTask']);

// The trace's events as spans on the page's clock, by kind; `at` is where the page ran the mark.
export function readTrace(json, at) {
  const events = Array.isArray(json) ? json : json.traceEvents;
  const threads = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const mark = events.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === MARK);
  if (!mark) throw new Error('the page\'s mark is not in the trace');
  const thread = `${mark.pid}:${mark.tid}`;  // the page's own thread: the mark was run there
  const toPage = (ts) => at + (ts - mark.ts) / 1000;
  const spans = { busy: [], paint: [], gc: [], display: [] };
  for (const e of events) {
    if (e.ph !== 'X' || e.dur === undefined) continue;
    const span = { from: toPage(e.ts), to: toPage(e.ts + e.dur) };
    const where = `${e.pid}:${e.tid}`;
    if (where === thread) {
      if (TASKS.has(e.name)) spans.busy.push(span);
      if (PAINT.has(e.name)) spans.paint.push(span);
      if (GC.has(e.name)) spans.gc.push(span);
    } else if (threads.get(where) === 'VizCompositorThread' && e.name === 'Display::DrawAndSwap') {
      spans.display.push(span);
    }
  }
  spans.busy = union(spans.busy);
  return spans;
}

// The spans merged where they overlap.
function union(list) {
  const out = [];
  for (const s of [...list].sort((a, b) => a.from - b.from)) {
    const last = out[out.length - 1];
    if (last && s.from <= last.to) last.to = Math.max(last.to, s.to);
    else out.push({ ...s });
  }
  return out;
}

// Milliseconds of each kind of span within [from, to).
export function partsOf(spans, from, to) {
  const within = (list) => list.reduce((sum, s) => sum + Math.max(0, Math.min(to, s.to) - Math.max(from, s.from)), 0);
  return { busy: within(spans.busy), paint: within(spans.paint), gc: within(spans.gc), display: within(spans.display) };
}
