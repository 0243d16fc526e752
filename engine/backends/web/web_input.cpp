// Touch and page events turned into the game's input.
#include "web/web_input.h"

namespace pe::web {

void WebInput::fingersMoved(const std::vector<std::pair<long, Vec2>>& moved) {
  std::vector<std::pair<int64_t, Vec2>> design;
  design.reserve(moved.size());
  for (const auto& [id, p] : moved) design.emplace_back(id, sink_.toDesign(p));
  fingers_.fingersMoved(design);
}

void WebInput::hidden() {
  if (background_) return;
  fingers_.cancelAll();  // their ends would never come while the page is away
  background_ = true;
  sink_.background();
}

void WebInput::shown() {
  if (!background_) return;
  background_ = false;
  sink_.foreground();
}

}  // namespace pe::web
