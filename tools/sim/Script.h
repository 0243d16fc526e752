// The script's words: blanks separate them, "#" starts a comment, a word with blanks is written
// in double quotes (inside them \" is a quote and \\ a backslash).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in the script or the arguments; the simulator exits with status 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> splitWords(const std::string& line);  // throws ScriptError

// Strict number parsing: the whole word must be the number.
double parseNumber(const std::string& word, const char* what);
int parseInt(const std::string& word, const char* what);
uint32_t parseUint32(const std::string& word, const char* what);
// A length of time in seconds, from 0 to `most`; anything else (negative, huge, not a number) is
// refused, so no frame count is ever computed from it.
double parseSeconds(const std::string& word, const char* what, double most);

// The longest times a script may ask for: a virtual day of waiting, a minute of swiping.
constexpr double kMostWaitSeconds = 86400;
constexpr double kMostSwipeSeconds = 60;
constexpr int kMostFrames = int(kMostWaitSeconds) * 60;
