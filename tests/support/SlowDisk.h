// A disk whose syncs are slow, under SQLite: a VFS wrapping the default one in which every sync
// of a file takes a set time (a phone's flash takes 10 to 100 ms), and syncs can be held at a
// gate until the test lets them through. While it lives it is SQLite's default VFS, so a store
// opened meanwhile runs on it.
//
//   SlowDisk disk(std::chrono::milliseconds(50));
//   disk.hold();     // every sync waits from now on ...
//   disk.release();  // ... until this
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class SlowDisk {
 public:
  explicit SlowDisk(std::chrono::microseconds syncTime = {}) : syncTime_(syncTime) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "slow-disk";
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.pNext = nullptr;
    vfs_.xOpen = xOpen;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SlowDisk() {
    release();
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  SlowDisk(const SlowDisk&) = delete;
  SlowDisk& operator=(const SlowDisk&) = delete;

  void hold() {
    std::lock_guard<std::mutex> lock(mu_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      held_ = false;
    }
    cv_.notify_all();
  }
  // Waits until a sync is waiting at the gate (true), or the time is up.
  bool waitForHeldSync(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, timeout, [this] { return waiting_ > 0; });
  }
  int syncs() const { return syncs_.load(); }

 private:
  struct File {
    sqlite3_file base;
    SlowDisk* disk;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static sqlite3_file* real(sqlite3_file* f) { return of(f).real(); }

  static int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                   int* outFlags) {
    auto* disk = static_cast<SlowDisk*>(vfs->pAppData);
    File& f = of(file);
    f.base.pMethods = nullptr;
    f.disk = disk;
    int rc = disk->real_->xOpen(disk->real_, name, f.real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // The wrapped file's methods, with the sync ours; one table for every file of this kind.
    const sqlite3_io_methods* m = f.real()->pMethods;
    std::lock_guard<std::mutex> lock(disk->mu_);
    for (auto& [from, to] : disk->methods_) {
      if (from == m) {
        f.base.pMethods = &to;
        return SQLITE_OK;
      }
    }
    if (disk->kinds_ == kKinds) return SQLITE_CANTOPEN;
    auto& slot = disk->methods_[disk->kinds_++];
    slot.first = m;
    slot.second = wrap(*m);
    f.base.pMethods = &slot.second;
    return SQLITE_OK;
  }

  static sqlite3_io_methods wrap(const sqlite3_io_methods& m) {
    sqlite3_io_methods w = m;
    w.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
    w.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return real(f)->pMethods->xRead(real(f), b, n, o);
    };
    w.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return real(f)->pMethods->xWrite(real(f), b, n, o);
    };
    w.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
      return real(f)->pMethods->xTruncate(real(f), n);
    };
    w.xSync = [](sqlite3_file* f, int flags) {
      of(f).disk->slowSync();
      return real(f)->pMethods->xSync(real(f), flags);
    };
    w.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
      return real(f)->pMethods->xFileSize(real(f), n);
    };
    w.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    w.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    w.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    w.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    w.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    w.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    if (m.iVersion >= 2) {
      w.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), r, s, e, out);
      };
      w.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return real(f)->pMethods->xShmLock(real(f), o, n, fl);
      };
      w.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      w.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
    }
    if (m.iVersion >= 3) {
      w.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return real(f)->pMethods->xFetch(real(f), o, n, out);
      };
      w.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), o, p);
      };
    }
    return w;
  }

  void slowSync() {
    ++syncs_;
    {
      std::unique_lock<std::mutex> lock(mu_);
      ++waiting_;
      cv_.notify_all();
      cv_.wait(lock, [this] { return !held_; });
      --waiting_;
    }
    if (syncTime_.count() > 0) std::this_thread::sleep_for(syncTime_);
  }

  static constexpr int kKinds = 4;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  std::chrono::microseconds syncTime_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool held_ = false;
  int waiting_ = 0;
  std::atomic<int> syncs_{0};
  std::pair<const sqlite3_io_methods*, sqlite3_io_methods> methods_[kKinds];
  int kinds_ = 0;
};
