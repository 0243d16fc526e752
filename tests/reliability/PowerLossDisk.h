// A disk that loses power, under SQLite: a VFS wrapping the default one that remembers, for every
// database, journal and log file, what was synced and what was written since. At a cut it stops
// taking writes, and at power-up the files hold what a failing disk would have kept: everything
// synced, and of the rest none, some in any order, or some torn within their sectors. Names
// (creations, deletions) are kept as a file system's journal keeps them: in order, up to some
// point, and all of them once their directory is synced; a file's data follows its name, so data
// written to a file whose creation is lost is lost with it.
//
// While it lives it is SQLite's default VFS, so a store opened meanwhile runs on it. The store's
// writer thread and the test's own may use it at once.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

class PowerLossDisk {
 public:
  enum class Cut {
    Drop,  // every unsynced write is lost
    Some,  // each unsynced write is kept or lost, whatever its order
    Tear,  // as Some, and a write may be kept in part: some of its sectors, a sector's beginning
  };
  // What the cut fell on.
  enum class At { Write, Sync, Truncate, Delete, Create, Nothing };

  // `honestSync` false: a disk whose sync says yes and keeps nothing durable (the control that
  // must be caught losing data).
  explicit PowerLossDisk(uint32_t seed, bool honestSync = true);
  ~PowerLossDisk();
  PowerLossDisk(const PowerLossDisk&) = delete;
  PowerLossDisk& operator=(const PowerLossDisk&) = delete;

  // The cut comes at the `n`-th change from now (a write, sync, truncation, deletion or
  // creation; 0 is the next), of the given kind.
  void armCut(int n, Cut kind);
  bool cutDone() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return dead_;
  }
  At cutAt() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return cutAt_;
  }
  // Cuts now, between changes, if the armed cut has not come.
  void cutNow(Cut kind);
  // With every connection on the disk closed: the files as the cut leaves them, power back on,
  // everything on the disk durable.
  void powerUp();
  // Files were changed behind the disk (copied, moved): it reads them anew when next opened.
  void forget();
  int changes() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return changes_;
  }

  static const char* name(Cut c);
  static const char* name(At a);

 private:
  struct Op {
    At kind;
    int seq;             // the change it was
    int64_t offset = 0;  // writes; the new size for truncations
    std::string data;
    bool synced = false;  // data made durable on its file, whose name may not be yet
  };
  struct FileState {
    std::optional<std::string> durable;  // nullopt: the file does not exist durably
    std::vector<Op> unsynced;
    bool mainDb = false;
  };
  struct File;

  static bool isName(const Op& op);
  FileState& state(const std::string& path);
  // What a sync of the directory makes durable: every creation and deletion in it so far.
  void syncDirectory(const std::string& dir);
  // Counts one change; true when it is the armed cut (the disk dies with it).
  bool change(At kind);
  void apply(const Op& op, std::optional<std::string>& content, bool tear);
  // Folds what is durable into `durable` once the file's name is.
  void compact(FileState& f);
  // The file as the cut leaves it, with the names of changes before `namesUpTo` kept.
  void survive(FileState& f, int namesUpTo);

  static int xOpen(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
  static int xDelete(sqlite3_vfs*, const char*, int);
  static int xAccess(sqlite3_vfs*, const char*, int, int*);
  static int xFullPathname(sqlite3_vfs*, const char*, int, char*);
  static void* xDlOpen(sqlite3_vfs*, const char*);
  static void xDlError(sqlite3_vfs*, int, char*);
  static void (*xDlSym(sqlite3_vfs*, void*, const char*))(void);
  static void xDlClose(sqlite3_vfs*, void*);
  static int xRandomness(sqlite3_vfs*, int, char*);
  static int xSleep(sqlite3_vfs*, int);
  static int xCurrentTime(sqlite3_vfs*, double*);
  static int xGetLastError(sqlite3_vfs*, int, char*);
  static int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64*);

  static int fClose(sqlite3_file*);
  static int fRead(sqlite3_file*, void*, int, sqlite3_int64);
  static int fWrite(sqlite3_file*, const void*, int, sqlite3_int64);
  static int fTruncate(sqlite3_file*, sqlite3_int64);
  static int fSync(sqlite3_file*, int);
  static int fFileSize(sqlite3_file*, sqlite3_int64*);
  static int fLock(sqlite3_file*, int);
  static int fUnlock(sqlite3_file*, int);
  static int fCheckReservedLock(sqlite3_file*, int*);
  static int fFileControl(sqlite3_file*, int, void*);
  static int fSectorSize(sqlite3_file*);
  static int fDeviceCharacteristics(sqlite3_file*);
  static int fShmMap(sqlite3_file*, int, int, int, void volatile**);
  static int fShmLock(sqlite3_file*, int, int, int);
  static void fShmBarrier(sqlite3_file*);
  static int fShmUnmap(sqlite3_file*, int);

  static PowerLossDisk& of(sqlite3_vfs* vfs) { return *static_cast<PowerLossDisk*>(vfs->pAppData); }

  mutable std::recursive_mutex mu_;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  bool honestSync_;
  std::mt19937 rng_;
  std::map<std::string, FileState> files_;
  int changes_ = 0;
  int cutAfter_ = -1;  // the change that cuts, counted from the start
  Cut cutKind_ = Cut::Drop;
  bool dead_ = false;
  At cutAt_ = At::Nothing;
};
