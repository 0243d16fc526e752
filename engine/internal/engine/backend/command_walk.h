// The walk through a frame's draw commands that every drawing back end makes the same way: a
// clipping node's stencil gathered (clipping nodes inside a stencil count as its geometry), clips
// nested, and scissors in the target's pixels, each inside the one around it. The back end says
// what each step draws.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/backend/render.h"
#include "engine/base.h"

namespace pe::backend {

// A rectangle of the target's pixels.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

inline PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return PixelBox{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// `Clip` is the back end's own record of one clipping node.
template <class Clip>
struct CommandWalk {
  std::function<void()> flush;                             // before every other command
  std::function<void(const DrawCommand&)> triangles;       // content, outside no empty scissor
  std::function<void(Clip&, const DrawCommand&)> begin;    // a clipping node starts
  std::function<void(Clip&, const DrawCommand&)> stencil;  // its stencil's triangles
  std::function<bool(Clip&, size_t depth)> content;        // the stencil is complete (false: stop)
  std::function<bool(Clip&, size_t depth)> end;            // and its content is drawn (false: stop)
  std::function<void()> dropped;                 // a clip ended with no content (optional)
  std::function<void(const PixelBox*)> scissor;  // the scissor from now on; null: none

  // Rows counted from the target's top (`topRowFirst`) or its bottom; `within`: a scissor around
  // everything. False when a step stopped.
  bool run(const std::vector<DrawCommand>& commands, int targetW, int targetH, Size design,
           bool topRowFirst, const PixelBox* within = nullptr) {
    struct Open {
      Clip clip;
      bool collecting = true;  // the stencil's commands are being gathered
      int nested = 0;          // clipping nodes inside the stencil
    };
    std::vector<Open> clips;
    std::vector<PixelBox> scissors;
    const float sx = float(targetW) / design.width, sy = float(targetH) / design.height;
    auto top = [&]() -> const PixelBox* { return scissors.empty() ? nullptr : &scissors.back(); };
    if (within) {
      scissors.push_back(*within);
      scissor(top());
    }
    for (const DrawCommand& cmd : commands) {
      Open* gathering = !clips.empty() && clips.back().collecting ? &clips.back() : nullptr;
      if (cmd.kind != DrawCommand::Kind::Triangles) flush();
      switch (cmd.kind) {
        case DrawCommand::Kind::Triangles:
          if (cmd.triangles().size() < 3) break;
          if (gathering)
            stencil(gathering->clip, cmd);
          else if (scissors.empty() || !scissors.back().empty())
            triangles(cmd);
          break;
        case DrawCommand::Kind::ClipBegin:
          if (gathering) {
            ++gathering->nested;
          } else {
            clips.emplace_back();
            begin(clips.back().clip, cmd);
          }
          break;
        case DrawCommand::Kind::ClipContent:
          if (!gathering || gathering->nested > 0) break;
          gathering->collecting = false;
          if (!content(gathering->clip, clips.size() - 1)) return false;
          scissor(top());
          break;
        case DrawCommand::Kind::ClipEnd: {
          if (clips.empty()) break;
          if (gathering) {
            if (gathering->nested > 0) {
              --gathering->nested;
              break;
            }
            clips.pop_back();  // no content marker: nothing was drawn
            if (dropped) dropped();
            break;
          }
          Clip c = std::move(clips.back().clip);
          clips.pop_back();
          if (!end(c, clips.size())) return false;
          break;
        }
        case DrawCommand::Kind::ScissorBegin: {
          if (gathering) break;
          const Rect& s = cmd.scissor;
          float low = topRowFirst ? design.height - s.getMaxY() : s.getMinY();
          float high = topRowFirst ? design.height - s.getMinY() : s.getMaxY();
          int x0 = int(std::lround(s.getMinX() * sx)), x1 = int(std::lround(s.getMaxX() * sx));
          int y0 = int(std::lround(low * sy)), y1 = int(std::lround(high * sy));
          PixelBox b{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
          b = intersect(b, PixelBox{0, 0, targetW, targetH});
          if (!scissors.empty()) b = intersect(b, scissors.back());
          scissors.push_back(b);
          scissor(top());
          break;
        }
        case DrawCommand::Kind::ScissorEnd:
          if (gathering || scissors.size() <= (within ? 1u : 0u)) break;
          scissors.pop_back();
          scissor(top());
          break;
      }
    }
    flush();
    return true;
  }
};

}  // namespace pe::backend
