// Sets up the page for the game: its arguments from the address (the device language from the browser), the
// canvas, the service worker that keeps the game for offline play, and the hooks the browser tests read; then starts
// the game, where the page is cross-origin isolated.
(function () {
  // Where a GPU composites the page, WebGL draws each changed frame whole, exactly (tints multiplied as the desktop
  // does). Where the browser composites in software, presenting a WebGL canvas reads the whole canvas back every
  // frame (about 24 ms at 3 pixels a point, whatever was drawn), so the page draws in its own memory instead,
  // redrawing only what changed, and puts that on the 2D canvas. `?draw=webgl`, `?draw=2d` or `?draw=canvas` (the
  // 2D context's own drawing) chooses for a test or a bench.
  function drawingForThisBrowser() {
    try {
      const gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return '2d';
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();  // the probe's context is let go at once
      return /swiftshader|llvmpipe|softpipe|software/i.test(renderer) ? '2d' : 'webgl';
    } catch (e) {
      return '2d';
    }
  }

  const params = new URLSearchParams(location.search);
  const args = ['--lang', params.get('lang') || navigator.language || 'en'];
  // Tests only: a pinned wall clock and several fixed 1/60 s frames per animation frame.
  if (params.get('clock')) args.push('--clock', params.get('clock'));
  if (params.get('fast')) args.push('--fast', params.get('fast'));
  window.kelvoDrawing = params.get('draw') || drawingForThisBrowser();
  args.push('--draw', window.kelvoDrawing);
  // Benches only: files (path → text) set on the window before this script runs go into a folder searched before
  // the game's own assets, so a bench can play a board of its own (the player's page never sets them).
  const testAssets = window.kelvoTestAssets;
  if (testAssets) args.push('--assets', '/test-assets');

  let readyResolve;
  const ready = new Promise(function (resolve) { readyResolve = resolve; });
  window.Module = {
    arguments: args,
    preRun: [function () {
      if (!testAssets) return;
      for (const [name, text] of Object.entries(testAssets)) {
        const file = '/test-assets/' + name;
        Module.FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
        Module.FS.writeFile(file, text);
      }
    }],
    canvas: document.getElementById('canvas'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    kelvoPage: {
      ready: function () {
        document.getElementById('status').remove();
        // The first frame is drawn in the next animation frame.
        requestAnimationFrame(function () {
          window.kelvoTimes.firstFrame = performance.now();
          readyResolve();
        });
      },
    },
  };
  // What the browser tests wait on and read.
  window.kelvoTimes = { firstFrame: null };
  window.kelvoReady = ready;
  window.kelvoDump = function () { return JSON.parse(Module.UTF8ToString(Module._kelvo_web_dump())); };
  // One node's own fields ({board: {...}} for the level's layer) or null, without dumping the whole scene.
  window.kelvoFields = function (key) {
    return JSON.parse(Module.UTF8ToString(Module.ccall('kelvo_web_fields', 'number', ['string'], [key])));
  };
  window.kelvoGet = function (key) {
    const text = Module.ccall('kelvo_web_get', 'number', ['string'], [key]);
    return JSON.parse(Module.UTF8ToString(text)).value;
  };
  window.kelvoDrawingThreads = function () { return Module._kelvo_web_drawing_threads(); };
  window.kelvoSaving = function () { return Module._kelvo_web_saving() !== 0; };
  window.kelvoClock = function () { return { t: Module._kelvo_web_game_time(), frame: Module._kelvo_web_frames(),
    drawn: Module._kelvo_web_frames_drawn(), screens: Module._kelvo_web_screens_drawn() }; };

  // The canvas must not lose its context to a page zoom or scroll; a lost one is given back when the browser can.
  document.getElementById('canvas').addEventListener('webglcontextlost', function (e) { e.preventDefault(); });

  const worker = 'serviceWorker' in navigator && params.get('sw') !== '0';
  if (worker) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('kelvo: no offline copy (' + e + ')'); });
    });
  }

  // The game draws on threads sharing its memory, which the browser allows only a page served cross-origin
  // isolated. Where the host did not make it so, the service worker does: once it answers for the page, the page
  // loads once more (once a visit).
  if (!window.crossOriginIsolated) {
    document.getElementById('status').textContent = 'kelvo cannot start here: the page must be served with the ' +
      'headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp.';
    console.log('kelvo: the page is not cross-origin isolated; the game cannot start');
    if (worker && !sessionStorage.getItem('kelvo-isolating')) {
      navigator.serviceWorker.addEventListener('controllerchange', function () {
        sessionStorage.setItem('kelvo-isolating', '1');
        location.reload();
      });
    }
    return;
  }
  sessionStorage.removeItem('kelvo-isolating');
  const game = document.createElement('script');
  game.src = 'kelvo.js';
  game.async = true;
  document.body.appendChild(game);
})();
