// Draws on the page's canvas through its 2D context (the page's script side is in the EM_JS functions below).
#include "PageCanvas.h"

#include <emscripten.h>

#include <cstdint>

#include "sprig/Texture.h"

namespace sprig::web {

namespace {

// The page's side is JavaScript, left as written.
// clang-format off
// The page's side: Module.kelvoCanvas holds the context, the layer and the pictures (canvases, by number).
EM_JS(int, pageCanvasStart, (), {
    const ctx = Module.canvas.getContext('2d', {alpha : false});
    if (!ctx) return 0;
    const k = {ctx : ctx, target : ctx, layer : null, pictures : [null], free : []};
    k.reset = function(g) {
        g.kelvoAlpha = -1;
        g.kelvoAdd = -1;
    };
    k.state = function(g, alpha, additive) {
        if (g.kelvoAlpha != alpha) {
            g.globalAlpha = alpha / 255;
            g.kelvoAlpha = alpha;
        }
        if (g.kelvoAdd != additive) {
            g.globalCompositeOperation = additive ? 'lighter' : 'source-over';
            g.kelvoAdd = additive;
        }
    };
    k.reset(ctx);
    ctx.save();
    // The top: a transparent canvas of the same size laid over this one, which the browser composites over it.
    const top = document.createElement('canvas');
    top.id = 'canvas-top';
    top.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;pointer-events:none;';
    Module.canvas.insertAdjacentElement('afterend', top);
    k.topCtx = top.getContext('2d');
    k.top = k.topCtx ? top : null;
    if (k.topCtx) k.reset(k.topCtx);
    // A lost context comes back blank, and so may the pictures' canvases: the game sends them again.
    Module.canvas.addEventListener(
        'contextrestored', function() { k.restored = true; });
    Module.kelvoCanvas = k;
    return 1;
});

EM_JS(int, pageCanvasTakeRestored, (), {
    const k = Module.kelvoCanvas;
    const r = k.restored ? 1 : 0;
    k.restored = false;
    if (r) {
        k.pictures = [null];
        k.free = [];
        k.layer = null;
        k.target = k.ctx;
    }
    return r;
});

EM_JS(void, pageCanvasSize, (int* w, int* h), {
    const c = Module.canvas, k = Module.kelvoCanvas;
    HEAP32[w >> 2] = c.width;
    HEAP32[h >> 2] = c.height;
    // The top follows the canvas's size and place (a new size clears it; the renderer draws it whole then).
    if (k.top) {
        if (k.top.width != c.width || k.top.height != c.height) {
            k.top.width = c.width;
            k.top.height = c.height;
            k.reset(k.topCtx);
        }
        const b = c.getBoundingClientRect(), s = k.top.style;
        const place = [ b.left + 'px', b.top + 'px', b.width + 'px', b.height + 'px' ];
        if (s.left != place[0] || s.top != place[1] || s.width != place[2] || s.height != place[3]) {
            [ s.left, s.top, s.width, s.height ] = place;
        }
    }
});

EM_JS(int, pageCanvasHasTop, (), { return Module.kelvoCanvas.top ? 1 : 0; });

EM_JS(void, pageCanvasToTop, (int on), {
    const k = Module.kelvoCanvas;
    k.target = on ? k.topCtx : k.ctx;
});

EM_JS(void, pageCanvasClearTop, (int x, int y, int w, int h), {
    const g = Module.kelvoCanvas.topCtx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(x, y, w, h);
});

EM_JS(void, pageCanvasClip, (const int* rects, int n), {
    const k = Module.kelvoCanvas;
    for (const g of k.layer ? [ k.ctx, k.layerCtx ] : [k.ctx]) {
        g.restore();
        g.save();
        k.reset(g);
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.beginPath();
        for (let i = 0; i < n; ++i) {
            const r = (rects >> 2) + i * 4;
            g.rect(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
        }
        g.clip();
    }
    const P = Module.kelvoProfile;
    if (P && P.part) {
        for (let i = 0; i < n; ++i) {
            const r = (rects >> 2) + i * 4;
            P.part.area += HEAP32[r + 2] * HEAP32[r + 3] / (Module.canvas.width * Module.canvas.height);
        }
    }
});

EM_JS(void, pageCanvasClear, (const int* rects, int n, int r, int gr, int b), {
    const g = Module.kelvoCanvas.target;
    Module.kelvoCanvas.state(g, 255, 0);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = 'rgb(' + r + ',' + gr + ',' + b + ')';
    for (let i = 0; i < n; ++i) {
        const q = (rects >> 2) + i * 4;
        g.fillRect(HEAP32[q], HEAP32[q + 1], HEAP32[q + 2], HEAP32[q + 3]);
    }
});

// A picture's pixels (r, g, b, a, or b, g, r, a when `bgra`) as a canvas of its own.
EM_JS(int, pageCanvasPicture, (const unsigned char* pixels, int w, int h, int bgra), {
    const k = Module.kelvoCanvas;
    const P = Module.kelvoProfile;
    const t0 = P ? performance.now() : 0;
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const rgba = new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + w * h * 4));
    if (bgra) {
        for (let i = 0; i < rgba.length; i += 4) {
            const blue = rgba[i];
            rgba[i] = rgba[i + 2];
            rgba[i + 2] = blue;
        }
    }
    c.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
    const id = k.free.length ? k.free.pop() : k.pictures.length;
    // A small picture (a particle's) keeps its pixels for its tinted copies; a large one reads them back if tinted.
    k.pictures[id] = {canvas : c, rgba : w * h <= 16384 ? rgba : null};
    if (P) {
        P.part.upload += performance.now() - t0;
        ++P.part.uploads;
    }
    return id;
});

EM_JS(void, pageCanvasFreePicture, (int id), {
    const k = Module.kelvoCanvas;
    if (!k || !k.pictures[id]) return;
    k.pictures[id] = null;
    k.free.push(id);
});

// A tinted draw uses a tinted copy of the picture: its pixels multiplied by the colour, alpha kept, as the desktop's
// renderer multiplies them. Copies are kept by colour, each channel to 4 bits (a step of 17 in 255 on a particle's
// colour, which changes every frame it lives: a copy for each exact colour would be made anew for nearly every
// particle drawn). A copy is made in script from the picture's pixels into a cell of a sheet of copies (a few
// canvases a picture, not one a colour: making a canvas and drawing from it for the first time is what costs, many
// times the arithmetic), each cell with a clear margin so that filtering at its edge reads nothing of its neighbours.
// A picture keeps at most kMost copies: past that a new copy takes the cell of the one used longest ago (the map keeps
// its copies in the order they were last used), rather than all copies being dropped at once and made again (a
// burst of particles reached that in a sweep, and remade hundreds in one frame).
EM_JS(void, pageCanvasTintStart, (), {
    const k = Module.kelvoCanvas;
    const kMargin = 2, kSheet = 512, kMost = 1024;
    k.tinted = function(p, tint) {
        const key = ((tint >> 20) & 15) << 8 | ((tint >> 12) & 15) << 4 | ((tint >> 4) & 15);
        if (!p.tints) p.tints = new Map();
        let copy = p.tints.get(key);
        if (copy) {
            p.tints.delete(key);
            p.tints.set(key, copy);
            return copy;
        }
        const P = Module.kelvoProfile;
        const t0 = P ? performance.now() : 0;
        const w = p.canvas.width, h = p.canvas.height;
        if (!p.rgba) p.rgba = p.canvas.getContext('2d').getImageData(0, 0, w, h).data;
        let sheet, x, y;
        if (p.tints.size >= kMost) {
            const [oldest, old] = p.tints.entries().next().value;
            p.tints.delete(oldest);
            sheet = old.sheet;
            x = old.x;
            y = old.y;
        } else {
            const cw = w + 2 * kMargin, ch = h + 2 * kMargin;
            const across = Math.max(1, Math.floor(kSheet / cw)), down = Math.max(1, Math.floor(kSheet / ch));
            const n = p.tints.size, perSheet = across * down;
            if (!p.sheets) p.sheets = [];
            const sheetIndex = Math.floor(n / perSheet);
            if (sheetIndex == p.sheets.length) {
                const c = document.createElement('canvas');
                c.width = across * cw;
                c.height = Math.min(down, Math.ceil(kMost / across)) * ch;
                p.sheets.push({canvas : c, ctx : c.getContext('2d')});
            }
            sheet = p.sheets[sheetIndex];
            const cell = n % perSheet;
            x = (cell % across) * cw + kMargin;
            y = Math.floor(cell / across) * ch + kMargin;
        }
        if (!k.tintPixels || k.tintPixels.width != w || k.tintPixels.height != h) k.tintPixels = new ImageData(w, h);
        const out = k.tintPixels.data, src = p.rgba;
        const r = ((key >> 8) & 15) * 17 / 255, gr = ((key >> 4) & 15) * 17 / 255, b = (key & 15) * 17 / 255;
        for (let i = 0; i < src.length; i += 4) {
            out[i] = src[i] * r;
            out[i + 1] = src[i + 1] * gr;
            out[i + 2] = src[i + 2] * b;
            out[i + 3] = src[i + 3];
        }
        sheet.ctx.putImageData(k.tintPixels, x, y);
        copy = {canvas : sheet.canvas, sheet : sheet, x : x, y : y};
        p.tints.set(key, copy);
        if (P) {
            P.part.tint += performance.now() - t0;
            ++P.part.tints;
        }
        return copy;
    };
});

// Makes the draw's tinted copy now if it has none yet: the copies a frame needs are all made before its first
// draw, so a sheet written after a draw read it is not copied again.
EM_JS(void, pageCanvasPrepare, (int id, int tint), {
    const k = Module.kelvoCanvas;
    const p = k.pictures[id];
    if (p && tint != 0xffffff) k.tinted(p, tint);
});

EM_JS(void, pageCanvasDraw,
      (int id, int tint, double sx, double sy, double sw, double sh, double a, double b, double c, double d, double e,
       double f, int alpha, int additive),
      {
          const k = Module.kelvoCanvas;
          const p = k.pictures[id];
          if (!p) return;
          const P = Module.kelvoProfile;
          const t1 = P ? performance.now() : 0;
          let image = p.canvas;
          if (tint != 0xffffff) {
              const copy = k.tinted(p, tint);
              image = copy.canvas;
              sx += copy.x;
              sy += copy.y;
          }
          const g = k.target;
          k.state(g, alpha, additive);
          if (b == 0 && c == 0 && a > 0 && d > 0) {
              g.setTransform(1, 0, 0, 1, 0, 0);
              g.drawImage(image, sx, sy, sw, sh, e, f, a, d);
          } else {
              g.setTransform(a, b, c, d, e, f);
              g.drawImage(image, sx, sy, sw, sh, 0, 0, 1, 1);
          }
          if (P) {
              P.part.draw += performance.now() - t1;
              ++P.part.draws;
              if (g === k.layerCtx) ++P.part.layerDraws;
          }
      });

EM_JS(void, pageCanvasFill,
      (double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, int r, int gr, int b,
       int alpha),
      {
          const k = Module.kelvoCanvas;
          const g = k.target;
          k.state(g, 255, 0);
          g.setTransform(1, 0, 0, 1, 0, 0);
          g.fillStyle = 'rgba(' + r + ',' + gr + ',' + b + ',' + alpha / 255 + ')';
          g.beginPath();
          g.moveTo(x0, y0);
          g.lineTo(x1, y1);
          g.lineTo(x3, y3);
          g.lineTo(x2, y2);
          g.closePath();
          g.fill();
      });

EM_JS(void, pageCanvasToLayer, (int on), {
    const k = Module.kelvoCanvas;
    const P = Module.kelvoProfile;
    if (P) {
        if (on) P.layerStart = performance.now();
        else P.part.layer += performance.now() - P.layerStart;
    }
    if (on) {
        if (!k.layer) k.layer = document.createElement('canvas');
        if (k.layer.width != Module.canvas.width || k.layer.height != Module.canvas.height) {
            k.layer.width = Module.canvas.width;
            k.layer.height = Module.canvas.height;
            k.layerCtx = k.layer.getContext('2d', {alpha : false});
            k.reset(k.layerCtx);
            k.layerCtx.save();
        }
        k.target = k.layerCtx;
    } else {
        k.target = k.ctx;
    }
});

EM_JS(void, pageCanvasCopyLayer, (const int* rects, int n), {
    const k = Module.kelvoCanvas;
    const g = k.ctx;
    k.state(g, 255, 0);
    g.setTransform(1, 0, 0, 1, 0, 0);
    for (let i = 0; i < n; ++i) {
        const q = (rects >> 2) + i * 4;
        const x = HEAP32[q], y = HEAP32[q + 1], w = HEAP32[q + 2], h = HEAP32[q + 3];
        g.drawImage(k.layer, x, y, w, h, x, y, w, h);
    }
});

// clang-format on

// A picture's number on the page, and the page's generation of pictures it belongs to.
struct PagePicture {
    int id = 0;
    int generation = 0;
};
int gGeneration = 1;

void freePagePicture(void* data) {
    auto* p = static_cast<PagePicture*>(data);
    if (p->generation == gGeneration && p->id != 0) pageCanvasFreePicture(p->id);
    delete p;
}

// The picture's number on the page, sent there first if need be; 0 for a picture without pixels (one that cannot be
// decoded has been named in the log already), which draws nothing.
int pictureOf(const Texture* texture) {
    auto* p = static_cast<PagePicture*>(texture->getBackendData());
    if (p != nullptr && p->generation == gGeneration) return p->id;
    const std::uint8_t* pixels = texture->pixels();
    const int id = pixels == nullptr ? 0
                                     : pageCanvasPicture(pixels, texture->getWidth(), texture->getHeight(),
                                                         texture->getImage().order == PixelOrder::Bgra ? 1 : 0);
    // The backend slot is the engine's cache for device copies; it is not part of the picture's value, and neither
    // are the decoded pixels, which the page's copy now holds (a picture file decodes again if asked).
    auto* mutableTexture = const_cast<Texture*>(texture);
    mutableTexture->setBackendData(new PagePicture{id, gGeneration}, freePagePicture);
    if (id != 0) mutableTexture->releasePixels();
    return id;
}

}  // namespace

bool PageCanvas::available() {
    if (pageCanvasStart() == 0) return false;
    pageCanvasTintStart();
    return true;
}

PageCanvas::~PageCanvas() = default;

void PageCanvas::size(int& width, int& height) { pageCanvasSize(&width, &height); }

void PageCanvas::clipTo(const std::vector<PixelRect>& rects) {
    pageCanvasClip(&rects.data()->x, static_cast<int>(rects.size()));
}

void PageCanvas::clear(const std::vector<PixelRect>& rects, Color4B color) {
    pageCanvasClear(&rects.data()->x, static_cast<int>(rects.size()), color.r, color.g, color.b);
}

void PageCanvas::draw(const TexturedQuad& q) {
    const int id = pictureOf(q.texture);
    if (id == 0) return;
    const Quad& c = q.corners;  // canvas pixels: the picture's top left corner maps to tl
    const int tint = (q.color.r << 16) | (q.color.g << 8) | q.color.b;
    pageCanvasDraw(id, tint, q.source.x, q.source.y, q.source.width, q.source.height, c.tr.x - c.tl.x, c.tr.y - c.tl.y,
                   c.bl.x - c.tl.x, c.bl.y - c.tl.y, c.tl.x, c.tl.y, q.color.a, q.blend == BlendMode::Additive ? 1 : 0);
}

void PageCanvas::prepare(const TexturedQuad& q) {
    const int tint = (q.color.r << 16) | (q.color.g << 8) | q.color.b;
    if (tint == 0xffffff) return;
    const int id = pictureOf(q.texture);
    if (id != 0) pageCanvasPrepare(id, tint);
}

void PageCanvas::fill(const Quad& c, Color4B color) {
    pageCanvasFill(c.bl.x, c.bl.y, c.br.x, c.br.y, c.tl.x, c.tl.y, c.tr.x, c.tr.y, color.r, color.g, color.b, color.a);
}

void PageCanvas::drawToLayer(bool on) { pageCanvasToLayer(on ? 1 : 0); }

bool PageCanvas::hasTop() const { return pageCanvasHasTop() != 0; }

void PageCanvas::drawToTop(bool on) { pageCanvasToTop(on ? 1 : 0); }

void PageCanvas::clearTop(const PixelRect& r) { pageCanvasClearTop(r.x, r.y, r.width, r.height); }

void PageCanvas::copyLayer(const std::vector<PixelRect>& rects) {
    pageCanvasCopyLayer(&rects.data()->x, static_cast<int>(rects.size()));
}

bool PageCanvas::takeRestored() {
    if (pageCanvasTakeRestored() == 0) return false;
    ++gGeneration;  // the page holds none of the pictures now
    return true;
}

}  // namespace sprig::web
