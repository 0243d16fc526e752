// Where files are: the resources folder and the writable directory.
#pragma once

#include <optional>
#include <string>

namespace pe {

class FileUtils {
 public:
  static FileUtils& getInstance();
  void setResourceRoot(const std::string& dir);  // default: the game's Resources/
  const std::string& getResourceRoot() const { return root_; }
  // The full path of a resource, or "" (with one log line per name: "Missing asset: NAME").
  std::string fullPathForFilename(const std::string& name);
  bool isFileExist(const std::string& name) const;
  std::optional<std::string> readFile(const std::string& name);  // resource contents
  void setWritablePath(const std::string& dir);
  // Ends with '/'; the directory is created on first use.
  const std::string& getWritablePath() const;

 private:
  FileUtils();
  std::string root_, writable_;
  mutable bool writableMade_ = false;
};

}  // namespace pe
