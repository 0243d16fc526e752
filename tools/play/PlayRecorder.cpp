#include "PlayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

// A word as panda-sim reads it: quoted when it holds blanks, quotes, '#' or nothing.
std::string word(const std::string& s) {
  if (!s.empty() && s.find_first_of(" \t\r\n\"#\\") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  return q + "\"";
}

// A word as the shell reads it: quoted unless it is plainly a path.
std::string shellWord(const std::string& s) {
  if (!s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                        "0123456789_./+-") == std::string::npos) {
    return s;
  }
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Enough digits that the simulator reads back the very same float.
std::string exact(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

bool PlayRecorder::open(const std::string& path, std::string& why) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    why = "cannot write " + path;
    return false;
  }
  std::error_code ec;
  path_ = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) path_ = path;
  return true;
}

void PlayRecorder::begin(uint64_t seed, int64_t clockStart, const std::string& language,
                         const std::map<std::string, pe::StoreBackend::Value>& store) {
  // scripts/sim, from the repository's folder: it builds the simulator when it is not yet there.
  // A name with a line break would end the comment: it is left out then.
  bool oneLine =
      std::none_of(path_.begin(), path_.end(), [](char c) { return c == '\n' || c == '\r'; });
  out_ << "# played in panda-play; replay with: scripts/sim "
       << (oneLine ? shellWord(path_) : std::string("THIS-FILE")) << "\n";
  out_ << "seed " << seed << "\n";
  std::time_t t = static_cast<std::time_t>(clockStart);
  std::tm local{};
  localtime_r(&t, &local);
  char clock[64];
  std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", &local);
  out_ << "clock " << clock << "\n";
  out_ << "language " << word(language) << "\n";
  for (const auto& [key, v] : store) {
    switch (v.type) {
      case pe::StoreBackend::Type::Bool:
        out_ << "store-set bool " << word(key) << (v.number != 0 ? " true" : " false") << "\n";
        break;
      case pe::StoreBackend::Type::Int:
        out_ << "store-set int " << word(key) << " " << int64_t(v.number) << "\n";
        break;
      case pe::StoreBackend::Type::Float:
        out_ << "store-set float " << word(key) << " " << exact(v.number) << "\n";
        break;
    }
  }
  out_ << "launch\n";
  simFrames_ = 1;  // launch runs the first frame
  out_.flush();

  random_.reseed(seed);
  random_.install();
  // As the simulator's clock: frame k reads k/60 s after the start, in whole microseconds.
  pe::setClockSource([this, clockStart] {
    auto us = int64_t(std::llround(double(frame_) / 60.0 * 1e6));
    return pe::WallTime{clockStart + us / 1000000, int32_t(us % 1000000)};
  });
}

void PlayRecorder::scene(const std::string& name) { line("scene " + word(name)); }

void PlayRecorder::frameStarts(int frame) { frame_ = frame; }

void PlayRecorder::line(const std::string& command) {
  // Read before frame k (frame_ = k - 1), the command reaches the game in frame k; the script
  // gets there by running k - 1 frames before it.
  if (frame_ > simFrames_) {
    out_ << "frames " << (frame_ - simFrames_) << "\n";
    simFrames_ = frame_;
  }
  out_ << command << "\n";
  out_.flush();  // a crash of the window still leaves what led to it
}

void PlayRecorder::touches(pe::TouchPhase phase, Touches t) {
  static const char* const names[] = {"down", "move", "up", "cancel"};
  std::string command = names[int(phase)];
  for (const auto& [id, p] : t)
    command += " " + exact(p.x) + " " + exact(p.y) + " " + std::to_string(id);
  line(command);
}

void PlayRecorder::finish() {
  if (finished_ || !out_.is_open()) return;
  finished_ = true;
  if (frame_ > simFrames_) out_ << "frames " << (frame_ - simFrames_) << "\n";
  simFrames_ = frame_;
  out_.flush();
  pe::setRandomSource({});
  pe::setClockSource({});
}

PlayRecorder::~PlayRecorder() { finish(); }
