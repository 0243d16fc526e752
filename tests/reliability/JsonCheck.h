// A strict JSON check (RFC 8259, text in UTF-8): is a trace line exactly one valid value?
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jsoncheck {

// Checks text by recursive descent, with one cursor, `i_`, that only moves forward over `s_`.
// `wholeValue` skips blanks, parses one value and then demands that the cursor stands at the end,
// so trailing text fails. `value` picks a parser by the first byte, and `container` calls back
// into `value` for what it holds. A failed parse leaves the cursor where it stopped, so a Checker
// serves for one `wholeValue` call.
class Checker {
 public:
  explicit Checker(std::string_view s) : s_(s) {}
  bool wholeValue() {
    blanks();
    if (!value(0)) return false;
    blanks();
    return i_ == s_.size();
  }

 private:
  // The outermost value has depth 0, so 257 nested empty arrays pass and 258 fail. The limit
  // bounds the recursion between `value` and `container`.
  static constexpr int kMaxDepth = 256;

  bool more() const { return i_ < s_.size(); }
  // Call only when `more()` is true. The cast keeps bytes from 0x80 up positive where `char` is
  // signed, which the range tests rely on.
  unsigned char at() const { return static_cast<unsigned char>(s_[i_]); }
  void blanks() {
    while (more() && (at() == ' ' || at() == '\t' || at() == '\n' || at() == '\r')) ++i_;
  }
  bool literal(std::string_view word) {
    // `substr` shortens itself at the end of the text, so a cut-off word such as "tru" compares
    // unequal.
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool digits() {
    size_t start = i_;
    while (more() && at() >= '0' && at() <= '9') ++i_;
    return i_ > start;
  }
  bool number() {
    if (more() && at() == '-') ++i_;
    if (!more()) return false;
    // A leading zero stands alone: for "01" this stops after the 0, and `wholeValue` then fails
    // with the cursor at 1 of 2.
    if (at() == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (more() && at() == '.') {
      ++i_;
      if (!digits()) return false;
    }
    if (more() && (at() == 'e' || at() == 'E')) {
      ++i_;
      if (more() && (at() == '+' || at() == '-')) ++i_;
      if (!digits()) return false;
    }
    return true;
  }
  static bool hex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  // One UTF-8 sequence of two to four bytes: no overlong forms, no surrogates, up to U+10FFFF.
  bool utf8() {
    unsigned char c = at();
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    ++i_;
    for (int k = 0; k < extra; ++k) {
      if (!more() || (at() & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which passes the
      // minimum of 0x800.
      cp = (cp << 6) | (at() & 0x3F);
      ++i_;
    }
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  }
  bool string() {
    ++i_;  // the opening quote
    while (more()) {
      unsigned char c = at();
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (!more()) return false;
        char e = char(at());
        ++i_;
        if (e == 'u') {
          // Only the four hex digits are checked; an unpaired surrogate escape passes.
          for (int k = 0; k < 4; ++k, ++i_) {
            if (!more() || !hex(at())) return false;
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      } else if (c >= 0x80) {
        if (!utf8()) return false;
      } else {
        ++i_;
      }
    }
    return false;
  }
  bool value(int depth) {
    if (depth > kMaxDepth || !more()) return false;
    switch (at()) {
      case '{':
        return container(depth, '}', true);
      case '[':
        return container(depth, ']', false);
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }
  bool container(int depth, char close, bool object) {
    ++i_;
    blanks();
    // An empty container is accepted only here. After a comma the loop demands another member, so
    // "[1,]" fails.
    if (more() && at() == static_cast<unsigned char>(close)) {
      ++i_;
      return true;
    }
    while (true) {
      blanks();
      if (object) {
        if (!more() || at() != '"' || !string()) return false;
        blanks();
        if (!more() || at() != ':') return false;
        ++i_;
        blanks();
      }
      if (!value(depth + 1)) return false;
      blanks();
      if (!more()) return false;
      if (at() == static_cast<unsigned char>(close)) {
        ++i_;
        return true;
      }
      if (at() != ',') return false;
      ++i_;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

inline bool isJson(std::string_view s) { return Checker(s).wholeValue(); }

}  // namespace jsoncheck
