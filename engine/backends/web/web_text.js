// The browser's text engine for labels (web_text.cpp): fonts from the page's file system, a 2-D
// canvas to measure and draw.
mergeInto(LibraryManager.library, {
  // A font file of the page's file system becomes a face of the page named `family`; a
  // fallback is tried, in the order added, for what a label's own font lacks.
  pe_web_add_font__deps: ['$FS'],
  pe_web_add_font: function (path, family, fallback) {
    var page = Module.pandaText = Module.pandaText ||
        {ready: false, fallbacks: [], loads: [], canvas: null, ctx: null};
    var p = UTF8ToString(path), name = UTF8ToString(family);
    try {
      var face = new FontFace(name, FS.readFile(p));
      document.fonts.add(face);
      page.loads.push(face.load().catch(function (e) {
        console.warn('Font not loaded: ' + p + ' (' + e + ')');
      }));
      if (fallback) page.fallbacks.push(name);
    } catch (e) {
      console.warn('Font not loaded: ' + p + ' (' + e + ')');
    }
  },

  // Every font added: the text is ready once they have loaded.
  pe_web_fonts_added: function () {
    var page = Module.pandaText = Module.pandaText ||
        {ready: false, fallbacks: [], loads: [], canvas: null, ctx: null};
    Promise.allSettled(page.loads).then(function () { page.ready = true; });
  },

  pe_web_fonts_ready: function () {
    return Module.pandaText && Module.pandaText.ready ? 1 : 0;
  },

  // Lays a text out: its size in pixels goes to out[0], out[1]; with `draw` it is also drawn,
  // white, fitted into pw x ph pixels at `pixels` (RGBA). Lines centred; a line whose first
  // strong character is right to left runs right to left.
  pe_web_text: function (utf8, fontName, px, draw, out, pixels, pw, ph) {
    var page = Module.pandaText;
    if (!page) return 0;
    if (!page.canvas) {
      page.canvas = document.createElement('canvas');
      page.ctx = page.canvas.getContext('2d', {willReadFrequently: true});
    }
    var name = UTF8ToString(fontName).replace(/\.(ttf|otf)$/i, '').replace(/["\\]/g, '');
    var families = [name].concat(page.fallbacks).map(function (f) { return '"' + f + '"'; });
    var css = px + 'px ' + families.join(', ') + ', sans-serif';
    var lines = UTF8ToString(utf8).replace(/\r/g, '').split('\n');
    var strong = /[A-Za-z\u00C0-\u024F\u0370-\u052F\u0590-\u08FF\u0900-\u0DFF\u3040-\u9FFF\uAC00-\uD7AF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
    var rightToLeft = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
    function rtl(s) { var m = s.match(strong); return !!m && rightToLeft.test(m[0]); }
    var ctx = page.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.font = css;
    var laid = lines.map(function (line) {
      ctx.direction = rtl(line) ? 'rtl' : 'ltr';
      var m = ctx.measureText(line.length ? line : ' ');
      return {
        line: line,
        width: line.length ? Math.ceil(m.width) : 0,
        ascent: Math.ceil(Math.max(m.fontBoundingBoxAscent || 0, m.actualBoundingBoxAscent || 0)),
        descent: Math.ceil(Math.max(m.fontBoundingBoxDescent || 0, m.actualBoundingBoxDescent || 0)),
      };
    });
    var width = Math.max.apply(null, laid.map(function (l) { return l.width; }));
    var height = laid.reduce(function (h, l) { return h + l.ascent + l.descent; }, 0);
    HEAP32[out >> 2] = width;
    HEAP32[(out >> 2) + 1] = height;
    if (!draw) return 1;
    if (pw <= 0 || ph <= 0) return 0;
    var c = page.canvas;
    if (c.width < pw || c.height < ph) {
      c.width = Math.max(c.width, pw);
      c.height = Math.max(c.height, ph);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, pw, ph);
    var k = Math.min(pw / Math.max(1, width), ph / Math.max(1, height));
    ctx.setTransform(k, 0, 0, k, (pw - width * k) / 2, (ph - height * k) / 2);
    ctx.font = css;
    ctx.fillStyle = '#fff';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
    var top = 0;
    laid.forEach(function (l) {
      ctx.direction = rtl(l.line) ? 'rtl' : 'ltr';
      ctx.fillText(l.line, width / 2, top + l.ascent);
      top += l.ascent + l.descent;
    });
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    HEAPU8.set(ctx.getImageData(0, 0, pw, ph).data, pixels);
    // Coverage is in alpha; the colour stays exactly white (the label's tint is applied later).
    for (var i = pixels, end = pixels + pw * ph * 4; i < end; i += 4) {
      HEAPU8[i] = 255;
      HEAPU8[i + 1] = 255;
      HEAPU8[i + 2] = 255;
    }
    return 1;
  },
});
