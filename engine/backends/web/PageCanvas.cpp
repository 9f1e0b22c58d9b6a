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
    HEAP32[w >> 2] = Module.canvas.width;
    HEAP32[h >> 2] = Module.canvas.height;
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
    k.pictures[id] = {canvas : c};
    return id;
});

EM_JS(void, pageCanvasFreePicture, (int id), {
    const k = Module.kelvoCanvas;
    if (!k || !k.pictures[id]) return;
    k.pictures[id] = null;
    k.free.push(id);
});

// A tinted draw uses a tinted copy of the picture: its pixels multiplied by the colour, cut to its own alpha (exact
// where the picture is white, wholly opaque or clear, as the tinted particles are). Copies are kept by colour, each
// channel to 4 bits (a step of 17 in 255 on a particle's colour, which changes every frame it lives: a copy for
// each exact colour would be made anew for nearly every particle drawn).
EM_JS(void, pageCanvasDraw,
      (int id, int tint, double sx, double sy, double sw, double sh, double a, double b, double c, double d, double e,
       double f, int alpha, int additive),
      {
          const k = Module.kelvoCanvas;
          const p = k.pictures[id];
          if (!p) return;
          let image = p.canvas;
          if (tint != 0xffffff) {
              const key = ((tint >> 20) & 15) << 8 | ((tint >> 12) & 15) << 4 | ((tint >> 4) & 15);
              if (!p.tints) p.tints = new Map();
              image = p.tints.get(key);
              if (!image) {
                  const w = p.canvas.width, h = p.canvas.height;
                  image = document.createElement('canvas');
                  image.width = w;
                  image.height = h;
                  const t = image.getContext('2d');
                  const level = (q) => q * 17;
                  t.fillStyle = 'rgb(' + level(key >> 8) + ',' + level((key >> 4) & 15) + ',' + level(key & 15) + ')';
                  t.fillRect(0, 0, w, h);
                  t.globalCompositeOperation = 'multiply';
                  t.drawImage(p.canvas, 0, 0);
                  t.globalCompositeOperation = 'destination-in';
                  t.drawImage(p.canvas, 0, 0);
                  if (p.tints.size >= 1024) p.tints.clear();
                  p.tints.set(key, image);
              }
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

bool PageCanvas::available() { return pageCanvasStart() != 0; }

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

void PageCanvas::fill(const Quad& c, Color4B color) {
    pageCanvasFill(c.bl.x, c.bl.y, c.br.x, c.br.y, c.tl.x, c.tl.y, c.tr.x, c.tr.y, color.r, color.g, color.b, color.a);
}

void PageCanvas::drawToLayer(bool on) { pageCanvasToLayer(on ? 1 : 0); }

void PageCanvas::copyLayer(const std::vector<PixelRect>& rects) {
    pageCanvasCopyLayer(&rects.data()->x, static_cast<int>(rects.size()));
}

bool PageCanvas::takeRestored() {
    if (pageCanvasTakeRestored() == 0) return false;
    ++gGeneration;  // the page holds none of the pictures now
    return true;
}

}  // namespace sprig::web
