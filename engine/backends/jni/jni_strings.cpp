/*
 * Two converters do the work and the two JNI functions wrap them: one decodes bytes and hands the
 * units to the JVM, the other copies the units out and encodes them. The decoder checks a whole
 * sequence before appending it, so whatever comes in, the text that leaves either converter is
 * well formed.
 */
#include "jni/jni_strings.h"

namespace pe::jni {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, giving 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view in) {
  std::u16string out;
  // Enough for any input, since no form yields more units than it has bytes (four bytes make two
  // units).
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out.push_back(char16_t(b));
      ++i;
      continue;
    }
    // Length and the allowed range of the first continuation byte (which rules out overlong
    // forms, surrogates and values above U+10FFFF in one check).
    int len = 0;
    // Only E0, ED, F0 and F4 narrow this range; E0 80 would be overlong, so after E0 the next byte
    // starts at A0.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);  // a continuation byte or a byte no form starts with
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < len; ++k, ++j) {
      // Past the end a 0 stands in, so in[j] is not read there.
      unsigned char c = j < n ? static_cast<unsigned char>(in[j]) : 0;
      unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
      if (j >= n || c < min || c > max) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok) {
      appendCodePoint(out, cp);
    } else {
      out.push_back(kReplacement);  // the bytes read so far are one invalid subsequence
    }
    // After a failure j is at the byte that did not fit, which is read again as a possible start:
    // E2 82 41 gives U+FFFD, then "A". As j is at least i + 1, the loop moves on each time.
    i = j;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
        in[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i uses up the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

jstring newString(JNIEnv* env, std::string_view utf8) {
  std::u16string text = utf8ToUtf16(utf8);
  static_assert(sizeof(char16_t) == sizeof(jchar));
  return env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
}

std::string toUtf8(JNIEnv* env, jstring s) {
  if (!s) return "";
  jsize len = env->GetStringLength(s);
  std::u16string text(size_t(len), u'\0');
  // Copies without pinning: nothing to release, and safe on any thread.
  env->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(text.data()));
  return utf16ToUtf8(text);
}

}  // namespace pe::jni
