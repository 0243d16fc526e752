// Damages a store in the game's shape many times over and opens each copy: no value may ever be
// read other than as written without the store saying it was damaged. Each copy gets one random
// damage (a bit or a byte changed anywhere, one within the rows, a page zeroed, the file cut
// short, the header changed; the same on the write-ahead log of a store caught open), is opened
// with the store's log caught, and every value it reads is compared with what the flushes wrote.
//
// Counted for each kind of damage: "said" (the store logged a line about the file), "silent"
// (what it reads is not the last flush's values, and it said nothing), "wrong" (a value read
// that no flush ever wrote under that key, said or not).
//
// Usage: store_damage [--damages N] [--seed S] [--control]
// Exit status 0 when nothing was silent or wrong; with --control (the build without the checks)
// 0 when something was, so the count shows it would catch a store that misreads.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/base.h"
#include "store/store_file.h"

namespace fs = std::filesystem;
using Value = pe::StoreFile::Value;
using Type = pe::StoreFile::Type;
using State = std::map<std::string, Value>;

namespace {

constexpr int kPage = 4096;
constexpr int kFlushes = 4;

// The values of a played game after flush g (1..kFlushes): the first run's keys, then coins,
// needs, stock and levels moving on.
State gameState(int g) {
  State s;
  auto i = [&](const std::string& k, int v) { s[k] = Value{Type::Int, double(v)}; };
  s["Is_First_Run_Done"] = Value{Type::Bool, 1};
  s["Ad_Gravity_Bottom"] = Value{Type::Bool, 1};
  s["Scale_Ratio"] = Value{Type::Float, 1.0};
  i("CURRENT_PANDA_NO", 1);
  i("Coins", 20 + 1234 * g);
  i("PANDA_1_SMILE_PROGRESS", 40 + g);
  i("PANDA_1_ENERGY_PROGRESS", 60 - 3 * g);
  i("Minigame_LevelNo", g);
  i("DAY_LAST_PLAYED", 15);
  i("MONTH_LAST_PLAYED", 2);
  i("YEAR_LAST_PLAYED", 2024);
  i("HOUR_LAST_PLAYED", 9 + g);
  i("MIN_LAST_PLAYED", 7 * g);
  for (int f = 1; f <= 5; ++f) i("Foor_Item" + std::to_string(f), (f + g) % 4);
  if (g % 2) {
    s["IsLocalAppLanguage"] = Value{Type::Bool, 1};
    i("MyMultiLanguageID", 3);
  }
  return s;
}

void writeState(pe::StoreFile& s, const State& from, const State& to) {
  for (const auto& [key, v] : from) {
    if (!to.count(key)) s.removeKey(key);
  }
  for (const auto& [key, v] : to) {
    if (v.type == Type::Bool) s.setBoolForKey(key, v.number != 0);
    if (v.type == Type::Int) s.setIntegerForKey(key, int(v.number));
    if (v.type == Type::Float) s.setFloatForKey(key, float(v.number));
  }
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

bool same(const Value& a, const Value& b) {
  return a.type == b.type &&
         (a.number == b.number || (a.number != a.number && b.number != b.number));
}

// The files of a store: the database, its log (empty when there is none) and the flush count.
struct Files {
  std::string db, wal, generation;
};

enum Kind {
  BitFlip,
  ByteChange,
  RowBits,
  PageZeroed,
  Truncation,
  HeaderChange,
  LogBitFlip,
  LogByteChange,
  LogCut,
  LogFrameZeroed,
  kKinds
};
const char* kKindNames[kKinds] = {
    "bit flip",       "byte changed", "bits within a row", "page zeroed",   "file cut short",
    "header changed", "log bit flip", "log byte changed",  "log cut short", "log frame zeroed",
};

// Offsets of the rows' bytes: around each key's text in the file.
std::vector<size_t> rowBytes(const std::string& bytes, const State& state) {
  std::vector<size_t> at;
  for (const auto& [key, v] : state) {
    for (size_t p = bytes.find(key); p != std::string::npos; p = bytes.find(key, p + 1)) {
      for (size_t i = p >= 8 ? p - 8 : 0; i < std::min(bytes.size(), p + key.size() + 24); ++i) {
        at.push_back(i);
      }
    }
  }
  return at;
}

void damage(Files& f, Kind kind, std::mt19937& rng, const State& last) {
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  std::string& db = f.db;
  std::string& wal = f.wal;
  switch (kind) {
    case BitFlip:
      if (!db.empty()) db[pick(db.size())] ^= char(1 << (rng() % 8));
      break;
    case ByteChange:
      if (!db.empty()) db[pick(db.size())] = char(rng());
      break;
    case RowBits: {
      std::string& target = wal.empty() || rng() % 2 ? db : wal;
      auto at = rowBytes(target, last);
      if (at.empty()) at = rowBytes(db, last);
      std::string& t = at.empty() ? db : target;
      if (at.empty()) at.push_back(pick(db.size()));
      int flips = 1 + int(rng() % 3);
      for (int i = 0; i < flips; ++i) t[at[pick(at.size())]] ^= char(1 << (rng() % 8));
      break;
    }
    case PageZeroed:
      if (db.size() >= kPage) {
        size_t page = pick(db.size() / kPage);
        std::memset(db.data() + page * kPage, 0, kPage);
      }
      break;
    case Truncation:
      db.resize(rng() % 2 ? pick(db.size()) : pick(db.size() / kPage) * kPage);
      break;
    case HeaderChange: {
      int n = 1 + int(rng() % 4);
      for (int i = 0; i < n && db.size() >= 100; ++i) db[pick(100)] = char(rng());
      break;
    }
    case LogBitFlip:
      if (!wal.empty()) wal[pick(wal.size())] ^= char(1 << (rng() % 8));
      break;
    case LogByteChange:
      if (!wal.empty()) wal[pick(wal.size())] = char(rng());
      break;
    case LogCut:
      wal.resize(pick(wal.size()));
      break;
    case LogFrameZeroed: {
      constexpr size_t kFrame = 24 + kPage;
      if (wal.size() > 32 + kFrame) {
        size_t frame = pick((wal.size() - 32) / kFrame);
        std::memset(wal.data() + 32 + frame * kFrame, 0, kFrame);
      }
      break;
    }
    default:
      break;
  }
}

struct Tally {
  int damages = 0, said = 0, silent = 0, wrong = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int damages = 10000;
  uint32_t seed = 0;
  bool control = false;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "--damages" && a + 1 < argc) {
      damages = std::atoi(argv[++a]);
    } else if (arg == "--seed" && a + 1 < argc) {
      seed = uint32_t(std::strtoul(argv[++a], nullptr, 10));
    } else if (arg == "--control") {
      control = true;
    } else {
      std::fprintf(stderr, "usage: store_damage [--damages N] [--seed S] [--control]\n");
      return 2;
    }
  }
  if (damages < 1) {
    std::fprintf(stderr, "store_damage: --damages must be at least 1\n");
    return 2;
  }
  // In memory where there is a memory file system: thousands of copies spare the real disk.
  std::string tmpl = ::access("/dev/shm", W_OK) == 0
                         ? std::string("/dev/shm/pe-damage-XXXXXX")
                         : (fs::temp_directory_path() / "pe-damage-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("store_damage: mkdtemp");
    return 2;
  }
  const fs::path dir = tmpl;
  std::vector<std::string> logs;
  pe::setLogSink([&](const std::string& line) { logs.push_back(line); });

  // Two stores as the game leaves them: one closed (everything folded into the file) and one
  // caught open, its last flushes still in the log.
  std::vector<State> written(kFlushes + 1);
  for (int g = 1; g <= kFlushes; ++g) written[g] = gameState(g);
  Files closed, open;
  {
    const fs::path live = dir / "live.sqlite3";
    pe::StoreFile s;
    if (!s.open(live.string())) return 3;
    for (int g = 1; g <= kFlushes; ++g) {
      writeState(s, written[g - 1], written[g]);
      s.flush();
      if (s.waitForWriter(std::chrono::seconds(30)) != pe::StoreFile::Wait::Durable) return 3;
      if (g == 2) {
        s.close();  // the first two folded into the file, the last two in the log
        if (!s.open(live.string())) return 3;
      }
    }
    open = {readAll(live), readAll(live.string() + "-wal"), readAll(live.string() + "-generation")};
    s.close();
    closed = {readAll(live), "", readAll(live.string() + "-generation")};
    if (open.wal.empty() || !closed.wal.empty()) {
      std::fprintf(stderr, "store_damage: the stores are not in the shapes wanted\n");
      return 3;
    }
  }
  const State& last = written[kFlushes];
  logs.clear();

  std::mt19937 rng(seed);
  Tally byKind[kKinds], total;
  std::vector<std::string> examples;
  const fs::path file = dir / "store.sqlite3";
  for (int n = 0; n < damages; ++n) {
    Kind kind = Kind(rng() % kKinds);
    Files f = kind >= LogBitFlip || rng() % 3 == 0 ? open : closed;
    damage(f, kind, rng, last);
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("live.", 0) != 0) fs::remove(entry.path());
    }
    writeAll(file, f.db);
    if (!f.wal.empty()) writeAll(file.string() + "-wal", f.wal);
    writeAll(file.string() + "-generation", f.generation);

    logs.clear();
    State got;
    {
      pe::StoreFile s;
      s.open(file.string());
      got = s.dump();
    }
    bool said = false;
    for (const auto& line : logs) said |= line.rfind("Store file ", 0) == 0;
    bool asWritten = got.size() == last.size();
    bool wrong = false;
    std::string what;
    for (const auto& [key, v] : got) {
      auto it = last.find(key);
      if (it == last.end() || !same(it->second, v)) asWritten = false;
      bool ever = false;
      for (int g = 1; g <= kFlushes; ++g) {
        auto w = written[g].find(key);
        ever |= w != written[g].end() && same(w->second, v);
      }
      if (!ever) {
        wrong = true;
        what = "\"" + key + "\" = " + std::to_string(v.number);
      }
    }
    if (!asWritten && what.empty())
      what = std::to_string(got.size()) + " values, not the last flush's";
    bool silent = !asWritten && !said;
    for (Tally* t : {&byKind[kind], &total}) {
      ++t->damages;
      t->said += said;
      t->silent += silent;
      t->wrong += wrong;
    }
    if ((silent || wrong) && examples.size() < 8) {
      examples.push_back(std::string(kKindNames[kind]) + ": " + what +
                         (said ? " (said)" : " (nothing said)"));
    }
    if ((n + 1) % 1000 == 0) {
      std::fprintf(stderr, "store_damage: %d of %d damages\n", n + 1, damages);
    }
  }
  pe::setLogSink({});
  std::error_code ec;
  fs::remove_all(dir, ec);

  std::printf("store damage%s: %d damages of a store in the game's shape (seed %u)\n",
              control ? " (control: a store without the checks)" : "", damages, seed);
  std::printf("  %-20s %8s %8s %8s %8s\n", "damage", "copies", "said", "silent", "wrong");
  for (int k = 0; k < kKinds; ++k) {
    const Tally& t = byKind[k];
    std::printf("  %-20s %8d %8d %8d %8d\n", kKindNames[k], t.damages, t.said, t.silent, t.wrong);
  }
  std::printf("  %-20s %8d %8d %8d %8d\n", "all", total.damages, total.said, total.silent,
              total.wrong);
  for (const auto& e : examples) std::printf("  e.g. %s\n", e.c_str());
  bool misread = total.silent + total.wrong > 0;
  if (control) {
    std::printf(misread ? "control: the misreads are caught\n"
                        : "control: NO misread caught: the count proves nothing\n");
    return misread ? 0 : 1;
  }
  std::printf(misread ? "FAILED: values misread\n" : "no value misread, none silent\n");
  return misread ? 1 : 0;
}
