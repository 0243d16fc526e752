// The key-value store on SQLite. Every value lives in memory (what the file held at open, with the
// writes since laid over it), so no read touches the disk. Flush hands the changes to a writer
// thread and returns; the writer commits them in one transaction, so the file always holds one
// flushed state of the values, never a torn mix, and no frame waits for a sync.
//
// Each row carries a check of its key, type and value; the summary row ("generation") holds the
// number of commits, the number of rows and their checks combined, so a changed, lost or added
// row is damage and never read as a value.
#include "store/store_file.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/base.h"
#include "engine/files.h"

namespace pe {

namespace {

// Writers that close() stopped waiting for (a disk that hangs) and that are still finishing.
std::atomic<int> leftRunning{0};

constexpr const char* kDefaultFile = "store.sqlite3";
constexpr const char* kGenerationSuffix = "-generation";
// Opening (at launch) waits out a passing lock; a commit retries a store another process holds
// only briefly and gives up, its changes kept for the next flush. It retries without sleeping: a
// wake-up on a busy device comes late, often by milliseconds, and a flush waiting on the writer
// (virtual time) would wait that long.
constexpr int kOpenWaitMs = 2000;
constexpr auto kCommitWait = std::chrono::microseconds(200);
constexpr auto kCommitRetryStep = std::chrono::microseconds(5);
constexpr const char* kCreateKv =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, crc INTEGER)";
constexpr const char* kCreateSummary =
    "CREATE TABLE generation (number INTEGER NOT NULL, rows INTEGER NOT NULL, digest INTEGER NOT "
    "NULL, crc INTEGER NOT NULL)";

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

// ---- Checks -----------------------------------------------------------------------------------
// 64 bits of a byte-wise hash, mixed at the end so that every input bit moves every output bit.
class Check {
 public:
  Check& bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    return *this;
  }
  Check& u64(uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return bytes(b, 8);
  }
  int64_t value() const {
    uint64_t z = h_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<int64_t>(z ^ (z >> 31));
  }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t bitsOf(double d) {
  if (std::isnan(d)) return 0x7ff8000000000000ull;  // every NaN reads back as this one
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

int64_t rowCheck(const std::string& key, StoreFile::Type type, double number) {
  return Check()
      .u64(key.size())
      .bytes(key.data(), key.size())
      .u64(uint64_t(typeCode(type)))
      .u64(bitsOf(number))
      .value();
}

struct Summary {
  uint64_t generation = 0;
  int64_t rows = 0;
  int64_t digest = 0;  // the rows' checks, combined by exclusive or
  int64_t check() const {
    return Check()
        .bytes("generation", 10)
        .u64(generation)
        .u64(uint64_t(rows))
        .u64(uint64_t(digest))
        .value();
  }
};

// ---- The generation beside the store ------------------------------------------------------------
// "<file>-generation": the number of the last commit, in two slots a sector apart (the one for
// odd numbers, the one for even), each with its check, so a write torn by a power cut leaves the
// other. Written through SQLite's file layer, like the store itself, after each commit, and not
// synced: the system writes it out within seconds, and a copy older than the store only ever says
// less. It survives what it is for, a log that loses its last commits later.
class GenerationFile {
 public:
  ~GenerationFile() { close(); }

  // The newest whole slot (0 when there is none); opens the file when it exists.
  uint64_t read(sqlite3_vfs* vfs, const std::string& path) {
    close();
    vfs_ = vfs;
    path_ = path;
    if (!fileExists(path_) || !openFile(SQLITE_OPEN_READWRITE)) return 0;
    uint64_t best = 0;
    for (int slot = 0; slot < 2; ++slot) {
      unsigned char b[16];
      if (file()->pMethods->xRead(file(), b, 16, slot * kSlot) != SQLITE_OK) continue;
      uint64_t n = 0, c = 0;
      for (int i = 0; i < 8; ++i) {
        n |= uint64_t(b[i]) << (8 * i);
        c |= uint64_t(b[8 + i]) << (8 * i);
      }
      if (int64_t(c) == checkOf(n) && n > best) best = n;
    }
    return best;
  }

  // Writes generation n; an error message when it could not.
  std::string write(uint64_t n) {
    if (!open_ && !openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return "cannot create it";
    unsigned char b[16];
    uint64_t c = uint64_t(checkOf(n));
    for (int i = 0; i < 8; ++i) {
      b[i] = static_cast<unsigned char>(n >> (8 * i));
      b[8 + i] = static_cast<unsigned char>(c >> (8 * i));
    }
    if (file()->pMethods->xWrite(file(), b, 16, int64_t(n % 2) * kSlot) != SQLITE_OK) {
      return "cannot write it";
    }
    return {};
  }

  void close() {
    if (open_) file()->pMethods->xClose(file());
    open_ = false;
  }

 private:
  static constexpr int64_t kSlot = 512;
  static int64_t checkOf(uint64_t n) { return Check().bytes("saved", 5).u64(n).value(); }
  sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(mem_.data()); }

  bool openFile(int flags) {
    if (!vfs_) return false;
    mem_.assign(size_t(vfs_->szOsFile), 0);
    // Opened as a journal is: a file beside the store, made with the store's permissions.
    int out = 0;
    int rc = vfs_->xOpen(vfs_, path_.c_str(), file(), flags | SQLITE_OPEN_MAIN_JOURNAL, &out);
    open_ = rc == SQLITE_OK && file()->pMethods;
    return open_;
  }

  sqlite3_vfs* vfs_ = nullptr;
  std::string path_;
  std::vector<char> mem_;
  bool open_ = false;
};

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

// The shapes of store a file may hold: none yet (an empty database), one from before the checks,
// or one with them.
enum class Shape { None, Unchecked, Checked };

// Whether the file is a valid store (an empty database counts: it gets our tables). The check
// is the full one: the quick check passes an index that no longer matches its table, and the
// upsert then finds a key's row through the index and writes a value under another key.
Verdict checkStore(sqlite3* db, Shape& shape) {
  int tables = 0;
  bool haveKv = false, haveSummary = false;
  {
    Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!list.ok()) return sqlFault(db);
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
      ++tables;
      const unsigned char* name = sqlite3_column_text(list.get(), 0);
      if (!name) continue;
      if (std::strcmp(reinterpret_cast<const char*>(name), "kv") == 0) haveKv = true;
      if (std::strcmp(reinterpret_cast<const char*>(name), "generation") == 0) haveSummary = true;
    }
    if (rc != SQLITE_DONE) return sqlFault(db);
  }
  shape = Shape::None;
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
    const std::vector<std::string> unchecked = {"key", "type", "value"};
    const std::vector<std::string> checked = {"key", "type", "value", "crc"};
    if ((columns != unchecked && columns != checked) || keyPk != 1) {
      return {Verdict::Invalid, "its key-value table has another shape"};
    }
    shape = columns == checked ? Shape::Checked : Shape::Unchecked;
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
  } else if (shape == Shape::Checked && !haveSummary) {
    v = {Verdict::Invalid, "its summary is missing"};
  } else if (shape == Shape::Unchecked && tables != 1) {
    v = {Verdict::Invalid, "it has tables of no store"};
  }
  v.ourTable = haveKv;
  return v;
}

// Exactly the same value as read back: NaN matches NaN, and -0.0 is not 0.0.
bool sameValue(const StoreFile::Value& a, const StoreFile::Value& b) {
  return a.type == b.type && bitsOf(a.number) == bitsOf(b.number);
}

using Changes = std::map<std::string, std::optional<StoreFile::Value>>;  // nullopt: removed

// Lays newer changes over older ones.
void layOver(Changes& older, Changes&& newer) {
  for (auto& [key, v] : newer) older[key] = std::move(v);
}

}  // namespace

struct StoreFile::Impl {
  // ---- The main thread's side ----
  std::string path;
  bool opened = false;  // open() was called (the file may still have failed to open)
  bool waitEachFlush = false;
  std::map<std::string, Value> handed;  // the values as of the last flush handed over
  Changes staged;                       // set since then
  uint64_t handedCount = 0;
  Observer observer;
  std::thread thread;

  // ---- Handed to the writer without a lock, so a frame never waits for the writer thread ----
  // A batch: one flush's changes (none: a call to try again what failed), with its ticket.
  struct Batch {
    Changes changes;
    uint64_t upTo = 0;    // the flushes handed over when it was made
    uint64_t ticket = 0;  // in the order handed over
    Batch* next = nullptr;
  };
  std::atomic<Batch*> inbox{nullptr};  // newest first
  std::atomic<uint32_t> wakeups{0};
  std::atomic<bool> stopping{false};
  std::atomic<uint64_t> done{0};  // flushes made durable
  std::atomic<bool> lastFailed{false};
  std::atomic<bool> haveNotes{false};
  uint64_t tickets = 0;  // the main thread's count

  // ---- What the writer reports, under `mu`, for the waits ----
  std::mutex mu;
  std::condition_variable cv;
  uint64_t served = 0;             // the newest ticket the writer has acted on
  std::vector<std::string> notes;  // the writer's log lines, said on the main thread
  bool writerExited = false;       // its loop has ended
  bool leftBehind = false;         // close() gave up waiting: the writer ends this state itself

  // ---- The writer's own ----
  Changes queue;            // what it has taken and not yet committed, laid over each other
  uint64_t queuedUpTo = 0;  // the newest flush in it

  // ---- The connection: the main thread's while opening, then the writer's alone ----
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* summarize = nullptr;
  Shape shape = Shape::None;
  std::map<std::string, Value> loaded;    // read at open
  std::map<std::string, int64_t> checks;  // the file's rows, by key: their checks
  std::optional<Summary> summary;         // the file's, when it verifies
  int64_t scannedRows = 0, scannedDigest = 0;
  int badRows = 0;
  uint64_t generation = 0;  // of the last commit
  GenerationFile generationFile;
  std::string generationFault;  // said once
  std::chrono::steady_clock::time_point busySince;
  std::string failing;  // why the commits fail, while they do (said once in the log)
  int failedCommits = 0;

  void closeDb() {
    for (sqlite3_stmt** st : {&begin, &commit, &rollback, &put, &del, &summarize}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    generationFile.close();
  }

  bool prepareWriter() {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&put,
         "INSERT INTO kv (key, type, value, crc) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (key) DO "
         "UPDATE SET type = excluded.type, value = excluded.value, crc = excluded.crc"},
        {&del, "DELETE FROM kv WHERE key = ?1"},
        {&summarize, "UPDATE generation SET number = ?1, rows = ?2, digest = ?3, crc = ?4"},
    };
    for (const auto& [st, sql] : all) {
      if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
        return false;
      }
    }
    return true;
  }

  // Steps a statement that returns no rows and leaves it ready for its next use.
  static bool run(sqlite3_stmt* st) {
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
  }

  void ensureOpen(StoreFile& self) {
    if (opened) return;
    std::string p = path.empty() ? FileUtils::getInstance().getWritablePath() + kDefaultFile : path;
    self.open(p);
  }

  // ---- Reading the file ----

  // Reads the summary and every row, from the table itself rather than through its index. A row
  // of a checked store counts only when its check verifies. A damaged table gives up every row
  // that can be read on either side of the damage: a scan up to it, then one from the end back
  // down to it.
  Verdict load() {
    loaded.clear();
    checks.clear();
    summary.reset();
    scannedRows = scannedDigest = 0;
    badRows = 0;
    bool checked = shape == Shape::Checked;
    if (checked) {
      Statement st(db, "SELECT number, rows, digest, crc FROM generation");
      if (!st.ok()) return sqlFault(db);
      int rc = sqlite3_step(st.get());
      if (rc == SQLITE_ROW) {
        Summary sum{uint64_t(sqlite3_column_int64(st.get(), 0)), sqlite3_column_int64(st.get(), 1),
                    sqlite3_column_int64(st.get(), 2)};
        int64_t check = sqlite3_column_int64(st.get(), 3);
        rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE && check == sum.check()) summary = sum;
      }
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqlFault(db);
    }
    const char* forward = checked
                              ? "SELECT key, type, value, crc FROM kv NOT INDEXED ORDER BY rowid"
                              : "SELECT key, type, value, NULL FROM kv NOT INDEXED ORDER BY rowid";
    const char* backward =
        checked ? "SELECT key, type, value, crc FROM kv NOT INDEXED ORDER BY rowid DESC"
                : "SELECT key, type, value, NULL FROM kv NOT INDEXED ORDER BY rowid DESC";
    Verdict v = loadRows(forward, true, checked);
    if (v.kind != Verdict::Ok) {
      loadRows(backward, false, checked);
      return v;
    }
#ifndef PANDA_STORE_UNCHECKED
    if (checked) {
      if (badRows > 0) {
        return {Verdict::Invalid,
                std::to_string(badRows) +
                    (badRows == 1 ? " value fails its check" : " values fail their check")};
      }
      if (!summary) return {Verdict::Invalid, "its summary fails its check"};
      if (summary->rows != scannedRows || summary->digest != scannedDigest) {
        return {Verdict::Invalid, "its values do not match its summary (" +
                                      std::to_string(scannedRows) + " rows for " +
                                      std::to_string(summary->rows) + ")"};
      }
    }
#endif
    return v;
  }

  Verdict loadRows(const char* sql, bool overwrite, bool checked) {
    Statement all(db, sql);
    if (!all.ok()) return sqlFault(db);
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
      sqlite3_stmt* st = all.get();
      const void* keyBytes = sqlite3_column_blob(st, 0);
      std::string key(static_cast<const char*>(keyBytes ? keyBytes : ""),
                      size_t(sqlite3_column_bytes(st, 0)));
      auto type = typeFromCode(sqlite3_column_int64(st, 1));
      std::optional<double> number;
      switch (sqlite3_column_type(st, 2)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          number = sqlite3_column_double(st, 2);
          break;
        case SQLITE_TEXT: {
          // Not-a-number is kept as text: SQLite turns a NaN real into NULL.
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
          char* end = nullptr;
          double v = std::strtod(text, &end);
          if (end != text && *end == '\0') number = v;
          break;
        }
        default:
          break;
      }
      std::optional<int64_t> check;
      if (sqlite3_column_type(st, 3) == SQLITE_INTEGER) check = sqlite3_column_int64(st, 3);
      if (checked) {
        bool verifies = type && number && check && *check == rowCheck(key, *type, *number);
#ifdef PANDA_STORE_UNCHECKED
        verifies = type && number;  // the damage test's control: a store that reads what it finds
#endif
        if (!verifies) {
          if (overwrite) ++badRows;
          continue;
        }
        if (overwrite) {
          ++scannedRows;
          if (check) scannedDigest ^= *check;
        }
      } else if (!type || !number) {
        if (overwrite) {
          log("Store file %s: ignoring key \"%s\" with an unreadable value", path.c_str(),
              key.c_str());
        }
        continue;
      }
      if (overwrite || !loaded.count(key)) {
        loaded[key] = Value{*type, *number};
        checks[key] = check.value_or(rowCheck(key, *type, *number));
      }
    }
    if (rc != SQLITE_DONE) return sqlFault(db);
    return {};
  }

  // Writes the summary of the rows as `checks` holds them, at generation n (inside a transaction).
  bool writeSummary(uint64_t n) {
    Summary s{n, int64_t(checks.size()), 0};
    for (const auto& [key, c] : checks) s.digest ^= c;
    sqlite3_bind_int64(summarize, 1, sqlite3_int64(s.generation));
    sqlite3_bind_int64(summarize, 2, s.rows);
    sqlite3_bind_int64(summarize, 3, s.digest);
    sqlite3_bind_int64(summarize, 4, s.check());
    return run(summarize) && sqlite3_changes(db) == 1;
  }

  // Gives a store from before the checks its checks and summary, in one transaction; the rows
  // that could not be read (said in the log as they were) go. A fault is taken where it happens:
  // a failing statement may roll the whole transaction back, and what runs after it fails too.
  Verdict addChecks() {
    auto fail = [this] {
      Verdict f = sqlFault(db);
      if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
      shape = Shape::Unchecked;
      return f;
    };
    if (!exec(db, "BEGIN IMMEDIATE")) return sqlFault(db);
    if (!exec(db, "ALTER TABLE kv ADD COLUMN crc INTEGER") || !exec(db, kCreateSummary) ||
        !exec(db, "INSERT INTO generation VALUES (0, 0, 0, 0)")) {
      return fail();
    }
    {
      Statement stamp(db, "UPDATE kv SET crc = ?1 WHERE key = ?2");
      if (!stamp.ok()) return fail();
      for (const auto& [key, value] : loaded) {
        sqlite3_bind_int64(stamp.get(), 1, checks[key]);
        sqlite3_bind_text(stamp.get(), 2, key.data(), int(key.size()), SQLITE_STATIC);
        if (!run(stamp.get())) return fail();
      }
    }
    if (!exec(db, "DELETE FROM kv WHERE crc IS NULL")) return fail();
    shape = Shape::Checked;
    if (!prepareWriter() || !writeSummary(generation) || !exec(db, "COMMIT")) return fail();
    return {};
  }

  // Opens the file as a store and reads its values. `lostNote`: whether a generation older than
  // the one beside the file is said in the log (not for a file that has just been made).
  Verdict openFile(bool lostNote) {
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
    Verdict v = checkStore(db, shape);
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
    if (!exec(db, "PRAGMA synchronous=FULL")) return sqlFault(db);
    if (shape == Shape::None) {
      if (!exec(db, "BEGIN IMMEDIATE")) return sqlFault(db);
      if (!exec(db, kCreateKv) || !exec(db, kCreateSummary) ||
          !exec(db, "INSERT INTO generation VALUES (0, 0, 0, 0)")) {
        Verdict f = sqlFault(db);
        exec(db, "ROLLBACK");
        return f;
      }
      shape = Shape::Checked;
      if (!prepareWriter() || !writeSummary(0) || !exec(db, "COMMIT")) {
        Verdict f = sqlFault(db);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        return f;
      }
    }
    v = load();
    v.ourTable = true;
    if (v.kind != Verdict::Ok) return v;
    uint64_t inFile = summary ? summary->generation : 0;
    uint64_t beside = generationFile.read(sqlite3_vfs_find(nullptr), path + kGenerationSuffix);
    generation = std::max(inFile, beside);
    if (shape == Shape::Unchecked) {
      Verdict f = addChecks();
      if (f.kind != Verdict::Ok) return f;
    } else {
      if (!begin && !prepareWriter()) return sqlFault(db);
      if (beside > inFile) {
        // Said once: the file goes on from the newer number.
        if (lostNote) {
          log("Store file %s: saves were lost: it holds the values of flush %llu of %llu",
              path.c_str(), static_cast<unsigned long long>(inFile),
              static_cast<unsigned long long>(beside));
        }
        if (!run(begin) || !writeSummary(generation) || !run(commit)) {
          Verdict f = sqlFault(db);
          if (!sqlite3_get_autocommit(db)) run(rollback);
          return f;
        }
      }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_handler(db, briefWait, this);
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
    if (now - since >= kCommitWait) return 0;
    while (std::chrono::steady_clock::now() - now < kCommitRetryStep) {
    }
    return 1;
  }

  // ---- The writer ----

  void startWriter() {
    stopping.store(false);
    writerExited = leftBehind = false;
    thread = std::thread([this] {
      writerLoop();
      writerEnded();
    });
  }

  // On the writer thread, its last step. A writer close() gave up on owns this state from then
  // on: it closes the file and lets it go.
  void writerEnded() {
    std::unique_lock<std::mutex> lock(mu);
    writerExited = true;
    if (!leftBehind) {
      lock.unlock();
      cv.notify_all();
      return;
    }
    lock.unlock();
    closeDb();
    delete this;
    leftRunning.fetch_sub(1);
  }

  // On the main thread: gives the writer a batch and wakes it, without waiting for anything.
  void post(Changes changes) {
    auto* b = new Batch{std::move(changes), handedCount, ++tickets, inbox.load()};
    while (!inbox.compare_exchange_weak(b->next, b)) {
    }
    wakeups.fetch_add(1);
    wakeups.notify_one();
  }

  void writerLoop() {
    for (;;) {
      uint32_t seen = wakeups.load();
      Batch* taken = inbox.exchange(nullptr);
      if (!taken) {
        // The last try is posted before the stop is asked: take it when it slipped in after the
        // exchange above, so nothing waits in the inbox (or leaks) once the writer is gone.
        if (stopping.load()) {
          if (!inbox.load()) break;
          continue;
        }
        wakeups.wait(seen);
        continue;
      }
      // Oldest first: later flushes of a key supersede earlier ones.
      Batch* oldest = nullptr;
      while (taken) {
        Batch* next = taken->next;
        taken->next = oldest;
        oldest = taken;
        taken = next;
      }
      uint64_t ticket = 0;
      while (oldest) {
        Batch* next = oldest->next;
        layOver(queue, std::move(oldest->changes));
        queuedUpTo = std::max(queuedUpTo, oldest->upTo);
        ticket = std::max(ticket, oldest->ticket);
        delete oldest;
        oldest = next;
      }
      std::vector<std::string> said;
      // What fails stays in the queue, under whatever the next flushes change.
      bool ok = queue.empty() || commitBatch(queue, said);
      if (ok) {
        queue.clear();
        done.store(queuedUpTo);
      }
      lastFailed.store(!ok);
      {
        std::lock_guard<std::mutex> lock(mu);
        served = ticket;
        for (auto& line : said) notes.push_back(std::move(line));
        if (!notes.empty()) haveNotes.store(true);
      }
      cv.notify_all();
    }
  }

  // Commits one batch in one transaction, on the writer thread; what it has to say goes into
  // `said`.
  bool commitBatch(const Changes& batch, std::vector<std::string>& said) {
    auto before = checks;
    bool ok = run(begin);
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
      const std::string& key = it->first;
      const std::optional<Value>& v = it->second;
      sqlite3_stmt* st = v ? put : del;
      sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
      if (v) {
        int64_t check = rowCheck(key, v->type, v->number);
        sqlite3_bind_int(st, 2, typeCode(v->type));
        if (std::isnan(v->number)) {
          sqlite3_bind_text(st, 3, "nan", -1, SQLITE_STATIC);
        } else {
          sqlite3_bind_double(st, 3, v->number);
        }
        sqlite3_bind_int64(st, 4, check);
        checks[key] = check;
      } else {
        checks.erase(key);
      }
      ok = run(st);
      sqlite3_clear_bindings(st);  // the key is bound in place; it must not outlive the batch
    }
    ok = ok && writeSummary(generation + 1) && run(commit);
    if (!ok) {
      std::string err = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) run(rollback);
      checks = std::move(before);
      ++failedCommits;
      if (err != failing) {
        said.push_back("Store file " + path + ": flush failed (" + err +
                       "); the values are kept for the next flush");
        failing = err;
      }
      return false;
    }
    ++generation;
    if (failedCommits > 0) {
      said.push_back("Store file " + path + ": flushed again after " +
                     std::to_string(failedCommits) + " failed flushes");
      failing.clear();
      failedCommits = 0;
    }
    std::string fault = generationFile.write(generation);
    if (!fault.empty() && fault != generationFault) {
      said.push_back("Store file " + path + ": the flush count beside it is not kept (" + fault +
                     "); lost saves may go unsaid");
    }
    generationFault = fault;
    return true;
  }

  // Ends the writer once it has tried what waits; false when it has not ended within `bound`
  // (a disk that hangs): it is then left to finish on its own, this state with it.
  bool stopWriter(std::chrono::milliseconds bound) {
    if (!thread.joinable()) return true;
    post({});  // one last try of what waits
    stopping.store(true);
    wakeups.fetch_add(1);
    wakeups.notify_one();
    {
      std::unique_lock<std::mutex> lock(mu);
      if (!cv.wait_for(lock, bound, [this] { return writerExited; })) {
        leftBehind = true;
        leftRunning.fetch_add(1);
        thread.detach();
        return false;
      }
    }
    thread.join();
    queue.clear();
    return true;
  }

  // Says on this thread what the writer had to say.
  void sayNotes() {
    if (!haveNotes.exchange(false)) return;
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(mu);
      lines.swap(notes);
    }
    for (const auto& line : lines) log("%s", line.c_str());
  }

  // Waits until every flush handed over is durable, or the writer has acted on the latest
  // ticket (asking it to try again first when `askAgain`), or the time is up.
  Wait waitWriter(std::chrono::milliseconds timeout, bool askAgain) {
    if (!thread.joinable()) return staged.empty() ? Wait::Durable : Wait::Failed;
    const uint64_t target = handedCount;
    Wait w = Wait::Durable;
    if (done.load() < target) {
      if (askAgain) post({});
      const uint64_t ticket = tickets;
      std::unique_lock<std::mutex> lock(mu);
      bool settled =
          cv.wait_for(lock, timeout, [&] { return done.load() >= target || served >= ticket; });
      w = done.load() >= target ? Wait::Durable : settled ? Wait::Failed : Wait::TimedOut;
    }
    sayNotes();
    return w;
  }

  // ---- The values, as the game sees them ----

  void notify(const char* op, const std::string& key, const Value* v) {
    if (observer) observer(op, key, v);
  }

  std::optional<Value> find(const std::string& key) const {
    if (auto it = staged.find(key); it != staged.end()) return it->second;
    if (auto it = handed.find(key); it != handed.end()) return it->second;
    return std::nullopt;
  }

  // Stages a write. One that leaves the value as the last flush left it drops out of the staged
  // changes, so saving an unchanged value again costs no commit.
  void stage(const std::string& key, std::optional<Value> v) {
    auto held = handed.find(key);
    bool same = v ? held != handed.end() && sameValue(held->second, *v) : held == handed.end();
    if (same) {
      staged.erase(key);
    } else {
      staged[key] = v;
    }
  }

  void set(const std::string& key, Value v) {
    stage(key, v);
    notify("set", key, &v);
  }

  // Hands the staged changes to the writer; with none, asks it to try again what failed.
  void handOver() {
    if (!thread.joinable()) return;
    if (!staged.empty()) {
      for (auto& [key, v] : staged) {
        if (v) {
          handed[key] = *v;
        } else {
          handed.erase(key);
        }
      }
      ++handedCount;
      post(std::move(staged));
      staged.clear();
    } else if (done.load() < handedCount) {
      post({});
    }
  }
};

StoreFile::StoreFile() : impl_(std::make_unique<Impl>()) {}

StoreFile::~StoreFile() { close(); }

bool StoreFile::open(const std::string& path) {
  close();
  Impl& s = *impl_;
  s.path = path;
  s.opened = true;
  Verdict v = s.openFile(true);
  if (v.kind == Verdict::Ok) {
    s.handed = std::move(s.loaded);
    s.loaded.clear();
    s.startWriter();
    return true;
  }
  // What a damaged store still holds, as far as it verifies, goes into the new one; the damaged
  // file is never written.
  std::map<std::string, Value> kept;
  uint64_t generation = 0;
  if (v.kind == Verdict::Invalid && v.ourTable && s.db) {
    s.load();
    kept.swap(s.loaded);
    if (s.summary) generation = s.summary->generation;
  }
  s.closeDb();
  s.loaded.clear();
  s.checks.clear();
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
    s.handed = std::move(kept);
    return false;
  }
  if (kept.empty()) {
    log("Store file %s is not a valid store (%s); moved aside to %s; starting with defaults",
        path.c_str(), v.why.c_str(), aside.c_str());
  } else {
    log("Store file %s is not a valid store (%s); moved aside to %s; the %zu values that verify "
        "are kept",
        path.c_str(), v.why.c_str(), aside.c_str(), kept.size());
  }
  v = s.openFile(false);
  if (v.kind != Verdict::Ok) {
    s.closeDb();
    s.loaded.clear();
    s.checks.clear();
    s.handed = std::move(kept);
    log("Store file %s cannot be created (%s); values are kept in memory only", path.c_str(),
        v.why.c_str());
    return false;
  }
  s.generation = std::max(s.generation, generation);
  s.loaded.clear();
  s.startWriter();
  for (auto& [key, value] : kept) s.staged[key] = value;
  s.handOver();  // a failure keeps them waiting, as with any flush
  return true;
}

void StoreFile::close(std::chrono::milliseconds writerWait) {
  // A writer left to finish on its own owns its state: nothing of it is read after the wait.
  const std::string path = impl_->path;
  auto fresh = std::make_unique<Impl>();
  fresh->waitEachFlush = impl_->waitEachFlush;
  fresh->observer = impl_->observer;
  impl_->sayNotes();
  if (!impl_->stopWriter(writerWait)) {
    (void)impl_.release();  // the writer lets it go when it ends
    impl_ = std::move(fresh);
    log("Store file %s: its writer has not finished after %lld ms; closing without it (the last "
        "saves are not yet durable)",
        path.c_str(), static_cast<long long>(writerWait.count()));
  }
  Impl& s = *impl_;
  s.sayNotes();
  s.closeDb();
  s.handed.clear();
  s.staged.clear();
  s.queue.clear();
  s.loaded.clear();
  s.checks.clear();
  s.failing.clear();
  s.failedCommits = 0;
  s.generationFault.clear();
  s.handedCount = s.queuedUpTo = s.tickets = s.served = 0;
  s.done.store(0);
  s.lastFailed.store(false);
  s.haveNotes.store(false);
  s.notes.clear();
  s.generation = 0;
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
  bool ok;
  if (!s.thread.joinable()) {
    ok = s.staged.empty();
    if (!ok && s.failing.empty()) {
      log("Store file %s: flush failed (the file is not open); the values are kept for the next "
          "flush",
          s.path.c_str());
      s.failing = "the file is not open";
    }
  } else {
    s.handOver();
    if (s.waitEachFlush) {
      ok = s.waitWriter(std::chrono::hours(1), false) == Wait::Durable;
    } else {
      s.sayNotes();
      ok = !s.lastFailed.load();
    }
  }
  s.notify(ok ? "flush" : "flush-failed", std::string(), nullptr);
  return ok;
}

StoreBackend::Wait StoreFile::waitForWriter(std::chrono::milliseconds timeout) {
  return impl_->waitWriter(timeout, true);
}

std::map<std::string, StoreFile::Value> StoreFile::dump() {
  impl_->ensureOpen(*this);
  std::map<std::string, Value> all = impl_->handed;
  for (auto& [key, v] : impl_->staged) {
    if (v) {
      all[key] = *v;
    } else {
      all.erase(key);
    }
  }
  return all;
}

void StoreFile::setWaitForEachFlush(bool wait) { impl_->waitEachFlush = wait; }

uint64_t StoreFile::flushesHandedOver() const { return impl_->handedCount; }

uint64_t StoreFile::flushesDone() const { return impl_->done.load(); }

int StoreFile::writersLeftRunning() { return leftRunning.load(); }

void StoreFile::setObserver(Observer o) { impl_->observer = std::move(o); }

}  // namespace pe
