// The measured values, kept apart from the lists and the music files: a small SQLite database
// shared by every list and every instance, keyed by a title's part of a file and valid while the
// file keeps its size and modification time.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "loudness/title_part.h"

struct sqlite3;

namespace tonvaro {

// $XDG_DATA_HOME/tonvaro/loudness.sqlite, or ~/.local/share/tonvaro/ without it; empty when
// neither is known.
[[nodiscard]] std::string DefaultLoudnessStorePath();

// Never stops its user: a database that is missing, cannot be created, is locked by another
// instance past a moment, lies on a full disk or is corrupt gives no value and keeps none, and
// `tell` hears of it once (a German line for the terminal). A corrupt database is put aside
// (renamed to "<name>.corrupt") and started afresh. Safe on several threads.
class LoudnessStore {
  public:
    using Tell = std::function<void(std::string_view line)>;

    LoudnessStore(std::string path, Tell tell);
    ~LoudnessStore();
    LoudnessStore(const LoudnessStore&) = delete;
    LoudnessStore& operator=(const LoudnessStore&) = delete;

    // The value kept for part when the file still has that stamp.
    [[nodiscard]] std::optional<Loudness> Find(const TitlePart& part, const FileStamp& stamp);
    // Keeps the value, replacing what was kept for part; false when it could not be kept.
    bool Keep(const TitlePart& part, const FileStamp& stamp, const Loudness& loudness);

    [[nodiscard]] const std::string& Path() const { return path_; }

  private:
    bool OpenLocked();
    void CloseLocked();
    // Looks at a failed call's code: puts a corrupt database aside, tells of the rest once.
    void FailedLocked(int code, std::string_view doing);
    void TellOnce(std::string_view what);

    std::mutex mutex_;
    std::string path_;
    Tell tell_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;  // tried already; a failure is not retried on every call
    bool told_ = false;
    bool restarted_ = false;  // put a corrupt file aside once already
};

}  // namespace tonvaro
