/*
 * Keeps registry keys and values as rows in one SQLite database, which the public methods open on
 * demand through Open and which stays on db_ until the object is destroyed. Callers split a path
 * with SplitKeyPath and fold it with FoldKeyPath; key methods take the level list, value methods
 * take the folded key path. Each operation runs inside one Transaction, which rolls back on any
 * early return, and prepares short-lived Statement objects inside it. Database errors go through
 * Fail, which logs one line and maps the SQLite code to kRegistryCorrupt or kRegistryIoFailed.
 */
#include "platform/registry_store.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>

#include "platform/machine.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr char kDatabaseName[] = "registry.db";
// Handed to sqlite3_busy_timeout when a connection opens, so a busy database is retried for up to
// this many milliseconds before a step fails.
constexpr int kDefaultBusyTimeoutMs = 10000;
// Atomic because the timeout is process-wide and may be set on one thread while another thread's
// store opens; it is read once per Open.
std::atomic<int> g_busy_timeout_ms{kDefaultBusyTimeoutMs};

// WITHOUT ROWID: every lookup is by the primary key, so the key columns are the table itself.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    "  root INTEGER NOT NULL, path_fold TEXT NOT NULL, parent_fold TEXT NOT NULL,"
    "  name TEXT NOT NULL, PRIMARY KEY(root, path_fold)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS reg_keys_parent ON reg_keys(root, parent_fold);"
    "CREATE TABLE IF NOT EXISTS reg_values("
    "  root INTEGER NOT NULL, key_fold TEXT NOT NULL, name_fold TEXT NOT NULL,"
    "  name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  PRIMARY KEY(root, key_fold, name_fold)) WITHOUT ROWID;";

// Every key below `fold` has a path that starts with fold + "\"; as "]" follows "\" in byte order,
// they are exactly the paths in [fold + "\", fold + "]").
std::string SubtreeLow(const std::string& fold) {
  return fold + "\\";
}
std::string SubtreeHigh(const std::string& fold) {
  // Example: for fold "A\B" the range is ["A\B\", "A\B]"); "A\B\C" falls inside, while "A\BC"
  // sorts below the low bound because 'C' is before '\' in byte order.
  return fold + "]";
}

// Top-level keys get "" as parent, the same fold that KeyExists treats as the root, so listing the
// root's sub-keys finds them. Example: "A\B\C" gives "A\B", and "A" gives "".
std::string ParentFold(const std::string& fold) {
  const size_t slash = fold.rfind('\\');
  return slash == std::string::npos ? std::string() : fold.substr(0, slash);
}

}  // namespace

// One prepared statement, finalized when it goes out of scope.
class RegistryStore::Statement {
 public:
  // A failed prepare leaves rc_ set to the error; ok() must be checked before the statement is
  // used.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Also requires a non-null statement, because SQLite reports success with no statement for SQL
  // that holds only whitespace or comments.
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as FoldKeyPath(prefix) may
  // be bound directly.
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int index, const std::vector<uint8_t>& data) {
    // A zero-length blob must not become NULL: the data column is NOT NULL.
    if (data.empty())
      sqlite3_bind_zeroblob(stmt_, index, 0);
    else
      sqlite3_bind_blob(stmt_, index, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  // A NULL column gives a null pointer, returned here as an empty string; the length comes from
  // sqlite3_column_bytes, so embedded zero bytes are kept.
  std::string Text(int column) {
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }
  // sqlite3_column_blob returns null for a zero-length blob, so both null and size 0 give an empty
  // vector.
  std::vector<uint8_t> Blob(int column) {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes && size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// A transaction that rolls back unless committed. Changes take the write lock at the start
// (IMMEDIATE) so that two processes never both read and then both try to upgrade, which would
// leave one of them failing instead of waiting.
class RegistryStore::Transaction {
 public:
  enum class Kind { kRead, kWrite };
  // A plain BEGIN takes no lock until the first read; if BEGIN fails, began() is false and the
  // destructor does nothing.
  Transaction(sqlite3* db, Kind kind) : db_(db) {
    began_ = sqlite3_exec(db_, kind == Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr,
                          nullptr) == SQLITE_OK;
  }
  // Every early return in the store methods runs this, so a change that fails halfway leaves no
  // partial rows.
  ~Transaction() {
    if (began_ && !done_)
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool began() const { return began_; }
  // On a failed COMMIT done_ stays false, so the destructor still issues ROLLBACK.
  bool Commit() {
    done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return done_;
  }

 private:
  sqlite3* db_;
  bool began_ = false;
  bool done_ = false;
};

// Examples: "a\b\" gives {"a","b"}; "\" and "" give no levels (the root); "\a" and "a\\b" fail on
// an empty level.
bool RegistryStore::SplitKeyPath(std::wstring_view path, std::vector<std::wstring>* levels) {
  levels->clear();
  if (!path.empty() && path.back() == L'\\')
    path.remove_suffix(1);
  if (path.empty())
    return true;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find(L'\\', start);
    const std::wstring_view level =
        path.substr(start, slash == std::wstring_view::npos ? std::wstring_view::npos : slash - start);
    // The length is counted in wchar_t units of the level.
    if (level.empty() || level.size() > kMaxRegistryKeyNameLength)
      return false;
    levels->emplace_back(level);
    if (slash == std::wstring_view::npos)
      return true;
    start = slash + 1;
  }
}

// Each unit is upper-cased on its own, so characters whose upper-case form is longer than one unit
// stay as they are; the UTF-8 result is what the key columns store and compare.
std::string RegistryStore::FoldName(std::wstring_view name) {
  std::wstring upper;
  upper.reserve(name.size());
  for (const wchar_t c : name)
    upper.push_back(ToUpperInvariant(c));
  return WideToUtf8(upper);
}

// Levels are joined with '\' after folding; SplitKeyPath has already rejected empty levels, so no
// fold contains "\\".
std::string RegistryStore::FoldKeyPath(const std::vector<std::wstring>& levels) {
  std::string fold;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i)
      fold.push_back('\\');
    fold += FoldName(levels[i]);
  }
  return fold;
}

// Only connections opened after this call get the new value, since Open reads it once.
void RegistryStore::SetBusyTimeoutForTesting(int milliseconds) {
  g_busy_timeout_ms = milliseconds;
}

std::string RegistryStore::DatabasePath() {
  return MachineStatePath(kDatabaseName);
}

RegistryStore::RegistryStore() = default;

RegistryStore::~RegistryStore() {
  if (db_)
    sqlite3_close(db_);
}

// Before any connection exists there is no SQLite error to read, so the result is reported as
// SQLITE_CANTOPEN, which maps to kRegistryIoFailed.
uint32_t RegistryStore::Fail(const char* what) {
  const int code = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
  const char* message = db_ ? sqlite3_errmsg(db_) : "cannot open";
  std::fprintf(stderr, "corvane registry: %s failed: %s (%s)\n", what, message, path_.c_str());
  // Only a damaged or foreign file counts as corrupt; a busy timeout, a missing folder or a
  // read-only file all give kRegistryIoFailed.
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? kRegistryCorrupt : kRegistryIoFailed;
}

// Returns at once when already open, so the methods below may call it at every entry.
uint32_t RegistryStore::Open() {
  if (db_)
    return kRegistrySuccess;
  path_ = DatabasePath();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, so Fail can still read its
    // message; the handle is then closed and db_ reset so the next call retries from the start.
    const uint32_t error = Fail("opening the registry");
    sqlite3_close(db_);
    db_ = nullptr;
    return error;
  }
  // Set before the schema runs so that creating the tables also waits for another process holding
  // the lock.
  sqlite3_busy_timeout(db_, g_busy_timeout_ms.load());
  // The IF NOT EXISTS clauses make this a no-op on every open after the first; a file that is not
  // a database fails here first.
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const uint32_t error = Fail("reading the registry");
    sqlite3_close(db_);
    db_ = nullptr;
    return error;
  }
  // Write-ahead logging lets readers go on while another process writes, and a commit then needs
  // no flush to disk of its own. The mode is kept in the file, so only the first open changes it;
  // a failure here only costs speed. It comes after the tables, so a database that turned out to be
  // locked has not been waited for twice.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // With WAL, NORMAL flushes at checkpoints rather than at every commit.
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  return kRegistrySuccess;
}

// Expects db_ to be open and is meant to run inside the caller's transaction, so the answer stays
// valid for the rest of that transaction.
uint32_t RegistryStore::KeyExists(RegistryRoot root, const std::string& key_fold, bool* exists) {
  if (key_fold.empty()) {
    *exists = true;  // The roots always exist.
    return kRegistrySuccess;
  }
  Statement find(db_, "SELECT 1 FROM reg_keys WHERE root=? AND path_fold=?");
  if (!find.ok())
    return Fail("looking up a key");
  find.Bind(1, static_cast<int64_t>(root));
  find.Bind(2, key_fold);
  const int rc = find.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    return Fail("looking up a key");
  *exists = rc == SQLITE_ROW;
  return kRegistrySuccess;
}

// Walks the path one prefix at a time: for levels {"Software","Foo"} it looks up "SOFTWARE", then
// "SOFTWARE\FOO", and stops with kRegistryNotFound at the first missing prefix.
uint32_t RegistryStore::FindKey(RegistryRoot root,
                                const std::vector<std::wstring>& levels,
                                std::wstring* display_path) {
  if (levels.empty()) {
    if (display_path)
      display_path->clear();
    return kRegistrySuccess;  // The roots always exist, whatever state the database is in.
  }
  if (const uint32_t error = Open())
    return error;
  // One read transaction covers every level, so all lookups see the same snapshot even while
  // another process deletes keys.
  Transaction read(db_, Transaction::Kind::kRead);
  if (!read.began())
    return Fail("reading a key");
  std::wstring display;
  std::vector<std::wstring> prefix;
  // Each level's own spelling comes from its row, so the path reads as the keys were created.
  for (const std::wstring& level : levels) {
    prefix.push_back(level);
    Statement step(db_, "SELECT name FROM reg_keys WHERE root=? AND path_fold=?");
    if (!step.ok())
      return Fail("reading a key");
    step.Bind(1, static_cast<int64_t>(root));
    step.Bind(2, FoldKeyPath(prefix));
    const int rc = step.Step();
    if (rc == SQLITE_DONE)
      return kRegistryNotFound;
    if (rc != SQLITE_ROW)
      return Fail("reading a key");
    if (!display.empty())
      display.push_back(L'\\');
    display += Utf8ToWide(step.Text(0));
  }
  if (display_path)
    *display_path = display;
  return kRegistrySuccess;
}

uint32_t RegistryStore::CreateKey(RegistryRoot root,
                                  const std::vector<std::wstring>& levels,
                                  std::wstring* display_path,
                                  bool* created) {
  // Callers see false for `created` on every early return, including errors.
  if (created)
    *created = false;
  // Most creations find the key already there; a read settles that without the write lock.
  if (const uint32_t error = FindKey(root, levels, display_path); error != kRegistryNotFound)
    return error;
  // The key may have been created by another process between the read above and this lock, so each
  // level is looked up again under the write lock.
  Transaction change(db_, Transaction::Kind::kWrite);
  if (!change.began())
    return Fail("creating a key");
  std::wstring display;
  std::vector<std::wstring> prefix;
  // Ends up describing only the last level, so `created` is true only when the requested key
  // itself was inserted.
  bool made = false;
  for (const std::wstring& level : levels) {
    prefix.push_back(level);
    const std::string fold = FoldKeyPath(prefix);
    Statement find(db_, "SELECT name FROM reg_keys WHERE root=? AND path_fold=?");
    if (!find.ok())
      return Fail("creating a key");
    find.Bind(1, static_cast<int64_t>(root));
    find.Bind(2, fold);
    const int rc = find.Step();
    std::wstring name = level;
    if (rc == SQLITE_ROW) {
      // An existing level keeps its stored spelling; only inserted levels take the caller's
      // spelling.
      name = Utf8ToWide(find.Text(0));
      made = false;
    } else if (rc == SQLITE_DONE) {
      Statement insert(db_, "INSERT INTO reg_keys(root, path_fold, parent_fold, name) VALUES(?,?,?,?)");
      if (!insert.ok())
        return Fail("creating a key");
      insert.Bind(1, static_cast<int64_t>(root));
      insert.Bind(2, fold);
      // The parent fold is stored so that ListSubKeys and the non-recursive DeleteKey check can
      // find direct children through the reg_keys_parent index.
      insert.Bind(3, ParentFold(fold));
      insert.Bind(4, WideToUtf8(level));
      if (insert.Step() != SQLITE_DONE)
        return Fail("creating a key");
      made = true;
    } else {
      return Fail("creating a key");
    }
    if (!display.empty())
      display.push_back(L'\\');
    display += name;
  }
  // Nothing is reported to the caller until the commit succeeds, so display_path and created never
  // describe rolled-back rows.
  if (!change.Commit())
    return Fail("creating a key");
  if (display_path)
    *display_path = display;
  if (created)
    *created = made;
  return kRegistrySuccess;
}

uint32_t RegistryStore::DeleteKey(RegistryRoot root,
                                  const std::vector<std::wstring>& levels,
                                  bool recursive) {
  // No levels means the root itself, which cannot be deleted.
  if (levels.empty())
    return kRegistryAccessDenied;
  if (const uint32_t error = Open())
    return error;
  const std::string fold = FoldKeyPath(levels);
  Transaction change(db_, Transaction::Kind::kWrite);
  if (!change.began())
    return Fail("deleting a key");
  bool exists = false;
  // The existence check and the deletes run under the same write lock, so no other process can add
  // sub-keys in between.
  if (const uint32_t error = KeyExists(root, fold, &exists))
    return error;
  if (!exists)
    return kRegistryNotFound;
  if (!recursive) {
    // Only direct children matter: any deeper key also implies a direct child, because CreateKey
    // inserts every missing level above it.
    Statement children(db_, "SELECT 1 FROM reg_keys WHERE root=? AND parent_fold=? LIMIT 1");
    if (!children.ok())
      return Fail("deleting a key");
    children.Bind(1, static_cast<int64_t>(root));
    children.Bind(2, fold);
    const int rc = children.Step();
    if (rc == SQLITE_ROW)
      return kRegistryAccessDenied;
    if (rc != SQLITE_DONE)
      return Fail("deleting a key");
  }
  // The same range removes the key's values and the values of every key below it, so no value
  // outlives its key.
  static constexpr const char* kDeletes[] = {
      "DELETE FROM reg_keys WHERE root=?1 AND (path_fold=?2 OR (path_fold>=?3 AND path_fold<?4))",
      "DELETE FROM reg_values WHERE root=?1 AND (key_fold=?2 OR (key_fold>=?3 AND key_fold<?4))",
  };
  // Both deletes run in one transaction, so keys and their values disappear together or not at
  // all.
  for (const char* sql : kDeletes) {
    Statement remove(db_, sql);
    if (!remove.ok())
      return Fail("deleting a key");
    remove.Bind(1, static_cast<int64_t>(root));
    remove.Bind(2, fold);
    remove.Bind(3, SubtreeLow(fold));
    remove.Bind(4, SubtreeHigh(fold));
    if (remove.Step() != SQLITE_DONE)
      return Fail("deleting a key");
  }
  if (!change.Commit())
    return Fail("deleting a key");
  return kRegistrySuccess;
}

// An empty level list lists the root, which KeyExists always reports as present.
uint32_t RegistryStore::ListSubKeys(RegistryRoot root,
                                    const std::vector<std::wstring>& levels,
                                    std::vector<std::wstring>* names) {
  names->clear();
  if (const uint32_t error = Open())
    return error;
  const std::string fold = FoldKeyPath(levels);
  Transaction read(db_, Transaction::Kind::kRead);
  if (!read.began())
    return Fail("listing keys");
  bool exists = false;
  if (const uint32_t error = KeyExists(root, fold, &exists))
    return error;
  // A key that vanished after the caller found it is reported as kRegistryKeyDeleted, not as not
  // found.
  if (!exists)
    return kRegistryKeyDeleted;
  // All children share the parent fold as prefix, so ordering by path_fold orders them by folded
  // name.
  Statement list(db_, "SELECT name FROM reg_keys WHERE root=? AND parent_fold=? ORDER BY path_fold");
  if (!list.ok())
    return Fail("listing keys");
  list.Bind(1, static_cast<int64_t>(root));
  list.Bind(2, fold);
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW)
    names->push_back(Utf8ToWide(list.Text(0)));
  if (rc != SQLITE_DONE)
    return Fail("listing keys");
  return kRegistrySuccess;
}

// Looks up the value first and checks the key only when no row is found, which tells a missing
// value (kRegistryNotFound) from a deleted key (kRegistryKeyDeleted) within one snapshot.
uint32_t RegistryStore::ReadValue(RegistryRoot root,
                                  const std::string& key_fold,
                                  std::wstring_view name,
                                  RegistryValue* value) {
  if (const uint32_t error = Open())
    return error;
  Transaction read(db_, Transaction::Kind::kRead);
  if (!read.began())
    return Fail("reading a value");
  Statement find(db_, "SELECT name, type, data FROM reg_values WHERE root=? AND key_fold=? AND name_fold=?");
  if (!find.ok())
    return Fail("reading a value");
  find.Bind(1, static_cast<int64_t>(root));
  find.Bind(2, key_fold);
  find.Bind(3, FoldName(name));
  const int rc = find.Step();
  if (rc == SQLITE_ROW) {
    value->name = Utf8ToWide(find.Text(0));
    // Unknown type numbers are passed back unchanged, as they were written.
    value->type = static_cast<RegistryValueType>(find.Int(1));
    value->data = find.Blob(2);
    return kRegistrySuccess;
  }
  if (rc != SQLITE_DONE)
    return Fail("reading a value");
  bool exists = false;
  if (const uint32_t error = KeyExists(root, key_fold, &exists))
    return error;
  return exists ? kRegistryNotFound : kRegistryKeyDeleted;
}

// Inserts the row, or on a repeated folded name replaces only type and data.
uint32_t RegistryStore::WriteValue(RegistryRoot root,
                                   const std::string& key_fold,
                                   std::wstring_view name,
                                   RegistryValueType type,
                                   const std::vector<uint8_t>& data) {
  if (const uint32_t error = Open())
    return error;
  Transaction change(db_, Transaction::Kind::kWrite);
  if (!change.began())
    return Fail("writing a value");
  bool exists = false;
  // Values are written only under an existing key; a key deleted by another process gives
  // kRegistryKeyDeleted instead of leaving an orphaned row.
  if (const uint32_t error = KeyExists(root, key_fold, &exists))
    return error;
  if (!exists)
    return kRegistryKeyDeleted;
  // A value keeps the spelling of its name from its first write, as on Windows.
  Statement write(db_,
                  "INSERT INTO reg_values(root, key_fold, name_fold, name, type, data) "
                  "VALUES(?,?,?,?,?,?) ON CONFLICT(root, key_fold, name_fold) "
                  "DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!write.ok())
    return Fail("writing a value");
  write.Bind(1, static_cast<int64_t>(root));
  write.Bind(2, key_fold);
  write.Bind(3, FoldName(name));
  write.Bind(4, WideToUtf8(name));
  write.Bind(5, static_cast<int64_t>(type));
  write.BindBlob(6, data);
  if (write.Step() != SQLITE_DONE)
    return Fail("writing a value");
  if (!change.Commit())
    return Fail("writing a value");
  return kRegistrySuccess;
}

// A missing key gives kRegistryKeyDeleted; a missing value under an existing key gives
// kRegistryNotFound.
uint32_t RegistryStore::DeleteValue(RegistryRoot root, const std::string& key_fold, std::wstring_view name) {
  if (const uint32_t error = Open())
    return error;
  Transaction change(db_, Transaction::Kind::kWrite);
  if (!change.began())
    return Fail("deleting a value");
  bool exists = false;
  if (const uint32_t error = KeyExists(root, key_fold, &exists))
    return error;
  if (!exists)
    return kRegistryKeyDeleted;
  Statement remove(db_, "DELETE FROM reg_values WHERE root=? AND key_fold=? AND name_fold=?");
  if (!remove.ok())
    return Fail("deleting a value");
  remove.Bind(1, static_cast<int64_t>(root));
  remove.Bind(2, key_fold);
  remove.Bind(3, FoldName(name));
  if (remove.Step() != SQLITE_DONE)
    return Fail("deleting a value");
  // Read before COMMIT, because the count belongs to the most recent DELETE on this connection.
  const bool removed = sqlite3_changes(db_) > 0;
  if (!change.Commit())
    return Fail("deleting a value");
  return removed ? kRegistrySuccess : kRegistryNotFound;
}

// Stops at the first failing step; values read before a failure remain in `values` even though an
// error is returned.
uint32_t RegistryStore::ListValues(RegistryRoot root,
                                   const std::string& key_fold,
                                   std::vector<RegistryValue>* values) {
  values->clear();
  if (const uint32_t error = Open())
    return error;
  Transaction read(db_, Transaction::Kind::kRead);
  if (!read.began())
    return Fail("listing values");
  bool exists = false;
  if (const uint32_t error = KeyExists(root, key_fold, &exists))
    return error;
  if (!exists)
    return kRegistryKeyDeleted;
  // The same columns and conversions as ReadValue, so each entry matches what reading that value
  // alone returns.
  Statement list(db_,
                 "SELECT name, type, data FROM reg_values WHERE root=? AND key_fold=? ORDER BY name_fold");
  if (!list.ok())
    return Fail("listing values");
  list.Bind(1, static_cast<int64_t>(root));
  list.Bind(2, key_fold);
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    RegistryValue value;
    value.name = Utf8ToWide(list.Text(0));
    value.type = static_cast<RegistryValueType>(list.Int(1));
    value.data = list.Blob(2);
    values->push_back(std::move(value));
  }
  if (rc != SQLITE_DONE)
    return Fail("listing values");
  return kRegistrySuccess;
}

}  // namespace platform
