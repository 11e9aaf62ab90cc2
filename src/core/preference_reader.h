// Reads the INI dialect of the data files (preference_dialect.h). The whole file is kept in one
// buffer and views into it are handed out; every lookup is indexed, so reading takes time
// linear in the size of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/name_index.h"

namespace tonvaro {

// How a file in this dialect begins, as the reader would see it, from the file's first bytes
// (`whole` tells whether they are all of it): enough to tell what kind of file a writer is about
// to replace without reading all of it.
struct FileStart {
    enum class Kind {
        blank,      // nothing but blanks and line ends (after a byte-order mark)
        group,      // the first group line is named `firstGroup`
        noGroup,    // lines, but no group line
        undecided,  // the first group line, or the end of the file, lies beyond these bytes
    };
    Kind kind = Kind::undecided;
    // As GroupName would hand it over, UTF-8 mode included.
    std::string firstGroup;
    // A key line stands before the first group line (or in a file without one); not set when
    // the kind is undecided.
    bool topLevelKeys = false;
};

[[nodiscard]] FileStart DescribeFileStart(std::string_view start, bool whole);

class PreferenceFileReader {
  public:
    PreferenceFileReader() = default;
    PreferenceFileReader(const PreferenceFileReader&) = delete;
    PreferenceFileReader& operator=(const PreferenceFileReader&) = delete;

    // Releases any open file first. A file that starts with the UTF-8 byte-order mark is read in
    // UTF-8 mode: names and values are decoded to one byte per code point, and a text with a
    // malformed sequence or a character above U+00FF is handed over as empty text.
    [[nodiscard]] bool OpenForReading(std::string_view path);
    // Why the last OpenForReading failed (or read when it did not); files larger than
    // kMaxDataFileSize are tooLarge.
    [[nodiscard]] ReadStatus OpenStatus() const { return openStatus_; }
    // Releases the file and everything found in it.
    void Release();
    // The caller reads on only forward: the bytes of the groups before the current one are
    // given back to the system as NextGroup moves on, a few MB at a time, so that a large file
    // is not held whole while what is read from it grows. RestartGroups then releases the file.
    void ReleaseBehind() { releaseBehind_ = true; }

    [[nodiscard]] bool IsUtf8() const { return utf8_; }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }
    // The bytes read, byte-order mark included.
    [[nodiscard]] std::size_t FileSize() const { return bytes_.size; }
    // False for a file of nothing but blanks and line ends (after a byte-order mark).
    [[nodiscard]] bool HasLines() const { return hasLines_; }

    // Group and key iteration. The views returned stay valid until the next call that moves the
    // same cursor (NextGroup/RestartGroups, NextKey/StartKeys) or until the file is released.
    void RestartGroups();
    [[nodiscard]] bool NextGroup();
    [[nodiscard]] std::string_view GroupName();
    void StartKeys();
    [[nodiscard]] bool NextKey();
    [[nodiscard]] std::string_view KeyName() {
        return utf8_ ? Decode(key_.name, nameScratch_) : key_.name;
    }
    // Blanks at both ends removed.
    [[nodiscard]] std::string_view KeyValue() {
        return utf8_ ? Decode(key_.value, valueScratch_) : key_.value;
    }

    // The first key of the current group with that name; the fallback when there is none.
    [[nodiscard]] std::string ReadText(std::string_view key, std::string_view fallback);
    [[nodiscard]] std::int32_t ReadNumber(std::string_view key, std::int32_t fallback);

  private:
    static constexpr std::size_t kTopLevel = SIZE_MAX;

    // Blanks at both ends removed from both; decoding keeps that, as it never makes a blank.
    struct KeyParts {
        std::string_view name;
        std::string_view value;
    };
    [[nodiscard]] std::size_t SkipToVisible(std::size_t pos) const;
    [[nodiscard]] bool DiscoverGroup(std::size_t group);
    void NoteGroupEnd(std::size_t pos);
    [[nodiscard]] std::size_t GroupKeysBegin() const;
    // The next key line of the current group from `cursor`, which ends up at its line end.
    [[nodiscard]] bool NextKeyLine(std::size_t& cursor, KeyParts& parts);
    [[nodiscard]] static KeyParts SplitKeyLine(std::string_view text, std::size_t start,
                                               std::size_t lineEnd);
    [[nodiscard]] KeyParts KeyAt(std::uint32_t start) const;
    [[nodiscard]] std::string_view Decode(std::string_view raw, std::string& scratch) const;
    [[nodiscard]] bool FindKey(std::string_view key, std::string_view& rawValue);
    // The bytes before the text's `pos`, once there are enough of them.
    void GiveBackBefore(std::size_t pos);

    bool open_ = false;
    std::string fileName_;
    ReadStatus openStatus_ = ReadStatus::read;
    bool utf8_ = false;

    FileBytes bytes_;
    std::string_view text_;
    bool hasLines_ = false;
    bool releaseBehind_ = false;
    std::size_t givenBack_ = 0;  // bytes of bytes_ from its start
    // The "[" of each group line found so far; every group line before `scanned_` is known.
    std::vector<std::uint32_t> groupStarts_;
    std::size_t scanned_ = 0;
    std::size_t group_ = kTopLevel;
    std::size_t nextKey_ = 0;
    KeyParts key_;
    std::string groupScratch_, nameScratch_, valueScratch_, lookupScratch_;
    // The starts of the key lines of group `lookupGroup_`, indexed when there are many.
    std::vector<std::uint32_t> lookupLines_;
    std::size_t lookupGroup_ = 0;
    bool lookupValid_ = false;
    FoldedNameIndex lookupIndex_;
};

}  // namespace tonvaro
