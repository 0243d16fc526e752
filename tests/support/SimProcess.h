// Running the built panda-sim on a script, as a separate process, and collecting what it left.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace simprocess {

// panda-sim beside this program in the build tree ("" when it is not built).
inline std::string binary() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  fs::path sim = self.parent_path().parent_path() / "tools" / "sim" / "panda-sim";
  return fs::exists(sim) ? sim.string() : "";
}

struct Result {
  int status = -1;  // exit status, or minus the signal that ended it
  std::string err;  // standard error
  std::vector<std::string> trace;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `script` to DIR/mutant.sim and runs panda-sim [extra arguments] --trace … on it.
inline Result run(const std::string& sim, const std::filesystem::path& dir,
                  const std::string& script, const std::vector<std::string>& extra = {}) {
  auto scriptFile = dir / "mutant.sim", traceFile = dir / "trace.jsonl",
       errFile = dir / "stderr.txt";
  std::ofstream(scriptFile, std::ios::binary) << script;
  std::vector<std::string> args{sim};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--trace", traceFile.string(), scriptFile.string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Result r;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int nul = ::open("/dev/null", O_RDWR);
    if (err < 0 || nul < 0) _exit(120);
    dup2(nul, 0);
    dup2(nul, 1);
    dup2(err, 2);
    execv(sim.c_str(), argv.data());
    _exit(121);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.err = readFile(errFile);
  std::istringstream in(readFile(traceFile));
  for (std::string line; std::getline(in, line);) r.trace.push_back(line);
  return r;
}

}  // namespace simprocess
