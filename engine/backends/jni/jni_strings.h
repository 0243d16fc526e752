// Text across the JVM boundary. The game's text is UTF-8; Java strings are UTF-16. JNI's own
// "UTF" calls take modified UTF-8 (no 4-byte forms, NUL as two bytes, no checking), so every
// string goes through UTF-16 here instead: correct outside the Basic Multilingual Plane, and
// bytes that are not valid UTF-8 arrive as U+FFFD rather than as garbage or a JVM abort.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace pe::jni {

// UTF-8 to UTF-16. Each maximal invalid subsequence (a stray continuation byte, a truncated or
// overlong form, an encoded surrogate, a value above U+10FFFF) becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local Java string, or null with the Java exception left pending (out of memory).
jstring newString(JNIEnv* env, std::string_view utf8);
// The text of a Java string ("" for null).
std::string toUtf8(JNIEnv* env, jstring s);

}  // namespace pe::jni
