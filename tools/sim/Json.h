// Writing the trace: JSON strings escaped so that every line parses, numbers in short form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace json {

// A quoted JSON string. Quotes, backslashes and control characters are escaped; UTF-8 passes
// through; bytes that are not UTF-8 become U+FFFD so the trace stays valid text.
std::string quote(std::string_view s);
// The shortest text that reads back as the same value; non-finite values are written as null.
std::string number(float v);
std::string number(double v);
inline std::string number(int v) { return std::to_string(v); }
inline std::string number(int64_t v) { return std::to_string(v); }
inline std::string number(unsigned v) { return std::to_string(v); }
inline std::string boolean(bool v) { return v ? "true" : "false"; }

// Builds one object, field by field, in the order they are added.
class Object {
 public:
  Object& raw(std::string_view key, std::string_view json);  // a value already in JSON
  Object& str(std::string_view key, std::string_view s) { return raw(key, quote(s)); }
  template <class N>
  Object& num(std::string_view key, N v) {
    return raw(key, number(v));
  }
  Object& flag(std::string_view key, bool v) { return raw(key, boolean(v)); }
  std::string text() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

// Builds one array.
class Array {
 public:
  Array& raw(std::string_view json);
  std::string text() const { return "[" + body_ + "]"; }

 private:
  std::string body_;
};

}  // namespace json
