/*
 * Splits a script line into words and turns words into checked numbers. Bad input throws
 * ScriptError, with `what` naming the argument in the number messages, and no partial result is
 * returned. parseSeconds builds on parseNumber and adds the range check.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0, n = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    // A # starts a comment only where a word would begin, so a#b stays one word.
    if (i == n || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character is kept as it is, so \n inside quotes stays two
        // characters.
        if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        word.push_back(c);
      }
      if (!closed) throw ScriptError("unterminated quoted word");
      if (i < n && !blank(line[i]) && line[i] != '#') {
        throw ScriptError("a quoted word must be followed by a blank");
      }
    } else {
      while (i < n && !blank(line[i])) {
        if (line[i] == '"') throw ScriptError("a quote inside a word");
        word.push_back(line[i++]);
      }
    }
    // An empty pair of quotes gets here too and yields an empty word.
    words.push_back(std::move(word));
  }
  return words;
}

double parseNumber(const std::string& word, const char* what) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  // from_chars reads inf and nan as numbers, hence isfinite; p != end refuses trailing text, as in
  // 1.5x.
  if (word.empty() || ec != std::errc() || p != end || !std::isfinite(v)) {
    throw ScriptError(std::string(what) + " must be a number, not \"" + word + "\"");
  }
  return v;
}

int parseInt(const std::string& word, const char* what) {
  int v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (word.empty() || ec != std::errc() || p != end) {
    throw ScriptError(std::string(what) + " must be a whole number, not \"" + word + "\"");
  }
  return v;
}

uint32_t parseUint32(const std::string& word, const char* what) {
  uint32_t v = 0;
  const char* end = word.data() + word.size();
  // For an unsigned type from_chars takes no minus sign, so -1 fails instead of wrapping round.
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (word.empty() || ec != std::errc() || p != end) {
    throw ScriptError(std::string(what) + " must be a whole number from 0 to 4294967295, not \"" +
                      word + "\"");
  }
  return v;
}

double parseSeconds(const std::string& word, const char* what, double most) {
  double v = parseNumber(word, what);
  // parseNumber has already refused NaN, so these two comparisons settle the range.
  if (v < 0) throw ScriptError(std::string(what) + " must not be negative");
  if (v > most) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", most);
    throw ScriptError(std::string(what) + " must be at most " + limit + " seconds, not \"" + word +
                      "\"");
  }
  return v;
}
