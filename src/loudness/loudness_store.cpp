/*
 * Keeps loudness values in one SQLite connection that is opened by the first Find or Keep. Both
 * take mutex_, open if needed, prepare and bind a statement, and step it through Retried. A failed
 * call goes to FailedLocked, which reports it or replaces a corrupt file, and the caller goes on
 * without a value. The methods ending in Locked expect mutex_ to be held already, and it is not
 * recursive, so they must not lock it again.
 */
#include "loudness/loudness_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace tonvaro {

namespace {

constexpr const char* kStoreFileName = "loudness.sqlite";
// Another instance holds the write lock for one statement at a time; waiting this long covers
// that, and a measuring thread can afford it.
constexpr int kBusyTimeoutMs = 2000;

// The path is a BLOB because file names are bytes and need not be valid UTF-8. The primary key
// allows one row for each part, which lets Keep replace the old value. lufs and dbtp may be NULL,
// for silence.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS loudness ("
    " path BLOB NOT NULL, start_ms INTEGER NOT NULL, end_offset_ms INTEGER NOT NULL,"
    " size INTEGER NOT NULL, modified_ns INTEGER NOT NULL, measurable INTEGER NOT NULL,"
    " lufs REAL, dbtp REAL,"
    " PRIMARY KEY (path, start_ms, end_offset_ms)) WITHOUT ROWID";

// The statement is declared after the lock guard in Find and Keep, so it is finalized on every
// return while the mutex is still held.
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

[[nodiscard]] bool IsBusy(int code) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xFF = 5, which is SQLITE_BUSY.
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite does not wait in every case of contention (a connection changing the journal mode, a
// snapshot that another instance has moved past): the call is tried again, as long as the busy
// timeout allows.
template <typename Call>
[[nodiscard]] int Retried(Call call) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int code = call();
    // The deadline is checked between calls only. A call begun just before it can still wait out
    // SQLite's own busy timeout, so the whole may take about twice kBusyTimeoutMs.
    while (IsBusy(code) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        code = call();
    }
    return code;
}

[[nodiscard]] bool IsCorruption(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// -infinity (silence) is kept as NULL: SQLite has no infinities of its own.
void BindValue(sqlite3_stmt* statement, int index, double value) {
    if (std::isfinite(value)) {
        sqlite3_bind_double(statement, index, value);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

[[nodiscard]] double ColumnValue(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_NULL) {
        // Undoes BindValue, so silence read from the store is again not finite and TitleGain
        // leaves it at 0 dB.
        return -std::numeric_limits<double>::infinity();
    }
    return sqlite3_column_double(statement, index);
}

// Both statements number these parameters 1 to 3 alike. The path must be bound as a blob, since
// SQLite never finds a text equal to a blob. SQLITE_TRANSIENT makes SQLite take its own copy of
// the bytes.
void BindPart(sqlite3_stmt* statement, const TitlePart& part) {
    sqlite3_bind_blob(statement, 1, part.path.data(), static_cast<int>(part.path.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, part.startMs);
    sqlite3_bind_int(statement, 3, part.endOffsetMs);
}

}  // namespace

std::string DefaultLoudnessStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME counts as unset, and HOME is tried next.
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/tonvaro/" + kStoreFileName;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/tonvaro/" + kStoreFileName;
    }
    return {};
}

LoudnessStore::LoudnessStore(std::string path, Tell tell)
    : path_(std::move(path)), tell_(std::move(tell)) {}

LoudnessStore::~LoudnessStore() {
    const std::lock_guard lock(mutex_);
    CloseLocked();
}

void LoudnessStore::TellOnce(std::string_view what) {
    // One message is let through for the life of the store, whichever failure comes first. The
    // notice about a corrupt file bypasses this and doesn't use it up.
    if (told_ || !tell_) {
        return;
    }
    told_ = true;
    tell_(std::string("tonvaro: Lautheitswerte (") + path_ + "): " + std::string(what) +
          "; Titel ohne Wert spielen ohne Angleichung");
}

void LoudnessStore::CloseLocked() {
    if (db_ != nullptr) {
        // FailedLocked can close the database while a statement in Find or Keep still exists.
        // sqlite3_close_v2 accepts that and frees the connection once the last statement is
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool LoudnessStore::OpenLocked() {
    if (db_ != nullptr) {
        return true;
    }
    if (opened_) {
        return false;
    }
    // Set before the attempt, so any early return below counts as tried and later calls give up at
    // once.
    opened_ = true;
    if (path_.empty()) {
        TellOnce("kein Ordner für die Datenbank bekannt");
        return false;
    }
    std::error_code error;
    // The error is not looked at here: without the folder the open below fails and is reported
    // there.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    // SQLite's own locking is left out with NOMUTEX because mutex_ already lets one thread at a
    // time use the connection.
    const int opened = sqlite3_open_v2(
        path_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    if (opened != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        CloseLocked();
        TellOnce("Datenbank lässt sich nicht öffnen");
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL lets other instances read while one writes. With synchronous=NORMAL a power cut may lose
    // the latest values, which then only need measuring again. The schema changes nothing where
    // the table exists.
    for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
        if (const int code =
                Retried([&] { return sqlite3_exec(db_, setup, nullptr, nullptr, nullptr); });
            code != SQLITE_OK) {
            FailedLocked(code, "einrichten");
            // The connection may be usable all the same: after a corrupt file was replaced, db_ is
            // the new database, and after other failures, such as a read-only file, it stays open
            // for reading.
            return db_ != nullptr;
        }
    }
    return true;
}

void LoudnessStore::FailedLocked(int code, std::string_view doing) {
    if (IsCorruption(code) && !restarted_) {
        // Set before OpenLocked is called again, since that can fail and come back here; a second
        // corruption then takes the path below instead of repeating the restart.
        restarted_ = true;
        CloseLocked();
        std::error_code error;
        std::filesystem::rename(path_, path_ + ".corrupt", error);
        // The -wal and -shm files belong to the database just renamed and must not be applied to
        // the new one.
        std::filesystem::remove(path_ + "-wal", error);
        std::filesystem::remove(path_ + "-shm", error);
        if (tell_) {
            tell_(std::string("tonvaro: Lautheitswerte (") + path_ +
                  "): Datenbank beschädigt, beiseitegelegt als " + path_ +
                  ".corrupt; sie beginnt neu");
        }
        // Without this OpenLocked would refuse a second attempt. The call that met the corruption
        // still fails; the next one uses the new database.
        opened_ = false;
        OpenLocked();
        return;
    }
    const int primary = code & 0xFF;
    if (IsBusy(code)) {
        TellOnce("Datenbank von einer anderen Instanz gesperrt");
    } else if (primary == SQLITE_FULL) {
        TellOnce("Datenträger voll");
    } else if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
               primary == SQLITE_IOERR) {
        TellOnce("Datenbank nicht beschreibbar");
    } else {
        TellOnce(std::string("Fehler beim ") + std::string(doing) + ": " + sqlite3_errstr(code));
    }
    if (IsCorruption(code)) {
        CloseLocked();  // corrupt again after a fresh start: leave it alone for this run
    }
}

std::optional<Loudness> LoudnessStore::Find(const TitlePart& part, const FileStamp& stamp) {
    const std::lock_guard lock(mutex_);
    if (!OpenLocked()) {
        return std::nullopt;
    }
    sqlite3_stmt* raw = nullptr;
    // Preparing can meet a lock too, because SQLite may have to read the schema first.
    int code = Retried([&] {
        return sqlite3_prepare_v2(db_,
                                  "SELECT size, modified_ns, measurable, lufs, dbtp FROM loudness"
                                  " WHERE path = ?1 AND start_ms = ?2 AND end_offset_ms = ?3",
                                  -1, &raw, nullptr);
    });
    const Statement statement(raw);
    if (code != SQLITE_OK) {
        FailedLocked(code, "Lesen");
        return std::nullopt;
    }
    BindPart(raw, part);
    code = Retried([&] {
        // A step that failed must be reset before it is tried again; the bound values survive the
        // reset.
        sqlite3_reset(raw);
        return sqlite3_step(raw);
    });
    if (code == SQLITE_DONE) {
        return std::nullopt;
    }
    if (code != SQLITE_ROW) {
        FailedLocked(code, "Lesen");
        return std::nullopt;
    }
    const FileStamp kept{static_cast<std::uint64_t>(sqlite3_column_int64(raw, 0)),
                         sqlite3_column_int64(raw, 1)};
    // A difference in size or time is enough. The outdated row stays until Keep replaces it under
    // the same key.
    if (kept != stamp) {
        return std::nullopt;  // the file changed since: measured again
    }
    return Loudness{sqlite3_column_int(raw, 2) != 0, ColumnValue(raw, 3), ColumnValue(raw, 4)};
}

bool LoudnessStore::Keep(const TitlePart& part, const FileStamp& stamp, const Loudness& loudness) {
    const std::lock_guard lock(mutex_);
    if (!OpenLocked()) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    int code = Retried([&] {
        return sqlite3_prepare_v2(
            db_,
            "INSERT OR REPLACE INTO loudness"
            " (path, start_ms, end_offset_ms, size, modified_ns, measurable, lufs, dbtp)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            -1, &raw, nullptr);
    });
    const Statement statement(raw);
    if (code != SQLITE_OK) {
        FailedLocked(code, "Speichern");
        return false;
    }
    BindPart(raw, part);
    // SQLite integers are signed 64-bit; Find casts the size back to unsigned before comparing.
    sqlite3_bind_int64(raw, 4, static_cast<sqlite3_int64>(stamp.size));
    sqlite3_bind_int64(raw, 5, stamp.modifiedNs);
    sqlite3_bind_int(raw, 6, loudness.measurable ? 1 : 0);
    BindValue(raw, 7, loudness.integratedLufs);
    BindValue(raw, 8, loudness.truePeakDbtp);
    code = Retried([&] {
        sqlite3_reset(raw);
        return sqlite3_step(raw);
    });
    // An INSERT returns no rows, so SQLITE_DONE is its only success.
    if (code != SQLITE_DONE) {
        FailedLocked(code, "Speichern");
        return false;
    }
    return true;
}

}  // namespace tonvaro
