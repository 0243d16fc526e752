// The core's look at sound and font files before a back end opens them.
#include "engine/backend/assets.h"

#include <cstdint>
#include <map>

#include "engine/base.h"
#include "engine/files.h"

namespace pe {

namespace {

// Enough of a file to see what it is: an MP3's tag and first frame, a font's table directory.
constexpr size_t kHead = 64 * 1024;

uint32_t bigEndian(const std::string& s, size_t at, int bytes) {
  uint32_t n = 0;
  for (int k = 0; k < bytes; ++k) n = (n << 8) | uint8_t(s[at + size_t(k)]);
  return n;
}

bool endsWith(const std::string& s, const char* tail) {
  std::string t = tail;
  if (s.size() < t.size()) return false;
  for (size_t k = 0; k < t.size(); ++k) {
    char c = s[s.size() - t.size() + k];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != t[k]) return false;
  }
  return true;
}

// An ID3v2 tag (skipped, with its padding) and then the header of an MPEG layer III frame.
bool looksLikeMp3(const std::string& head) {
  size_t at = 0;
  if (head.compare(0, 3, "ID3") == 0 && head.size() >= 10) {
    uint32_t size = 0;
    for (size_t k = 6; k < 10; ++k) size = (size << 7) | (uint8_t(head[k]) & 0x7F);
    at = 10 + size + ((uint8_t(head[5]) & 0x10) ? 10 : 0);
    if (at >= head.size()) return head.size() == kHead;  // a tag longer than we look at
    while (at < head.size() && head[at] == 0) ++at;
  }
  if (at + 4 > head.size()) return false;
  auto b1 = uint8_t(head[at + 1]), b2 = uint8_t(head[at + 2]);
  bool sync = uint8_t(head[at]) == 0xFF && (b1 & 0xE0) == 0xE0;
  bool version = ((b1 >> 3) & 3) != 1;  // 1 is reserved
  bool layer3 = ((b1 >> 1) & 3) == 1;
  bool bitrate = (b2 >> 4) != 0 && (b2 >> 4) != 15;
  bool rate = ((b2 >> 2) & 3) != 3;
  return sync && version && layer3 && bitrate && rate;
}

// A table directory (or, in a collection, each font's) that lies within the file.
bool looksLikeFont(const std::string& head, uintmax_t size) {
  auto directoryFits = [&](size_t at) {
    if (at + 12 > head.size()) return false;
    uint32_t tag = bigEndian(head, at, 4);
    if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */) {
      return false;
    }
    uint32_t tables = bigEndian(head, at + 4, 2);
    if (tables == 0 || at + 12 + 16 * size_t(tables) > head.size()) return false;
    for (uint32_t t = 0; t < tables; ++t) {
      size_t record = at + 12 + 16 * size_t(t);
      uint64_t offset = bigEndian(head, record + 8, 4), length = bigEndian(head, record + 12, 4);
      if (offset + length > size) return false;
    }
    return true;
  };
  if (head.compare(0, 4, "ttcf") == 0) {
    if (head.size() < 12) return false;
    uint32_t fonts = bigEndian(head, 8, 4);
    if (fonts == 0 || 12 + 4 * size_t(fonts) > head.size()) return false;
    for (uint32_t f = 0; f < fonts; ++f) {
      if (!directoryFits(bigEndian(head, 12 + 4 * size_t(f), 4))) return false;
    }
    return true;
  }
  return directoryFits(0);
}

// One verdict a file, per resources folder: "" for a bad file, after its one log line.
template <class Judge>
std::string judgedOnce(const std::string& name, size_t limit, Judge judge) {
  static auto* verdicts = new std::map<std::string, std::string>();
  FileUtils& files = FileUtils::getInstance();
  std::string where = files.getResourceRoot() + "/" + name;
  if (auto it = verdicts->find(where); it != verdicts->end()) return it->second;
  std::string path;
  uintmax_t size = 0;
  if (auto head = files.readHead(name, limit, kHead, &size)) {  // else logged by the reader
    if (judge(*head, size)) path = files.fullPathForFilename(name);
  }
  verdicts->emplace(std::move(where), path);
  return path;
}

}  // namespace

std::string playableSound(const std::string& name) {
  return judgedOnce(name, AssetLimits::kSound, [&](const std::string& head, uintmax_t) {
    if (!endsWith(name, ".mp3") || looksLikeMp3(head)) return true;
    log("Not an MP3 sound: %s", name.c_str());
    return false;
  });
}

std::string usableFont(const std::string& fontName) {
  if (fontName.empty()) return "";
  bool named = endsWith(fontName, ".ttf") || endsWith(fontName, ".otf");
  std::string file = "fonts/" + (named ? fontName : fontName + ".ttf");
  return judgedOnce(file, AssetLimits::kFont, [&](const std::string& head, uintmax_t size) {
    if (looksLikeFont(head, size)) return true;
    log("Not a usable font: %s", file.c_str());
    return false;
  });
}

}  // namespace pe
