// Numbered generations of store values, for the crash and power-loss tests: one flush writes one
// whole generation, and a store read back must hold exactly one of them, never a mix. Every key
// changes from one generation to the next, and the number of keys swings between a store about the
// game's size and one spread over several pages, so flushes grow, split and shrink the file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/store_file.h"

namespace storegen {

using Value = pe::StoreFile::Value;
using Type = pe::StoreFile::Type;
using Values = std::map<std::string, Value>;

// A count the long form of a test sets in the environment (scripts/store-torture), or `fallback`.
inline int envCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

constexpr int kKeys = 24;     // about the game's own keys, of each type
constexpr int kPadMax = 240;  // the most extra keys a generation holds

// Every key a generation may hold, in a fixed order: the number, one that comes and goes, the
// game-sized set, then the extra ones.
inline const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> n = {"GENERATION", "ODD"};
    for (int i = 0; i < kKeys; ++i) n.push_back("KEY_" + std::to_string(i));
    char name[32];
    for (int j = 0; j < kPadMax; ++j) {
      std::snprintf(name, sizeof name, "PANDA_PAD_%03d_PROGRESS", j);
      n.push_back(name);
    }
    return n;
  }();
  return all;
}

// The value of names()[slot] in generation g (none at all for g 0).
inline std::optional<Value> valueOf(int g, int slot) {
  if (g <= 0) return std::nullopt;
  if (slot == 0) return Value{Type::Int, double(g)};
  if (slot == 1) return g % 5 ? std::optional<Value>(Value{Type::Int, double(g)}) : std::nullopt;
  int i = slot - 2;
  if (i < kKeys) {
    switch (i % 3) {
      case 0:
        return Value{Type::Int, double(g % 1000000) * 31 + i};
      case 1:
        return Value{Type::Float, double(g % 100000) + 0.25 * (i % 4)};
      default:
        return Value{Type::Bool, double((g + i) % 2)};
    }
  }
  int pads = (g % 4) * (kPadMax / 3);
  return i - kKeys < pads ? std::optional<Value>(Value{Type::Int, double(g)}) : std::nullopt;
}

// What the store holds after generation g.
inline Values expected(int g) {
  Values v;
  for (size_t slot = 0; slot < names().size(); ++slot) {
    if (auto value = valueOf(g, int(slot))) v[names()[slot]] = *value;
  }
  return v;
}

// Stages generation g (sets every key it holds, removes every other); the caller flushes.
inline void write(pe::StoreFile& s, int g) {
  for (size_t slot = 0; slot < names().size(); ++slot) {
    const std::string& key = names()[slot];
    auto v = valueOf(g, int(slot));
    if (!v) {
      s.removeKey(key);
    } else if (v->type == Type::Int) {
      s.setIntegerForKey(key, int(v->number));
    } else if (v->type == Type::Float) {
      s.setFloatForKey(key, float(v->number));
    } else {
      s.setBoolForKey(key, v->number != 0);
    }
  }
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
  size_t present = 0;
  for (size_t slot = 0; slot < names().size(); ++slot) {
    const std::string& key = names()[slot];
    auto want = valueOf(g, int(slot));
    auto it = got.find(key);
    std::string at = "generation " + std::to_string(g) + " with " + key;
    if (!want && it != got.end()) {
      why = at + " left over";
      return -1;
    }
    if (!want) continue;
    ++present;
    if (it == got.end()) {
      why = at + " missing";
      return -1;
    }
    if (it->second.type != want->type || it->second.number != want->number) {
      why = at + " = " + std::to_string(it->second.number) + " (wanted " +
            std::to_string(want->number) + ")";
      return -1;
    }
  }
  if (got.size() != present) {
    why = "generation " + std::to_string(g) + " with keys of no generation";
    return -1;
  }
  return g;
}

}  // namespace storegen
