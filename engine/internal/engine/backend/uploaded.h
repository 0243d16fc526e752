// A drawing back end's own copy of a texture (a GPU texture, say), kept with the texture under the
// back end's address. `Data` derives from Texture2D::BackendData with an `owner` (null once its
// back end has gone) and a `tex` (false while the copy is not there).
#pragma once

#include <memory>

#include "engine/sprite.h"

namespace pe::backend {

// The back end's copy, or null: one left by an earlier back end at the same address, or lost, is
// dropped so that it is made anew.
template <class Data, class Owner>
Data* uploadedFor(Texture2D* tex, const Owner* owner) {
  auto& data = tex->backendData();
  auto it = data.find(owner);
  if (it == data.end()) return nullptr;
  auto* u = static_cast<Data*>(it->second.get());
  if (u->owner == owner && u->tex) return u;
  data.erase(it);
  return nullptr;
}

// Keeps a new copy with the texture. The copy is the picture from now on: a file's pixels go
// (decoded again if they are asked for).
template <class Data, class Owner>
Data* keepUploaded(Texture2D* tex, Owner* owner, std::unique_ptr<Data> u) {
  Data* kept = u.get();
  kept->owner = owner;
  tex->backendData()[owner] = std::move(u);
  tex->releasePixels();
  return kept;
}

}  // namespace pe::backend
