// Command lists drawn with WebGL. Consecutive triangles of one texture and blend mode go in one
// draw call. A clipping node draws its stencil into the stencil buffer only (one level deeper
// inside the clip around it), its content where the level matches, and takes its stencil out
// again at its end, so clips nest. Scissors are GL scissors, each inside the one around it.
//
// The canvas keeps its picture from frame to frame: a frame redraws only the pixels where its
// commands differ from the last frame's (a software GL pays for every pixel drawn, and a room at
// rest moves in a few places only).
#include "web/web_render.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/command_walk.h"
#include "engine/backend/uploaded.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace pe::web {

struct WebGlRenderBackend::Uploaded : Texture2D::BackendData {
  GLuint tex = 0;       // 0 once the context is lost: made anew from the texture's pixels
  bool opaque = false;  // every pixel fully opaque: drawn untinted, it needs no blending
  uint64_t serial = 0;  // which upload: a new picture at an old address is another picture
  int w = 0, h = 0;
  bool nearest = false;                 // sampled at the nearest texel (drawn texel for pixel)
  WebGlRenderBackend* owner = nullptr;  // null once the back end has gone
  ~Uploaded() override {
    if (owner) {
      owner->live_.erase(this);
      glDeleteTextures(1, &tex);
    }
  }
};

namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
})";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(uTex, vUv) * vColor;
})";

// A stencil whose pixels count only with alpha above uThreshold. A program of its own: a shader
// that may discard costs a software GL dearly on every pixel it draws.
constexpr const char* kStencilShader = R"(
precision mediump float;
uniform sampler2D uTex;
uniform float uThreshold;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vec4 c = texture2D(uTex, vUv) * vColor;
  if (c.a <= uThreshold) discard;
  gl_FragColor = c;
})";

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[512] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    log("WebGL shader not compiled: %s", info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

enum Attr { kPos = 0, kUv = 1, kColor = 2 };

GLuint link(GLuint vs, const char* fragment) {
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!fs) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, kPos, "aPos");
  glBindAttribLocation(p, kUv, "aUv");
  glBindAttribLocation(p, kColor, "aColor");
  glLinkProgram(p);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    log("WebGL program not linked");
    glDeleteProgram(p);
    return 0;
  }
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uTex"), 0);
  return p;
}

}  // namespace

WebGlRenderBackend::WebGlRenderBackend() { setUp(); }

bool WebGlRenderBackend::setUp() {
  program_ = stencilProgram_ = buffer_ = white_ = 0;
  showing_ = false;
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  if (!vs) return false;
  GLuint p = link(vs, kFragmentShader), q = link(vs, kStencilShader);
  glDeleteShader(vs);
  if (!p || !q) {
    if (p) glDeleteProgram(p);
    if (q) glDeleteProgram(q);
    return false;
  }
  program_ = p;
  stencilProgram_ = q;
  uScale_ = glGetUniformLocation(p, "uScale");
  uStencilScale_ = glGetUniformLocation(q, "uScale");
  uThreshold_ = glGetUniformLocation(q, "uThreshold");
  glUseProgram(p);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                        reinterpret_cast<void*>(offsetof(GlVertex, x)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                        reinterpret_cast<void*>(offsetof(GlVertex, u)));
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                        reinterpret_cast<void*>(offsetof(GlVertex, r)));
  // Untextured triangles sample one white texel.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void WebGlRenderBackend::contextLost() {
  // Every GL object went with the context: nothing to delete, only to forget.
  for (Uploaded* u : live_) u->tex = 0;
  program_ = stencilProgram_ = buffer_ = white_ = 0;
  showing_ = false;
}

bool WebGlRenderBackend::contextRestored() {
  // The pictures come back as they are drawn (textureFor reads a file's pixels again).
  for (Uploaded* u : live_) u->tex = 0;
  return setUp();
}

WebGlRenderBackend::~WebGlRenderBackend() {
  // Textures may outlive the back end: their data forgets it now, and frees nothing later.
  for (Uploaded* u : live_) {
    if (u->tex) glDeleteTextures(1, &u->tex);
    u->tex = 0;
    u->owner = nullptr;
  }
  live_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
  if (stencilProgram_) glDeleteProgram(stencilProgram_);
}

WebGlRenderBackend::Uploaded* WebGlRenderBackend::textureFor(Texture2D* tex) {
  if (Uploaded* u = backend::uploadedFor<Uploaded>(tex, this)) return u;
  if (!program_) return nullptr;  // no context
  const std::vector<uint8_t>& px = tex->pixels();
  int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
  if (px.size() != size_t(w) * size_t(h) * 4) return nullptr;  // undecodable: already logged
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // Pictures of any size: no mipmaps, clamped at the edges (as WebGL 1 requires).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (glGetError() != GL_NO_ERROR) {
    const std::string& name = tex->getName().empty() ? "(picture in memory)" : tex->getName();
    if (reported_.insert(name).second) log("Cannot draw %s (%dx%d) with WebGL", name.c_str(), w, h);
    glDeleteTextures(1, &t);
    return nullptr;
  }
  auto u = std::make_unique<Uploaded>();
  u->tex = t;
  u->serial = ++uploads_;
  u->w = w;
  u->h = h;
  u->opaque = true;
  for (size_t i = 3; i < px.size() && u->opaque; i += 4) u->opaque = px[i] == 255;
  Uploaded* kept = backend::keepUploaded(tex, this, std::move(u));
  live_.insert(kept);
  return kept;
}

namespace {

// Whether the triangles show their picture texel for pixel: upright, unscaled, on whole pixels
// (rows of a picture run down, the target's up). Such a picture may sample its nearest texel:
// the same pixels, where a software GL's bilinear filter costs it dearly.
bool texelForPixel(const std::vector<Vertex>& vs, int tw, int th, float sx, float sy) {
  constexpr float kSlack = 1e-3f;
  float dx = 0, dy = 0;
  for (size_t i = 0; i < vs.size(); ++i) {
    float ox = vs[i].pos.x * sx - vs[i].uv.x * float(tw);
    float oy = vs[i].pos.y * sy + vs[i].uv.y * float(th);
    if (i == 0) {
      dx = ox;
      dy = oy;
      if (std::abs(dx - std::round(dx)) > kSlack || std::abs(dy - std::round(dy)) > kSlack)
        return false;
    } else if (std::abs(ox - dx) > kSlack || std::abs(oy - dy) > kSlack) {
      return false;
    }
  }
  return !vs.empty();
}

struct Clip {
  bool inverted = false;
  int level = 0;  // the stencil level around this clip
  float threshold = 1;
  std::vector<Vertex> stencil;
  std::vector<Texture2D*> textures;  // one per stencil triangle
};

}  // namespace

void WebGlRenderBackend::draw(const std::vector<DrawCommand>& commands, int targetW, int targetH,
                              Size design, const backend::PixelBox* within) {
  if (!program_ || !(design.width > 0 && design.height > 0)) return;
  glUseProgram(program_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glViewport(0, 0, targetW, targetH);
  glUseProgram(stencilProgram_);
  glUniform2f(uStencilScale_, 2.0f / design.width, 2.0f / design.height);
  glUseProgram(program_);
  glUniform2f(uScale_, 2.0f / design.width, 2.0f / design.height);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  calls_ = 0;

  std::vector<GlVertex>& batch = batch_;
  batch.clear();
  GLuint batchTexture = 0;
  Uploaded* batchUploaded = nullptr;
  bool batchExact = false;  // every triangle of the batch texel for pixel
  const float sx = float(targetW) / design.width, sy = float(targetH) / design.height;
  enum class Blend { Over, Add, Replace };
  Blend batchBlend = Blend::Over, current = Blend::Replace;
  glDisable(GL_BLEND);
  // Straight alpha as the pictures are; additive light keeps the alpha below. An opaque
  // picture drawn untinted replaces what is below: no blending (the background, most of all,
  // costs the software GL a read of every pixel less).
  auto setBlend = [&](Blend b) {
    if (b == current) return;
    if (b == Blend::Replace) {
      glDisable(GL_BLEND);
    } else {
      if (current == Blend::Replace) glEnable(GL_BLEND);
      if (b == Blend::Add)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    current = b;
  };
  auto drawBatch = [&] {
    if (batch.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    if (batchUploaded && batchUploaded->nearest != batchExact) {
      GLint filter = batchExact ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      batchUploaded->nearest = batchExact;
    }
    setBlend(batchBlend);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(GlVertex)), batch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.size()));
    ++calls_;
    batch.clear();
  };
  auto append = [&](const std::vector<Vertex>& vs, Uploaded* up, Blend blend, bool exact) {
    GLuint tex = up ? up->tex : white_;
    if (!batch.empty() && (tex != batchTexture || blend != batchBlend)) drawBatch();
    batchExact = (batch.empty() || batchExact) && exact;
    batchTexture = tex;
    batchUploaded = up;
    batchBlend = blend;
    size_t n = vs.size() / 3 * 3;
    for (size_t i = 0; i < n; ++i) {
      const Vertex& v = vs[i];
      batch.push_back(
          GlVertex{v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    }
  };

  auto applyScissor = [&](const backend::PixelBox* top) {
    if (!top) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(top->x, top->y, top->w, top->h);
  };
  int clips = 0;  // open clipping nodes
  int level = 0;  // where content may draw: stencil value equal to this (0: everywhere)
  auto contentTest = [&] {
    if (level == 0 && clips == 0) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, level, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  };
  // The stencil's triangles step the level by one where it is `from`.
  auto stencilPass = [&](Clip& c, int from, GLenum op) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, from, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Every covered pixel counts unless the clip asks for an alpha above a threshold.
    if (c.threshold < 1) {
      glUseProgram(stencilProgram_);
      glUniform1f(uThreshold_, c.threshold);
    }
    std::vector<Vertex> one(3);
    for (size_t t = 0; t < c.textures.size(); ++t) {
      std::copy(c.stencil.begin() + ptrdiff_t(t * 3), c.stencil.begin() + ptrdiff_t(t * 3 + 3),
                one.begin());
      Uploaded* up = c.textures[t] ? textureFor(c.textures[t]) : nullptr;
      append(one, up, Blend::Over, false);
    }
    drawBatch();
    if (c.threshold < 1) glUseProgram(program_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  };

  backend::CommandWalk<Clip> walk;
  walk.flush = drawBatch;
  walk.triangles = [&](const DrawCommand& cmd) {
    // Outside the pixels redrawn: not even handed to the GL (a draw call costs it on its own).
    if (within && !overlaps(shown_[size_t(&cmd - commands.data())].box, *within)) return;
    const std::vector<Vertex>& triangles = cmd.triangles();
    Uploaded* up = nullptr;
    if (cmd.texture && !(up = textureFor(cmd.texture))) return;
    bool opaque = up && up->opaque;
    Blend blend = cmd.additive ? Blend::Add : Blend::Over;
    if (opaque && !cmd.additive &&
        std::all_of(triangles.begin(), triangles.end(),
                    [](const Vertex& v) { return v.color.a == 255; }))
      blend = Blend::Replace;
    append(triangles, up, blend, up && texelForPixel(triangles, up->w, up->h, sx, sy));
  };
  walk.begin = [&](Clip& c, const DrawCommand& cmd) {
    c.inverted = cmd.inverted;
    c.level = level;
    c.threshold = cmd.alphaThreshold;
    ++clips;
  };
  walk.stencil = [](Clip& c, const DrawCommand& cmd) {
    const std::vector<Vertex>& triangles = cmd.triangles();
    size_t n = triangles.size() / 3 * 3;
    c.stencil.insert(c.stencil.end(), triangles.begin(), triangles.begin() + ptrdiff_t(n));
    c.textures.insert(c.textures.end(), n / 3, cmd.texture);
  };
  walk.content = [&](Clip& c, size_t) {
    if (level >= 255) return true;  // deeper than the stencil counts: no clipping
    stencilPass(c, level, GL_INCR);
    if (!c.inverted) ++level;
    contentTest();
    return true;
  };
  walk.end = [&](Clip& c, size_t) {
    --clips;
    if (c.level < 255) stencilPass(c, c.level + 1, GL_DECR);
    level = c.level;
    contentTest();
    return true;
  };
  walk.dropped = [&] {
    --clips;
    contentTest();
  };
  walk.scissor = applyScissor;
  walk.run(commands, targetW, targetH, design, false, within);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
}

namespace {

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Vertex &u = a[i], &v = b[i];
    if (!(u.pos.x == v.pos.x && u.pos.y == v.pos.y && u.uv.x == v.uv.x && u.uv.y == v.uv.y &&
          u.color.r == v.color.r && u.color.g == v.color.g && u.color.b == v.color.b &&
          u.color.a == v.color.a))
      return false;
  }
  return true;
}

backend::PixelBox unite(const backend::PixelBox& a, const backend::PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return backend::PixelBox{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool WebGlRenderBackend::overlaps(const backend::PixelBox& a, const backend::PixelBox& b) {
  return !backend::intersect(a, b).empty();
}

bool WebGlRenderBackend::Shown::same(const Shown& o) const {
  return kind == o.kind && picture == o.picture && additive == o.additive &&
         inverted == o.inverted && threshold == o.threshold && scissor == o.scissor &&
         sameVertices(vertices, o.vertices);
}

// Adds a changed area to the frame's few areas to redraw: areas that touch become one, so each
// pixel is redrawn once; too many become one around all.
void WebGlRenderBackend::Areas::add(backend::PixelBox b) {
  if (b.empty()) return;
  for (size_t i = 0; i < boxes.size();) {
    backend::PixelBox grown{boxes[i].x - 1, boxes[i].y - 1, boxes[i].w + 2, boxes[i].h + 2};
    if (backend::intersect(grown, b).empty()) {
      ++i;
      continue;
    }
    b = unite(b, boxes[i]);
    boxes.erase(boxes.begin() + ptrdiff_t(i));
    i = 0;
  }
  boxes.push_back(b);
  if (boxes.size() > 8) {
    backend::PixelBox all;
    for (const auto& x : boxes) all = unite(all, x);
    boxes.assign(1, all);
  }
}

// Where this frame's commands differ from those the canvas shows (all of it when it shows
// nothing yet); the commands are kept as shown.
void WebGlRenderBackend::changes(const std::vector<DrawCommand>& commands, Areas& dirty) {
  const Size design = Director::getInstance().getWinSize();
  const float sx = float(bufferW_) / design.width, sy = float(bufferH_) / design.height;
  const backend::PixelBox whole{0, 0, bufferW_, bufferH_};
  next_.resize(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) {
    const DrawCommand& cmd = commands[i];
    Shown& s = next_[i];
    s.kind = cmd.kind;
    s.additive = cmd.additive;
    s.inverted = cmd.inverted;
    s.threshold = cmd.alphaThreshold;
    s.scissor = cmd.kind == DrawCommand::Kind::ScissorBegin ? cmd.scissor : Rect();
    s.vertices.clear();
    s.box = {};
    s.picture = 0;
    if (cmd.kind == DrawCommand::Kind::ScissorBegin) {
      const Rect& r = cmd.scissor;
      int x0 = int(std::floor(r.getMinX() * sx)), x1 = int(std::ceil(r.getMaxX() * sx));
      int y0 = int(std::floor(r.getMinY() * sy)), y1 = int(std::ceil(r.getMaxY() * sy));
      s.box = backend::PixelBox{x0, y0, x1 - x0, y1 - y0};
    }
    if (cmd.kind != DrawCommand::Kind::Triangles) continue;
    const std::vector<Vertex>& vs = cmd.triangles();
    if (cmd.texture) {
      Uploaded* up = textureFor(cmd.texture);
      s.picture = up ? up->serial : ~uint64_t(0);  // ~0: drawn as nothing
    }
    s.vertices.assign(vs.begin(), vs.end());
    if (vs.empty()) continue;
    float x0 = vs[0].pos.x, x1 = x0, y0 = vs[0].pos.y, y1 = y0;
    for (const Vertex& v : vs) {
      x0 = std::min(x0, v.pos.x);
      x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y);
      y1 = std::max(y1, v.pos.y);
    }
    // A pixel more on every side: what rounding and filtering may reach.
    int px0 = int(std::floor(x0 * sx)) - 1, px1 = int(std::ceil(x1 * sx)) + 1;
    int py0 = int(std::floor(y0 * sy)) - 1, py1 = int(std::ceil(y1 * sy)) + 1;
    s.box = backend::PixelBox{px0, py0, px1 - px0, py1 - py0};
  }

  dirty.boxes.clear();
  bool all = !showing_ || shownW_ != bufferW_ || shownH_ != bufferH_;
  // A clip's or a scissor's structure that changed changes what every command inside it shows.
  auto structural = [](const Shown& s) {
    return s.kind != DrawCommand::Kind::Triangles && s.kind != DrawCommand::Kind::ScissorBegin;
  };
  if (!all) {
    size_t n = shown_.size(), m = next_.size(), head = 0, tail = 0;
    while (head < n && head < m && shown_[head].same(next_[head])) ++head;
    while (tail < n - head && tail < m - head && shown_[n - 1 - tail].same(next_[m - 1 - tail]))
      ++tail;
    if (n - head - tail == m - head - tail) {
      for (size_t i = head; i < m - tail && !all; ++i) {
        const Shown &was = shown_[i], &now = next_[i];
        if (was.same(now)) continue;
        if (structural(was) || structural(now) || was.kind != now.kind) all = true;
        dirty.add(backend::intersect(was.box, whole));
        dirty.add(backend::intersect(now.box, whole));
      }
    } else {
      for (size_t i = head; i < n - tail && !all; ++i) {
        all = structural(shown_[i]) || shown_[i].kind == DrawCommand::Kind::ScissorBegin;
        dirty.add(backend::intersect(shown_[i].box, whole));
      }
      for (size_t i = head; i < m - tail && !all; ++i) {
        all = structural(next_[i]) || next_[i].kind == DrawCommand::Kind::ScissorBegin;
        dirty.add(backend::intersect(next_[i].box, whole));
      }
    }
  }
  shown_.swap(next_);
  shownW_ = bufferW_;
  shownH_ = bufferH_;
  showing_ = true;
  if (all) dirty.boxes.assign(1, whole);
}

void WebGlRenderBackend::present(const std::vector<DrawCommand>& commands) {
  lastPresentMs_ = 0;
  redrawn_ = 0;
  if (bufferW_ <= 0 || bufferH_ <= 0 || !program_ || hold_) return;
  double start = emscripten_get_now();
  changes(commands, dirty_);
  for (const backend::PixelBox& dirty : dirty_.boxes) {
    redrawn_ += dirty.w * dirty.h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(dirty.x, dirty.y, dirty.w, dirty.h);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    draw(commands, bufferW_, bufferH_, Director::getInstance().getWinSize(), &dirty);
  }
  lastPresentMs_ = emscripten_get_now() - start;
}

bool WebGlRenderBackend::renderToPixels(const std::vector<DrawCommand>& commands, int width,
                                        int height, std::vector<uint8_t>& rgba) {
  if (!program_ || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  GLuint fb = 0, color = 0, stencil = 0;
  glGenFramebuffers(1, &fb);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    draw(commands, width, height, Size(float(width), float(height)), nullptr);
    std::vector<uint8_t> up(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    // GL reads bottom row first; the engine's pictures are top row first.
    rgba.resize(up.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(&up[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
  } else {
    log("Cannot draw a %dx%d picture off screen with WebGL", width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &stencil);
  glDeleteTextures(1, &color);
  glDeleteFramebuffers(1, &fb);
  return ok;
}

}  // namespace pe::web
