// Numbered generations of store values, for the crash and power-loss tests: one flush writes one
// whole generation, and a store read back must hold exactly one of them, never a mix. Every key
// changes from one generation to the next, and the number of keys swings between a store about the
// game's size and one spread over several pages, so flushes grow, split and shrink the file.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "engine/backend/store_file.h"

namespace storegen {

using Value = pe::StoreFile::Value;
using Type = pe::StoreFile::Type;
using Values = std::map<std::string, Value>;

constexpr int kKeys = 24;     // about the game's own keys, of each type
constexpr int kPadMax = 240;  // the most extra keys a generation holds

inline std::string keyName(int i) { return "KEY_" + std::to_string(i); }
inline std::string padName(int j) {
  char name[32];
  std::snprintf(name, sizeof name, "PANDA_PAD_%03d_PROGRESS", j);
  return name;
}
inline int padCount(int g) { return (g % 4) * (kPadMax / 3); }

// What the store holds after generation g (none at all for 0).
inline Values expected(int g) {
  Values v;
  if (g <= 0) return v;
  v["GENERATION"] = {Type::Int, double(g)};
  for (int i = 0; i < kKeys; ++i) {
    switch (i % 3) {
      case 0:
        v[keyName(i)] = {Type::Int, double(g % 1000000) * 31 + i};
        break;
      case 1:
        v[keyName(i)] = {Type::Float, double(g % 100000) + 0.25 * (i % 4)};
        break;
      default:
        v[keyName(i)] = {Type::Bool, double((g + i) % 2)};
        break;
    }
  }
  if (g % 5 != 0) v["ODD"] = {Type::Int, double(g)};
  for (int j = 0; j < padCount(g); ++j) v[padName(j)] = {Type::Int, double(g)};
  return v;
}

// Stages generation g (sets every key it holds, removes every other); the caller flushes.
inline void write(pe::StoreFile& s, int g) {
  Values want = expected(g);
  auto put = [&](const std::string& key) {
    auto it = want.find(key);
    if (it == want.end()) {
      s.removeKey(key);
    } else if (it->second.type == Type::Int) {
      s.setIntegerForKey(key, int(it->second.number));
    } else if (it->second.type == Type::Float) {
      s.setFloatForKey(key, float(it->second.number));
    } else {
      s.setBoolForKey(key, it->second.number != 0);
    }
  };
  put("GENERATION");
  put("ODD");
  for (int i = 0; i < kKeys; ++i) put(keyName(i));
  for (int j = 0; j < kPadMax; ++j) put(padName(j));
}

// The generation the store holds (0 when empty), or -1 when it holds no whole generation; `why`
// then names the first key that is off.
inline int read(pe::StoreFile& s, std::string& why) {
  Values got = s.dump();
  if (got.empty()) return 0;
  auto gen = got.find("GENERATION");
  if (gen == got.end() || gen->second.type != Type::Int || gen->second.number < 1) {
    why = "no generation number among " + std::to_string(got.size()) + " keys";
    return -1;
  }
  int g = int(gen->second.number);
  Values want = expected(g);
  for (const auto& [key, v] : want) {
    auto it = got.find(key);
    if (it == got.end()) {
      why = "generation " + std::to_string(g) + " without " + key;
      return -1;
    }
    if (it->second.type != v.type || it->second.number != v.number) {
      why = "generation " + std::to_string(g) + " with " + key + " = " +
            std::to_string(it->second.number) + " (wanted " + std::to_string(v.number) + ")";
      return -1;
    }
  }
  for (const auto& [key, v] : got) {
    if (!want.count(key)) {
      why = "generation " + std::to_string(g) + " with " + key + " left over";
      return -1;
    }
  }
  return g;
}

}  // namespace storegen
