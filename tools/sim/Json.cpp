/*
 * Produces the text pieces of JSON: quoted strings, shortest numbers, and objects or arrays grown
 * by appending to one string. Object::raw quotes its key but takes the value as finished JSON, as
 * Array::raw does, so plain values go through quote, number or boolean first.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace json {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8Length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t len;
  uint32_t cp;
  // C0 and C1 could only start overlong two-byte forms, and F5 upwards would exceed U+10FFFF, so
  // none of them is accepted as a lead byte.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Six payload bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

}  // namespace

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t len = utf8Length(s, i);
      if (len == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        // Only one byte is consumed, so a valid character right after a broken sequence survives:
        // E2 82 41 gives two U+FFFD and then A.
        ++i;
      } else {
        out.append(s.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(char(c));
        }
    }
    ++i;
  }
  out.push_back('"');
  return out;
}

template <class F>
static std::string shortest(F v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  // F keeps its own precision here: 0.1f prints as 0.1, not with the extra digits of its double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "null";
  return std::string(buf, end);
}

std::string number(float v) { return shortest(v); }
std::string number(double v) { return shortest(v); }

Object& Object::raw(std::string_view key, std::string_view value) {
  // A field holds at least its quoted key, so an empty body means this is the first one.
  if (!body_.empty()) body_.push_back(',');
  body_ += quote(key);
  body_.push_back(':');
  body_.append(value);
  return *this;
}

Array& Array::raw(std::string_view value) {
  if (!body_.empty()) body_.push_back(',');
  body_.append(value);
  return *this;
}

}  // namespace json
