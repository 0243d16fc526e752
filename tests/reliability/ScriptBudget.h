// A script's virtual time kept within a budget, for runs of many generated scripts: waits, frame
// counts and swipe times are capped and, past a budget for the whole script, set to nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "Script.h"

namespace scriptbudget {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Keeps a mutant's virtual time short: waits, frame counts and swipe times are capped and,
// past a budget for the whole script, set to nothing. Only lines that already read as such
// commands are touched, so what a line means to the parser stays the same.
inline std::string bounded(const std::string& script) {
  double budget = 8.0;
  std::vector<std::string> lines = linesOf(script);
  for (auto& line : lines) {
    std::vector<std::string> w;
    try {
      w = splitWords(line);
    } catch (const ScriptError&) {
      continue;
    }
    if (w.empty()) continue;
    auto cap = [&](size_t i, double most, double perUnit) {
      double v = 0;
      try {
        v = parseNumber(w[i], "");
      } catch (const ScriptError&) {
        return;
      }
      if (v < 0) return;
      double allowed = std::max(0.0, std::min(most, budget / perUnit));
      if (v > allowed) {
        v = std::floor(allowed * 100) / 100;
        w[i] = (perUnit == 1) ? std::to_string(v) : std::to_string(int(v));
        line.clear();
        for (size_t k = 0; k < w.size(); ++k) line += (k ? " " : "") + scriptWord(w[k]);
      }
      budget -= v * perUnit;
    };
    if (w[0] == "wait" && w.size() == 2) cap(1, 3.0, 1);
    if (w[0] == "frames" && w.size() == 2) cap(1, 120, 1.0 / 60);
    if (w[0] == "swipe" && (w.size() == 6 || w.size() == 7)) cap(5, 1.0, 1);
  }
  return joinLines(lines);
}

}  // namespace scriptbudget
