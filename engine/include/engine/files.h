// Where files are: the resources folder and the writable directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pe {

// The most bytes a resource of each kind may hold: far beyond any real one (the largest here are
// a 4 KB property list, a 0.7 MB font and a 32 KB sound), so a damaged or hostile file is refused
// before it is read rather than read whole.
struct AssetLimits {
  static constexpr size_t kPropertyList = size_t(1) << 20;
  static constexpr size_t kFont = size_t(16) << 20;
  static constexpr size_t kSound = size_t(4) << 20;
};

class FileUtils {
 public:
  static FileUtils& getInstance();
  void setResourceRoot(const std::string& dir);  // default: the game's Resources/
  const std::string& getResourceRoot() const { return root_; }
  // The full path of a resource, or "" (with one log line per name: "Missing asset: NAME").
  std::string fullPathForFilename(const std::string& name);
  bool isFileExist(const std::string& name) const;
  // A resource's contents; nullopt with one log line when it is missing, cannot be read or holds
  // more than `limit` bytes (then nothing of it is read).
  std::optional<std::string> readFile(const std::string& name, size_t limit);
  // The first `count` bytes (fewer in a shorter file) of a resource that a back end reads itself,
  // for a look at what it is, and the file's size; refused as readFile refuses.
  std::optional<std::string> readHead(const std::string& name, size_t limit, size_t count,
                                      uintmax_t* size = nullptr);
  void setWritablePath(const std::string& dir);
  // Ends with '/'; the directory is created on first use.
  const std::string& getWritablePath() const;

 private:
  FileUtils();
  std::string root_, writable_;
  mutable bool writableMade_ = false;
};

}  // namespace pe
