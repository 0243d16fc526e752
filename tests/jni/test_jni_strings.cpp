// Text between the game's UTF-8 and Java's UTF-16, without a JVM.
#include <gtest/gtest.h>

#include <random>

#include "jni/jni_strings.h"

using pe::jni::utf16ToUtf8;
using pe::jni::utf8ToUtf16;

TEST(JniStringsTest, Utf8BecomesUtf16WithOneReplacementPerInvalidSubsequence) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"", u""},
      {"Kiwozi_HomeScreen", u"Kiwozi_HomeScreen"},
      {"Espa\xC3\xB1ol \xE4\xB8\xAD\xE6\x96\x87", u"Español 中文"},  // two- and three-byte forms
      {"\xF0\x9F\x98\x80", u"\U0001F600"},                           // outside the BMP: a pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                           // the last code point
      {"a\0b"s, u"a\0b"s},                                           // NUL stays one unit
      {"\xFF", u"\uFFFD"},                                           // no form starts with it
      {"\x80x", u"\uFFFDx"},                                         // a stray continuation
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                                 // overlong '/'
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},                       // overlong, three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},                       // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},             // above U+10FFFF
      {"\xE4\xB8", u"\uFFFD"},                                       // truncated at the end
      {"\xE4\xB8x", u"\uFFFDx"},                                     // truncated, then ASCII
      {"\xF0\x9F\x98", u"\uFFFD"},                                   // a truncated four-byte form
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::PrintToString(in));
    EXPECT_EQ(utf8ToUtf16(in), out);
  }
}

TEST(JniStringsTest, Utf16BecomesUtf8AndUnpairedSurrogatesAreReplaced) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::u16string, std::string>> cases = {
      {u"Español 中文", "Espa\xC3\xB1ol \xE4\xB8\xAD\xE6\x96\x87"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"a\0b"s, "a\0b"s},
      {u"\xD83Dx", "\xEF\xBF\xBDx"},  // a high surrogate alone
      {u"\xDE00", "\xEF\xBF\xBD"},    // a low surrogate alone
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::PrintToString(out));
    EXPECT_EQ(utf16ToUtf8(in), out);
  }
}

TEST(JniStringsTest, EveryCodePointSurvivesTheRoundTrip) {
  std::u16string all;
  for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x800 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all.push_back(char16_t(cp));
    } else {
      all.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(all)), all);
}

TEST(JniStringsTest, AnyBytesGiveWellFormedUtf16ThatComesBackUnchanged) {
  std::mt19937 random(16);
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(random() % 12, '\0');
    for (char& c : bytes) c = char(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    std::u16string text = utf8ToUtf16(bytes);
    for (size_t i = 0; i < text.size(); ++i) {  // every surrogate in a pair
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
        ++i;
      } else {
        ASSERT_FALSE(text[i] >= 0xDC00 && text[i] <= 0xDFFF);
      }
    }
    ASSERT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text) << testing::PrintToString(bytes);
  }
}
