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
