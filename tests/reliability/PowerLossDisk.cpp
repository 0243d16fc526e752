/*
 * Keeps two pictures of each durable file: the real file, which has taken every accepted change,
 * and a `FileState` with the content known to be durable plus an ordered log of later changes.
 * Writes, truncations, creations and deletions are counted by `change`, logged, then passed to the
 * wrapped VFS; a sync marks log entries and folds them into the durable content. Once the armed
 * change comes, further changes are refused. `powerUp` then replays what survives of each log and
 * rewrites the real files, so connections must be closed before it runs. One mutex guards the
 * logs, the counter and the cut.
 */
#include "PowerLossDisk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The unit in which `apply` tears a write. It is not reported to SQLite: `fSectorSize` still
// answers with the wrapped file's own value.
constexpr int64_t kSector = 512;

bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// "/a/b/x.db" gives "/a/b" and "/x.db" gives an empty string. Both sides of the comparison in
// `syncDirectory` come from here, so they agree on the form.
std::string directoryOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

// One open file: the disk's methods in front, the wrapped VFS's file right behind.
struct PowerLossDisk::File {
  // Must stay the first member: SQLite holds a `sqlite3_file*` to the whole block, and `of` casts
  // it back.
  sqlite3_file base;
  PowerLossDisk* disk;
  FileState* state;  // null for files that hold nothing durable (temporary ones)
  const char* path;
  // The wrapped VFS syncs the directory at the first sync of a journal or log it opened to
  // create: that is what makes a new file's name, and any name removed before, durable.
  bool syncDirectory;
  // Relies on `szOsFile` having reserved the wrapped VFS's file size directly after this struct.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
};

// The wrapped VFS is looked up before this one is registered as the default; afterwards the lookup
// would find this object itself.
PowerLossDisk::PowerLossDisk(uint32_t seed, bool honestSync)
    : real_(sqlite3_vfs_find(nullptr)), honestSync_(honestSync), rng_(seed) {
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes for each file it opens, enough for our header and the wrapped
  // file behind it.
  vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  vfs_.zName = honestSync ? "power-loss" : "power-loss-lying-sync";
  vfs_.pAppData = this;
  vfs_.xOpen = xOpen;
  vfs_.xDelete = xDelete;
  vfs_.xAccess = xAccess;
  vfs_.xFullPathname = xFullPathname;
  vfs_.xDlOpen = xDlOpen;
  vfs_.xDlError = xDlError;
  vfs_.xDlSym = xDlSym;
  vfs_.xDlClose = xDlClose;
  vfs_.xRandomness = xRandomness;
  vfs_.xSleep = xSleep;
  vfs_.xCurrentTime = xCurrentTime;
  vfs_.xGetLastError = xGetLastError;
  vfs_.xCurrentTimeInt64 = xCurrentTimeInt64;

  methods_.iVersion = 2;  // shared memory for the write-ahead log; no memory-mapped reads
  methods_.xClose = fClose;
  methods_.xRead = fRead;
  methods_.xWrite = fWrite;
  methods_.xTruncate = fTruncate;
  methods_.xSync = fSync;
  methods_.xFileSize = fFileSize;
  methods_.xLock = fLock;
  methods_.xUnlock = fUnlock;
  methods_.xCheckReservedLock = fCheckReservedLock;
  methods_.xFileControl = fFileControl;
  methods_.xSectorSize = fSectorSize;
  methods_.xDeviceCharacteristics = fDeviceCharacteristics;
  methods_.xShmMap = fShmMap;
  methods_.xShmLock = fShmLock;
  methods_.xShmBarrier = fShmBarrier;
  methods_.xShmUnmap = fShmUnmap;
  sqlite3_vfs_register(&vfs_, 1);
}

PowerLossDisk::~PowerLossDisk() {
  // SQLite holds a pointer to `vfs_` inside this object, so every connection using it must be
  // closed by now. The wrapped VFS is then made the default again.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

const char* PowerLossDisk::name(Cut c) {
  switch (c) {
    case Cut::Drop:
      return "drop";
    case Cut::Some:
      return "keep some";
    case Cut::Tear:
      return "tear";
  }
  return "?";
}

const char* PowerLossDisk::name(At a) {
  switch (a) {
    case At::Write:
      return "write";
    case At::Sync:
      return "sync";
    case At::Truncate:
      return "truncate";
    case At::Delete:
      return "delete";
    case At::Create:
      return "create";
    case At::Nothing:
      return "between changes";
  }
  return "?";
}

void PowerLossDisk::armCut(int n, Cut kind) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // With 10 changes counted so far, `n` = 0 cuts at change 10, the very next, and `n` = 3 lets
  // changes 10, 11 and 12 through and cuts at 13.
  cutAfter_ = changes_ + n;
  cutKind_ = kind;
}

void PowerLossDisk::cutNow(Cut kind) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // A cut that already came keeps its own kind and place.
  if (dead_) return;
  dead_ = true;
  cutKind_ = kind;
  cutAt_ = At::Nothing;
}

// The caller holds the mutex and has checked `dead_`, so counting stops at the cut. After the call
// this change's number is `changes_ - 1`, which callers store as `seq`. With no cut armed
// `cutAfter_` is -1, which the counter, starting at 0, does not match.
bool PowerLossDisk::change(At kind) {
  bool cut = changes_ == cutAfter_;
  ++changes_;
  if (cut) {
    dead_ = true;
    cutAt_ = kind;
  }
  return cut;
}

bool PowerLossDisk::isName(const Op& op) { return op.kind == At::Create || op.kind == At::Delete; }

void PowerLossDisk::compact(FileState& f) {
  // While a creation or deletion is pending, `durable` still describes the file the name held
  // before it, and later writes belong to another file. Folding them in would mix the two.
  if (std::any_of(f.unsynced.begin(), f.unsynced.end(), isName)) return;
  auto firstUnsynced =
      std::find_if(f.unsynced.begin(), f.unsynced.end(), [](const Op& op) { return !op.synced; });
  // Only the leading run of synced changes is folded. Taking a later one past an unsynced one
  // would change the order in which overlapping writes land.
  for (auto it = f.unsynced.begin(); it != firstUnsynced; ++it) apply(*it, f.durable, false);
  f.unsynced.erase(f.unsynced.begin(), firstUnsynced);
}

void PowerLossDisk::syncDirectory(const std::string& dir) {
  for (auto& [path, f] : files_) {
    if (directoryOf(path) != dir) continue;
    // Only the last name change matters: whatever an earlier creation or deletion left behind has
    // been replaced by it.
    auto last = std::find_if(f.unsynced.rbegin(), f.unsynced.rend(), isName);
    if (last == f.unsynced.rend()) continue;
    // The name as it stands now: gone, or a new file holding what was synced to it.
    if (last->kind == At::Delete) {
      f.durable.reset();
    } else {
      f.durable.emplace();
    }
    // `last.base()` points just past the name change, so it goes together with everything before
    // it. For create, write A (synced), write B, the creation is erased, `compact` folds A into
    // the new empty file, and B stays pending.
    f.unsynced.erase(f.unsynced.begin(), last.base());
    compact(f);
  }
}

PowerLossDisk::FileState& PowerLossDisk::state(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  // Content found on first sight counts as durable. So callers must come here before the real file
  // is created or deleted, or that change would be taken for the starting state. A missing file
  // leaves `durable` empty of any value. References into the map stay valid as other files are
  // added.
  FileState& f = files_[path];
  if (exists(path.c_str())) {
    // Opened at its end, so `tellg` gives the size before the read starts from 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    f.durable.emplace(size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(f.durable->data(), std::streamsize(f.durable->size()));
  }
  return f;
}

void PowerLossDisk::apply(const Op& op, std::optional<std::string>& content, bool tear) {
  switch (op.kind) {
    case At::Create:
      if (!content) content.emplace();
      return;
    case At::Delete:
      content.reset();
      return;
    case At::Truncate:
      if (content) content->resize(size_t(op.offset));
      return;
    case At::Write:
      break;
    default:
      return;
  }
  if (!content) return;  // written to a file whose creation was lost: nowhere to be found
  std::string& c = *content;
  size_t end = size_t(op.offset) + op.data.size();
  if (c.size() < end) {
    // The file grew first; what did not land there is whatever the disk held.
    size_t old = c.size();
    // Growth fills with zeros. In a torn write, the part of the written range beyond the old end
    // then gets random bytes: with 100 old bytes and 50 written at 200, bytes 100 to 199 stay zero
    // and 200 to 249 are random until a sector's data covers them.
    c.resize(end);
    if (tear) {
      for (size_t i = std::max(old, size_t(op.offset)); i < end; ++i) c[i] = char(rng_());
    }
  }
  if (!tear) {
    std::copy(op.data.begin(), op.data.end(), c.begin() + op.offset);
    return;
  }
  // Sector by sector, in any order: whole, not at all, or its first bytes only.
  for (int64_t at = op.offset; at < int64_t(end);) {
    // Cuts at sector boundaries of the file, not of the write: 600 bytes at offset 500 are handled
    // as 500–512, 512–1024 and 1024–1100. Bytes outside the written range are not touched.
    int64_t sectorEnd = std::min<int64_t>((at / kSector + 1) * kSector, int64_t(end));
    int64_t len = sectorEnd - at;
    switch (rng_() % 3) {
      case 0:
        len = 0;
        break;
      case 1:
        // Any length from 0 to the whole piece; the rest keeps the old content, or random bytes
        // where the file grew.
        len = int64_t(rng_() % uint32_t(len + 1));
        break;
      default:
        break;
    }
    std::copy_n(op.data.begin() + (at - op.offset), len, c.begin() + at);
    at = sectorEnd;
  }
}

void PowerLossDisk::survive(FileState& f, int namesUpTo) {
  // The last name change kept decides which file the name holds; only its data can survive.
  auto begin = f.unsynced.begin();
  for (auto it = f.unsynced.begin(); it != f.unsynced.end(); ++it) {
    // Example: create (3), write (4), delete (7), create (8), write (9). With `namesUpTo` 7 the
    // file made by 3 exists and write 4 may survive; with 8 the deletion holds and the file is
    // gone; above 8 the second file exists and only write 9 may survive.
    if (!isName(*it) || it->seq >= namesUpTo) continue;
    if (it->kind == At::Delete) {
      f.durable.reset();
    } else {
      f.durable.emplace();
    }
    begin = it + 1;
  }
  // Changes after the first name change that was lost belong to a file that this name does not
  // hold, so the replay stops there.
  auto end = std::find_if(begin, f.unsynced.end(), isName);
  for (auto it = begin; it != end; ++it) {
    // Synced data survives every kind of cut, but only if the name it was written under did.
    if (it->synced) {
      apply(*it, f.durable, false);
      continue;
    }
    switch (cutKind_) {
      case Cut::Drop:
        break;
      case Cut::Some:
        if (rng_() % 2) apply(*it, f.durable, false);
        break;
      case Cut::Tear: {
        // A third of the changes land whole, a third torn and a third are lost. Tearing affects
        // only writes; a truncation picked for it is applied whole.
        uint32_t r = rng_() % 3;
        if (r == 0) apply(*it, f.durable, false);
        if (r == 1) apply(*it, f.durable, true);
        break;
      }
    }
  }
  f.unsynced.clear();
}

void PowerLossDisk::powerUp() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!dead_) {
    // No cut: everything written is on the disk.
    for (auto& [path, f] : files_) {
      for (const Op& op : f.unsynced) apply(op, f.durable, false);
      f.unsynced.clear();
    }
    // Disarms a cut that was armed but did not come, so it cannot strike in a later run.
    cutAfter_ = -1;
    return;
  }
  // Names are kept in order up to some change: none of the unsynced ones when all is dropped.
  std::vector<int> names;
  for (auto& [path, f] : files_) {
    for (const Op& op : f.unsynced) {
      if (isName(op)) names.push_back(op.seq);
    }
  }
  // Sequence numbers are shared by all files, so sorting them gives one order of name changes
  // across the disk, of which a prefix is kept.
  std::sort(names.begin(), names.end());
  int namesUpTo = -1;
  if (cutKind_ != Cut::Drop) {
    size_t kept = rng_() % (names.size() + 1);
    // With name changes 4, 9 and 12 and `kept` = 1, the bound is 9 and only change 4 is kept. With
    // `kept` = 3 the bound is `changes_`, above every number used.
    namesUpTo = kept < names.size() ? names[kept] : changes_;
  }
  for (auto& [path, f] : files_) {
    // Shared memory is not on the disk; the next opener rebuilds it from the log.
    if (f.mainDb) ::unlink((path + "-shm").c_str());
    if (f.unsynced.empty()) continue;  // the real file is what the disk holds
    survive(f, namesUpTo);
    if (f.durable) {
      // Written directly, not through the VFS, so it counts as no change and cannot trigger a cut.
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(f.durable->data(), std::streamsize(f.durable->size()));
    } else {
      ::unlink(path.c_str());
    }
  }
  dead_ = false;
  cutAfter_ = -1;
  cutAt_ = At::Nothing;
}

void PowerLossDisk::forget() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // Open files point into this map through `File::state`, so all of them must be closed first.
  files_.clear();
}

int PowerLossDisk::xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                         int* outFlags) {
  std::lock_guard<std::recursive_mutex> lock(of(vfs).mu_);
  PowerLossDisk& d = of(vfs);
  File& f = File::of(file);
  // Stays null until the real open succeeds: SQLite calls `xClose` on a failed open only if the
  // methods are set, and here there would be no wrapped file to close.
  f.base.pMethods = nullptr;
  f.disk = &d;
  f.state = nullptr;
  // Only the pointer is kept; SQLite guarantees that the name stays valid until `xClose`.
  f.path = name;
  f.syncDirectory =
      (flags & SQLITE_OPEN_CREATE) &&
      (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL));
  constexpr int kDurable =
      SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
  if (name && (flags & kDurable)) {
    FileState& st = d.state(name);
    if (!exists(name) && (flags & SQLITE_OPEN_CREATE)) {
      if (d.dead_) return SQLITE_CANTOPEN;
      bool cut = d.change(At::Create);
      // Logged even when this is the cut, so the creation may still survive, as an empty file.
      st.unsynced.push_back({At::Create, d.changes_ - 1, 0, {}, false});
      if (cut) return SQLITE_CANTOPEN;
    }
    if (flags & SQLITE_OPEN_MAIN_DB) st.mainDb = true;
    f.state = &st;
  }
  int rc = d.real_->xOpen(d.real_, name, f.real(), flags, outFlags);
  if (rc == SQLITE_OK) f.base.pMethods = &d.methods_;
  return rc;
}

int PowerLossDisk::xDelete(sqlite3_vfs* vfs, const char* name, int dirSync) {
  std::lock_guard<std::recursive_mutex> lock(of(vfs).mu_);
  PowerLossDisk& d = of(vfs);
  if (d.dead_) return SQLITE_IOERR_DELETE;
  // Nothing would change on the disk, so no change is counted; the wrapped VFS supplies the result
  // for a missing file.
  if (!exists(name)) return d.real_->xDelete(d.real_, name, 0);
  FileState& st = d.state(name);
  bool cut = d.change(At::Delete);
  st.unsynced.push_back({At::Delete, d.changes_ - 1, 0, {}, false});
  if (cut) return SQLITE_IOERR_DELETE;
  // Runs after the deletion is logged, so that the deletion itself becomes durable. The wrapped
  // VFS gets 0 for its own directory sync, because durability is tracked here.
  if (dirSync && d.honestSync_) d.syncDirectory(directoryOf(name));
  return d.real_->xDelete(d.real_, name, 0);
}

// Answers from the real files, so SQLite sees unsynced creations and deletions as done. This and
// the forwards below pass `real_` instead of `vfs`, since the wrapped methods expect their own
// object.
int PowerLossDisk::xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return of(vfs).real_->xAccess(of(vfs).real_, name, flags, out);
}
int PowerLossDisk::xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return of(vfs).real_->xFullPathname(of(vfs).real_, name, n, out);
}
void* PowerLossDisk::xDlOpen(sqlite3_vfs* vfs, const char* name) {
  return of(vfs).real_->xDlOpen(of(vfs).real_, name);
}
void PowerLossDisk::xDlError(sqlite3_vfs* vfs, int n, char* msg) {
  of(vfs).real_->xDlError(of(vfs).real_, n, msg);
}
void (*PowerLossDisk::xDlSym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
  return of(vfs).real_->xDlSym(of(vfs).real_, lib, sym);
}
void PowerLossDisk::xDlClose(sqlite3_vfs* vfs, void* lib) {
  of(vfs).real_->xDlClose(of(vfs).real_, lib);
}
int PowerLossDisk::xRandomness(sqlite3_vfs* vfs, int n, char* out) {
  return of(vfs).real_->xRandomness(of(vfs).real_, n, out);
}
int PowerLossDisk::xSleep(sqlite3_vfs* vfs, int us) {
  return of(vfs).real_->xSleep(of(vfs).real_, us);
}
int PowerLossDisk::xCurrentTime(sqlite3_vfs* vfs, double* t) {
  return of(vfs).real_->xCurrentTime(of(vfs).real_, t);
}
int PowerLossDisk::xGetLastError(sqlite3_vfs* vfs, int n, char* msg) {
  return of(vfs).real_->xGetLastError(of(vfs).real_, n, msg);
}
int PowerLossDisk::xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* t) {
  return of(vfs).real_->xCurrentTimeInt64(of(vfs).real_, t);
}

// Leaves the log alone: unsynced changes belong to the path's `FileState` and outlive the handle,
// as closing a file does not make it durable.
int PowerLossDisk::fClose(sqlite3_file* file) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xClose(real);
}
// Reads come from the real file, so they include unsynced writes. They still work after a cut,
// which refuses only changes.
int PowerLossDisk::fRead(sqlite3_file* file, void* buf, int n, sqlite3_int64 off) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xRead(real, buf, n, off);
}
int PowerLossDisk::fWrite(sqlite3_file* file, const void* buf, int n, sqlite3_int64 off) {
  std::lock_guard<std::recursive_mutex> lock(File::of(file).disk->mu_);
  File& f = File::of(file);
  if (f.disk->dead_) return SQLITE_IOERR_WRITE;
  // Temporary files have no state: their writes are not counted and cannot be the cut, though they
  // too are refused after one.
  if (f.state) {
    bool cut = f.disk->change(At::Write);
    f.state->unsynced.push_back({At::Write, f.disk->changes_ - 1, off,
                                 std::string(static_cast<const char*>(buf), n), false});
    if (cut) return SQLITE_IOERR_WRITE;  // it may still reach the disk, in part
  }
  return f.real()->pMethods->xWrite(f.real(), buf, n, off);
}
int PowerLossDisk::fTruncate(sqlite3_file* file, sqlite3_int64 size) {
  std::lock_guard<std::recursive_mutex> lock(File::of(file).disk->mu_);
  File& f = File::of(file);
  if (f.disk->dead_) return SQLITE_IOERR_TRUNCATE;
  if (f.state) {
    bool cut = f.disk->change(At::Truncate);
    f.state->unsynced.push_back({At::Truncate, f.disk->changes_ - 1, size, {}, false});
    if (cut) return SQLITE_IOERR_TRUNCATE;
  }
  return f.real()->pMethods->xTruncate(f.real(), size);
}
// The real file is only the disk's cache: what a sync makes durable is kept here, and the real
// sync is skipped (the test's own files need no durability, and it would only be slow).
int PowerLossDisk::fSync(sqlite3_file* file, int) {
  std::lock_guard<std::recursive_mutex> lock(File::of(file).disk->mu_);
  File& f = File::of(file);
  PowerLossDisk& d = *f.disk;
  if (d.dead_) return SQLITE_IOERR_FSYNC;
  if (!f.state) return SQLITE_OK;
  // When the cut falls on the sync itself nothing is marked, so everything pending is still at the
  // mercy of the cut.
  if (d.change(At::Sync)) return SQLITE_IOERR_FSYNC;
  if (d.honestSync_) {
    // Everything written to this file (the one its name now holds) is on the disk.
    auto& ops = f.state->unsynced;
    // With no name change in the log, `base()` is the beginning and every entry is marked.
    auto lastName = std::find_if(ops.rbegin(), ops.rend(), isName);
    for (auto it = lastName.base(); it != ops.end(); ++it) it->synced = true;
    // Does nothing while the name is pending; then the directory sync below resolves the name and
    // folds the entries just marked. Marking must therefore come first.
    d.compact(*f.state);
    if (f.syncDirectory) d.syncDirectory(directoryOf(f.path));
  }
  f.syncDirectory = false;
  return SQLITE_OK;
}
int PowerLossDisk::fFileSize(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xFileSize(real, size);
}
int PowerLossDisk::fLock(sqlite3_file* file, int level) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xLock(real, level);
}
int PowerLossDisk::fUnlock(sqlite3_file* file, int level) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xUnlock(real, level);
}
int PowerLossDisk::fCheckReservedLock(sqlite3_file* file, int* out) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xCheckReservedLock(real, out);
}
int PowerLossDisk::fFileControl(sqlite3_file* file, int op, void* arg) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xFileControl(real, op, arg);
}
int PowerLossDisk::fSectorSize(sqlite3_file* file) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xSectorSize(real);
}
int PowerLossDisk::fDeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xDeviceCharacteristics(real);
}
// The shared-memory calls forward without checking the version, so the wrapped VFS's files must
// offer version 2 methods. Nothing here enters the log.
int PowerLossDisk::fShmMap(sqlite3_file* file, int region, int size, int extend,
                           void volatile** out) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xShmMap(real, region, size, extend, out);
}
int PowerLossDisk::fShmLock(sqlite3_file* file, int offset, int n, int flags) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void PowerLossDisk::fShmBarrier(sqlite3_file* file) {
  sqlite3_file* real = File::of(file).real();
  real->pMethods->xShmBarrier(real);
}
int PowerLossDisk::fShmUnmap(sqlite3_file* file, int deleteFlag) {
  sqlite3_file* real = File::of(file).real();
  return real->pMethods->xShmUnmap(real, deleteFlag);
}
