// The key-value store on SQLite. Every value lives in memory (what the file held at open, with the
// writes since laid over it); flush writes the pending changes in one transaction, so the file
// always holds one flushed generation of the values, never a torn mix.
#include "store/store_file.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/base.h"
#include "engine/files.h"

namespace pe {

namespace {

constexpr const char* kDefaultFile = "store.sqlite3";
// Opening (at launch) waits out a passing lock; a flush runs inside a frame, so it retries a store
// another process holds only briefly and gives up, its changes kept for the next one. It retries
// without sleeping: a wake-up on a busy device comes late, often by milliseconds.
constexpr int kOpenWaitMs = 2000;
constexpr auto kFlushWait = std::chrono::microseconds(200);
constexpr auto kFlushRetryStep = std::chrono::microseconds(5);
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Runs SQL text that takes no outside values (keys always go through bound parameters).
bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    if (error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// Runs SQL text that answers with one text value (a pragma's new setting).
bool queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(st) == SQLITE_ROW;
  if (ok) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(st);
  return ok;
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

int typeCode(StoreFile::Type t) {
  switch (t) {
    case StoreFile::Type::Bool:
      return 0;
    case StoreFile::Type::Int:
      return 1;
    case StoreFile::Type::Float:
      return 2;
  }
  return 1;
}

std::optional<StoreFile::Type> typeFromCode(sqlite3_int64 code) {
  switch (code) {
    case 0:
      return StoreFile::Type::Bool;
    case 1:
      return StoreFile::Type::Int;
    case 2:
      return StoreFile::Type::Float;
  }
  return std::nullopt;
}

// What opening a file found. Only a file that is plainly not a store is moved aside; a busy,
// locked or unreadable file is left alone, so a passing fault never costs the saved values.
struct Verdict {
  enum Kind { Ok, Invalid, Error } kind = Ok;
  std::string why;
  bool ourTable = false;  // the key-value table is there in our shape: its rows may still be read
};

// The faults that pass (another process holds the file, the disk or memory is short, the file
// cannot be reached now) leave it alone; any other answer about its content ("not a database",
// "malformed", "unsupported file format", ...) means the file will never open as it is.
Verdict sqlFault(sqlite3* db) {
  switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
      return {Verdict::Error, sqlite3_errmsg(db)};
    default:
      return {Verdict::Invalid, sqlite3_errmsg(db)};
  }
}

// Whether the file is a valid store (an empty database counts: it gets our table). The check
// is the full one: the quick check passes an index that no longer matches its table, and the
// upsert then finds a key's row through the index and writes a value under another key.
Verdict checkStore(sqlite3* db) {
  int tables = 0;
  bool haveKv = false;
  {
    Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!list.ok()) return sqlFault(db);
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
      ++tables;
      const unsigned char* name = sqlite3_column_text(list.get(), 0);
      if (name && std::strcmp(reinterpret_cast<const char*>(name), "kv") == 0) haveKv = true;
    }
    if (rc != SQLITE_DONE) return sqlFault(db);
  }
  if (haveKv) {
    Statement info(db, "PRAGMA table_info(kv)");
    if (!info.ok()) return sqlFault(db);
    std::vector<std::string> columns;
    int keyPk = 0;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(info.get(), 1);
      columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
      if (columns.back() == "key") keyPk = sqlite3_column_int(info.get(), 5);
    }
    if (columns != std::vector<std::string>{"key", "type", "value"} || keyPk != 1) {
      return {Verdict::Invalid, "its key-value table has another shape"};
    }
  }
  Statement check(db, "PRAGMA integrity_check(1)");
  if (!check.ok()) return sqlFault(db);
  Verdict v;
  if (sqlite3_step(check.get()) != SQLITE_ROW) {
    v = sqlFault(db);
  } else if (const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
             !verdict || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
    v = {Verdict::Invalid, std::string("integrity check failed: ") +
                               (verdict ? reinterpret_cast<const char*>(verdict) : "no answer")};
  } else if (tables > 0 && !haveKv) {
    v = {Verdict::Invalid, "it has no key-value table"};
  }
  v.ourTable = haveKv;
  return v;
}

// Exactly the same value as read back: NaN matches NaN, and -0.0 is not 0.0.
bool sameValue(const StoreFile::Value& a, const StoreFile::Value& b) {
  if (a.type != b.type) return false;
  if (std::isnan(a.number) || std::isnan(b.number)) {
    return std::isnan(a.number) && std::isnan(b.number);
  }
  return a.number == b.number && std::signbit(a.number) == std::signbit(b.number);
}

}  // namespace

struct StoreFile::Impl {
  sqlite3* db = nullptr;
  // Flush's statements, prepared once per connection: preparing them anew at every flush was
  // most of its cost.
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  std::string path;
  bool opened = false;  // open() was called (the file may still have failed to open)
  std::chrono::steady_clock::time_point busySince;
  std::string failing;  // why the flushes fail, while they do (said once in the log)
  int failedFlushes = 0;
  std::map<std::string, Value> committed;               // as the file holds them
  std::map<std::string, std::optional<Value>> pending;  // nullopt: removed
  Observer observer;

  void closeDb() {
    for (sqlite3_stmt** st : {&begin, &commit, &rollback, &put, &del}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  bool prepareFlush() {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&put,
         "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE SET "
         "type = excluded.type, value = excluded.value"},
        {&del, "DELETE FROM kv WHERE key = ?1"},
    };
    for (const auto& [st, sql] : all) {
      if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
        return false;
      }
    }
    return true;
  }

  // Steps a statement that returns no rows and leaves it ready for its next use.
  bool run(sqlite3_stmt* st) {
    bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return done;
  }

  void ensureOpen(StoreFile& self) {
    if (opened) return;
    std::string p = path.empty() ? FileUtils::getInstance().getWritablePath() + kDefaultFile : path;
    self.open(p);
  }

  // Reads every row into `committed`, from the table itself rather than through its index. A
  // damaged table gives up every row that can be read on either side of the damage: a scan up
  // to it, then one from the end back down to it.
  Verdict load() {
    Verdict v = loadRows("SELECT key, type, value FROM kv NOT INDEXED ORDER BY rowid", true);
    if (v.kind != Verdict::Ok) {
      loadRows("SELECT key, type, value FROM kv NOT INDEXED ORDER BY rowid DESC", false);
    }
    return v;
  }

  Verdict loadRows(const char* sql, bool overwrite) {
    Statement all(db, sql);
    if (!all.ok()) return sqlFault(db);
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
      const void* keyBytes = sqlite3_column_blob(all.get(), 0);
      std::string key(static_cast<const char*>(keyBytes ? keyBytes : ""),
                      size_t(sqlite3_column_bytes(all.get(), 0)));
      auto type = typeFromCode(sqlite3_column_int64(all.get(), 1));
      std::optional<double> number;
      switch (sqlite3_column_type(all.get(), 2)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          number = sqlite3_column_double(all.get(), 2);
          break;
        case SQLITE_TEXT: {
          // Not-a-number is kept as text: SQLite turns a NaN real into NULL.
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 2));
          char* end = nullptr;
          double v = std::strtod(text, &end);
          if (end != text && *end == '\0') number = v;
          break;
        }
        default:
          break;
      }
      if (!type || !number) {
        if (overwrite) {
          log("Store file %s: ignoring key \"%s\" with an unreadable value", path.c_str(),
              key.c_str());
        }
        continue;
      }
      if (overwrite || !committed.count(key)) committed[key] = Value{*type, *number};
    }
    if (rc != SQLITE_DONE) return sqlFault(db);
    return {};
  }

  // Opens the file as a store and reads its values.
  Verdict openFile() {
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      Verdict v{Verdict::Error, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
      closeDb();
      return v;
    }
    sqlite3_busy_timeout(db, kOpenWaitMs);
    // Until the file is known to be a store, closing must not fold a log beside it into it: a bad
    // file is moved aside as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Verdict v = checkStore(db);
    if (v.kind != Verdict::Ok) return v;
    // A write-ahead log, synced at every commit: one append and one sync per flush, no journal
    // file made and removed, and a crash leaves the last committed generation. A file from the
    // rollback-journal days is switched over here, after any journal left by a crash in them
    // has been rolled back by the reads above.
    std::string mode;
    if (!queryText(db, "PRAGMA journal_mode=WAL", mode)) return sqlFault(db);
    if (mode != "wal") {
      // Still durable and whole with a rollback journal, just slower.
      log("Store file %s: no write-ahead log here (journal mode %s)", path.c_str(), mode.c_str());
    }
    for (const char* sql : {"PRAGMA synchronous=FULL", kCreateTable}) {
      if (!exec(db, sql)) return sqlFault(db);
    }
    if (!prepareFlush()) return sqlFault(db);
    v = load();
    v.ourTable = true;
    if (v.kind == Verdict::Ok) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      sqlite3_busy_handler(db, briefWait, this);
    }
    return v;
  }

  // Renames the bad file (and any journal beside it) to the first free "<file>.corrupt-<n>".
  bool moveAside(std::string& aside, std::string& err) {
    for (int n = 1; n < 10000; ++n) {
      std::string candidate = path + ".corrupt-" + std::to_string(n);
      if (fileExists(candidate)) continue;
      if (std::rename(path.c_str(), candidate.c_str()) != 0) {
        err = std::strerror(errno);
        return false;
      }
      // The journal or log goes with it: left behind, it would be read as part of the new file.
      for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string side = path + suffix;
        if (fileExists(side) && std::rename(side.c_str(), (candidate + suffix).c_str()) != 0) {
          log("Store file %s: %s cannot be moved aside (%s)", path.c_str(), side.c_str(),
              std::strerror(errno));
        }
      }
      aside = candidate;
      return true;
    }
    err = "no free name";
    return false;
  }

  static int briefWait(void* self, int count) {
    auto& since = static_cast<Impl*>(self)->busySince;
    auto now = std::chrono::steady_clock::now();
    if (count == 0) since = now;
    if (now - since >= kFlushWait) return 0;
    while (std::chrono::steady_clock::now() - now < kFlushRetryStep) {
    }
    return 1;
  }

  // A run of failing flushes is said once, with its reason, and its end once more.
  bool flushFailed(const std::string& why) {
    ++failedFlushes;
    if (why != failing) {
      log("Store file %s: flush failed (%s); the values are kept for the next flush", path.c_str(),
          why.c_str());
      failing = why;
    }
    return false;
  }

  // Writes the pending changes in one transaction. On failure they stay pending, so the next
  // flush tries them again.
  bool commitPending() {
    if (pending.empty()) return true;
    if (!db) return flushFailed("the file is not open");
    bool ok = run(begin);
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
      const std::string& key = it->first;
      sqlite3_stmt* st = it->second ? put : del;
      sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
      if (it->second) {
        sqlite3_bind_int(st, 2, typeCode(it->second->type));
        if (std::isnan(it->second->number)) {
          sqlite3_bind_text(st, 3, "nan", -1, SQLITE_STATIC);
        } else {
          sqlite3_bind_double(st, 3, it->second->number);
        }
      }
      ok = run(st);
      sqlite3_clear_bindings(st);  // the key is bound in place; it must not outlive the map
    }
    if (ok) ok = run(commit);
    if (!ok) {
      std::string err = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) run(rollback);
      return flushFailed(err);
    }
    if (failedFlushes > 0) {
      log("Store file %s: flushed again after %d failed flushes", path.c_str(), failedFlushes);
      failing.clear();
      failedFlushes = 0;
    }
    for (auto& [key, v] : pending) {
      if (v) {
        committed[key] = *v;
      } else {
        committed.erase(key);
      }
    }
    pending.clear();
    return true;
  }

  void notify(const char* op, const std::string& key, const Value* v) {
    if (observer) observer(op, key, v);
  }

  std::optional<Value> find(const std::string& key) const {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    if (auto it = committed.find(key); it != committed.end()) return it->second;
    return std::nullopt;
  }

  // Stages a write. One that leaves the file's value as it is drops out of the pending changes,
  // so saving an unchanged value again costs no commit.
  void stage(const std::string& key, std::optional<Value> v) {
    auto held = committed.find(key);
    bool same =
        v ? held != committed.end() && sameValue(held->second, *v) : held == committed.end();
    if (same) {
      pending.erase(key);
    } else {
      pending[key] = v;
    }
  }

  void set(const std::string& key, Value v) {
    stage(key, v);
    notify("set", key, &v);
  }
};

StoreFile::StoreFile() : impl_(std::make_unique<Impl>()) {}

StoreFile::~StoreFile() { impl_->closeDb(); }

bool StoreFile::open(const std::string& path) {
  close();
  Impl& s = *impl_;
  s.path = path;
  s.opened = true;
  Verdict v = s.openFile();
  if (v.kind == Verdict::Ok) return true;
  // What a damaged store still holds goes into the new one; the damaged file is never written.
  std::map<std::string, Value> kept;
  if (v.kind == Verdict::Invalid && v.ourTable && s.db) {
    s.committed.clear();
    s.load();
    kept.swap(s.committed);
  }
  s.closeDb();
  s.committed.clear();
  if (v.kind == Verdict::Error) {
    log("Store file %s cannot be opened (%s); values are kept in memory only", path.c_str(),
        v.why.c_str());
    return false;
  }
  std::string aside, err;
  if (!s.moveAside(aside, err)) {
    log("Store file %s is not a valid store (%s); it cannot be moved aside (%s); values are kept "
        "in memory only",
        path.c_str(), v.why.c_str(), err.c_str());
    for (auto& [key, value] : kept) s.committed[key] = value;
    return false;
  }
  if (kept.empty()) {
    log("Store file %s is not a valid store (%s); moved aside to %s; starting with defaults",
        path.c_str(), v.why.c_str(), aside.c_str());
  } else {
    log("Store file %s is not a valid store (%s); moved aside to %s; the %zu values still "
        "readable in it are kept",
        path.c_str(), v.why.c_str(), aside.c_str(), kept.size());
  }
  for (auto& [key, value] : kept) s.pending[key] = value;
  v = s.openFile();
  if (v.kind == Verdict::Ok) {
    s.commitPending();  // a failure keeps them pending, as any flush does
    return true;
  }
  s.closeDb();
  s.committed.clear();
  log("Store file %s cannot be created (%s); values are kept in memory only", path.c_str(),
      v.why.c_str());
  return false;
}

void StoreFile::close() {
  Impl& s = *impl_;
  s.closeDb();
  s.committed.clear();
  s.pending.clear();
  s.failing.clear();
  s.failedFlushes = 0;
  s.opened = false;
}

const std::string& StoreFile::path() const { return impl_->path; }

bool StoreFile::getBoolForKey(const std::string& key, bool dflt) {
  impl_->ensureOpen(*this);
  auto v = impl_->find(key);
  return v ? v->number != 0 : dflt;
}

int StoreFile::getIntegerForKey(const std::string& key, int dflt) {
  impl_->ensureOpen(*this);
  auto v = impl_->find(key);
  if (!v) return dflt;
  // A float kept under the key reads as its whole part, within the range of int.
  double n = v->number;
  if (std::isnan(n)) return 0;
  if (n >= double(INT_MAX)) return INT_MAX;
  if (n <= double(INT_MIN)) return INT_MIN;
  return int(n);
}

float StoreFile::getFloatForKey(const std::string& key, float dflt) {
  impl_->ensureOpen(*this);
  auto v = impl_->find(key);
  return v ? float(v->number) : dflt;
}

void StoreFile::setBoolForKey(const std::string& key, bool v) {
  impl_->ensureOpen(*this);
  impl_->set(key, Value{Type::Bool, v ? 1.0 : 0.0});
}

void StoreFile::setIntegerForKey(const std::string& key, int v) {
  impl_->ensureOpen(*this);
  impl_->set(key, Value{Type::Int, double(v)});
}

void StoreFile::setFloatForKey(const std::string& key, float v) {
  impl_->ensureOpen(*this);
  impl_->set(key, Value{Type::Float, double(v)});
}

void StoreFile::removeKey(const std::string& key) {
  impl_->ensureOpen(*this);
  impl_->stage(key, std::nullopt);
  impl_->notify("remove", key, nullptr);
}

bool StoreFile::flush() {
  Impl& s = *impl_;
  s.ensureOpen(*this);
  bool ok = s.commitPending();
  s.notify(ok ? "flush" : "flush-failed", std::string(), nullptr);
  return ok;
}

std::map<std::string, StoreFile::Value> StoreFile::dump() {
  impl_->ensureOpen(*this);
  std::map<std::string, Value> all = impl_->committed;
  for (auto& [key, v] : impl_->pending) {
    if (v) {
      all[key] = *v;
    } else {
      all.erase(key);
    }
  }
  return all;
}

void StoreFile::setObserver(Observer o) { impl_->observer = std::move(o); }

}  // namespace pe
