// Resource lookup and the writable directory.
#include "engine/files.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/base.h"

#ifndef PANDA_DEFAULT_RESOURCES
#define PANDA_DEFAULT_RESOURCES "Resources"
#endif

namespace pe {

namespace fs = std::filesystem;

namespace {

// Resource names come from the game's data (scene files, property lists): they may name files in
// the resources folder and its subfolders ("fonts/Impact.ttf") but never leave it.
bool isSafeResourceName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative data home.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/panda-game/";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) h = fs::temp_directory_path().string();
  return h + "/.local/share/panda-game/";
}

std::set<std::string>& reportedMissing() {
  static auto* s = new std::set<std::string>();
  return *s;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  static auto* f = new FileUtils();
  return *f;
}

FileUtils::FileUtils() : root_(PANDA_DEFAULT_RESOURCES), writable_(defaultWritablePath()) {}

void FileUtils::setResourceRoot(const std::string& dir) {
  root_ = dir.empty() ? std::string(PANDA_DEFAULT_RESOURCES) : dir;
  reportedMissing().clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
  if (isSafeResourceName(name)) {
    fs::path p = fs::path(root_) / name;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  if (reportedMissing().insert(name).second) log("Missing asset: %s", name.c_str());
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
  std::error_code ec;
  // A full path (built from the writable directory, say) is only looked at, never opened.
  if (!name.empty() && name.front() == '/') return fs::is_regular_file(name, ec);
  return isSafeResourceName(name) && fs::is_regular_file(fs::path(root_) / name, ec);
}

std::optional<std::string> FileUtils::readFile(const std::string& name, size_t limit) {
  return readHead(name, limit, limit);
}

// The size is looked at before anything is read, and the read stops one byte past the limit, so
// a file that grows meanwhile is refused too, never read whole.
std::optional<std::string> FileUtils::readHead(const std::string& name, size_t limit, size_t count,
                                               uintmax_t* sizeOut) {
  std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  auto refuse = [&] {
    log("Asset %s refused: more than %zu bytes, the most a file of its kind may hold", name.c_str(),
        limit);
    return std::nullopt;
  };
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > limit) return refuse();
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    log("Cannot read asset: %s", name.c_str());
    return std::nullopt;
  }
  bool whole = count >= limit;
  size_t most = whole ? limit + 1 : count;
  std::string out;
  out.reserve(size_t(std::min<uintmax_t>(size, most)));
  char buf[16384];
  while (out.size() < most && in) {
    in.read(buf, std::streamsize(std::min(sizeof buf, most - out.size())));
    out.append(buf, size_t(in.gcount()));
  }
  if (in.bad()) {
    log("Cannot read asset: %s", name.c_str());
    return std::nullopt;
  }
  if (whole && out.size() > limit) return refuse();
  if (sizeOut) *sizeOut = std::max<uintmax_t>(size, out.size());
  return out;
}

void FileUtils::setWritablePath(const std::string& dir) {
  writable_ = dir.empty() ? defaultWritablePath() : dir;
  if (writable_.back() != '/') writable_.push_back('/');
  writableMade_ = false;
}

const std::string& FileUtils::getWritablePath() const {
  if (!writableMade_) {
    std::error_code ec;
    fs::create_directories(writable_, ec);
    if (ec)
      log("Cannot create the writable directory %s: %s", writable_.c_str(), ec.message().c_str());
    writableMade_ = true;
  }
  return writable_;
}

}  // namespace pe
