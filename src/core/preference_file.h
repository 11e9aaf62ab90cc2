// Reader and writer of the INI dialect that both data files use: groups "[name]", comments
// "; text" and keys "name = value", lines ended by CR LF when written and by any run of CR and
// LF when read. Group and key names match with the letters A to Z folded; every other byte must
// be equal.
//
// Reading keeps the whole file in one buffer and hands out views into it. Writing collects the
// lines in memory and replaces the file atomically on Close. Every lookup is indexed, so reading
// and writing take time linear in the size of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_buffer.h"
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

class PreferenceFile {
  public:
    PreferenceFile() = default;
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;
    // Only Close writes a file: a writer destroyed, released or reopened before its Close is
    // discarded, and its file keeps what it held.
    ~PreferenceFile() { Release(); }

    // Releases any open file first. A file that starts with the UTF-8 byte-order mark is read in
    // UTF-8 mode: names and values are decoded to one byte per code point, and a text with a
    // malformed sequence or a character above U+00FF is handed over as empty text.
    [[nodiscard]] bool OpenForReading(std::string_view path);
    // Why the last OpenForReading failed (or read when it did not); files larger than
    // kMaxDataFileSize are tooLarge.
    [[nodiscard]] ReadStatus OpenStatus() const { return openStatus_; }
    // Releases any open file first. Fails when the file cannot be created; the file on disk is
    // not touched until Close, and then replaced only when the guard (if any) accepts it.
    [[nodiscard]] bool CreateForWriting(std::string_view path, ReplaceGuard guard = nullptr);
    // In writing mode writes all lines: writeFailed, refused (by the guard) or tooLarge (beyond
    // kMaxDataFileSize) when the file was not written, and it then keeps its old content; saved
    // in the other modes. Always releases the file and the lines.
    [[nodiscard]] SaveResult Close();
    // Releases the file and the lines without writing anything.
    void Release();

    [[nodiscard]] bool IsUtf8() const { return utf8_; }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }
    // The bytes read, byte-order mark included.
    [[nodiscard]] std::size_t FileSize() const { return bytes_.size; }
    // False for a file of nothing but blanks and line ends (after a byte-order mark).
    [[nodiscard]] bool HasLines() const { return hasLines_; }

    // Group and key iteration. The views returned stay valid until the next call that moves the
    // same cursor (NextGroup/RestartGroups, NextKey/StartKeys) or until the file is closed.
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

    // An empty name makes the top level current. A group gets its line only when something is
    // written into it.
    void SetGroup(std::string_view name);
    void WriteComment(std::string_view text);
    // Key names must not contain "=" nor begin with a blank, ";" or "[": the file could not
    // read such a key back. A CR or LF in any written text becomes a blank.
    void WriteText(std::string_view key, std::string_view text);
    void WriteNumber(std::string_view key, std::int32_t value);
    // A guess of the written size, so that a large file is not copied while it grows.
    void ReserveForWriting(std::size_t bytes) { arena_.Reserve(bytes); }

  private:
    enum class Mode { closed, reading, writing };
    static constexpr std::size_t kTopLevel = SIZE_MAX;

    // Reading.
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

    // Writing. Lines are appended, in their written form, to one arena; the groups that are not
    // current keep their lines as runs of that arena, the current group as a list of lines.
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
    };
    struct WrittenGroup {
        std::uint32_t nameBegin = 0;
        std::uint32_t nameSize = 0;
        std::vector<Span> runs;
    };
    enum class LineKind : std::uint8_t { group, comment, key };
    struct ActiveLine {
        Span bytes;
        std::uint32_t nameSize;
        std::uint32_t position;  // in activeOrder_
        LineKind kind;
    };
    [[nodiscard]] std::string_view ArenaView(std::uint32_t begin, std::uint32_t size) const {
        return arena_.View().substr(begin, size);
    }
    [[nodiscard]] std::string_view ActiveKeyName(std::uint32_t id) const {
        return ArenaView(activeLines_[id].bytes.begin, activeLines_[id].nameSize);
    }
    // Both copy with each CR and LF turned into a blank; a key line also gives its name's hash.
    void AppendText(std::string_view text);
    [[nodiscard]] Span AppendKeyLine(std::string_view key, std::string_view text,
                                     std::uint32_t& keyHash);
    void MaterializePendingGroup();
    void FreezeActiveGroup();
    void ActivateGroup(std::size_t group);
    void ClearActiveLines();
    void InsertActiveLine(std::size_t position, ActiveLine line);
    void AppendActiveLine(ActiveLine line);
    [[nodiscard]] SaveResult WriteOut();
    void ResetWriting();

    Mode mode_ = Mode::closed;
    std::string fileName_;
    ReadStatus openStatus_ = ReadStatus::read;
    bool utf8_ = false;

    FileBytes bytes_;
    std::string_view text_;
    bool hasLines_ = false;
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

    AtomicFileWriter output_;
    ByteBuffer arena_;
    std::vector<WrittenGroup> groups_;  // [0] is the top level
    FoldedNameIndex groupIndex_;
    std::string pendingGroup_;
    bool hasPendingGroup_ = false;
    std::size_t activeGroup_ = 0;
    std::vector<ActiveLine> activeLines_;
    // Filled only once a line is inserted before the last: until then the order is that of ids.
    std::vector<std::uint32_t> activeOrder_;
    bool activeInOrder_ = true;
    FoldedNameIndex activeKeys_;
    std::size_t writePosition_ = 0;
    bool hasWritePosition_ = false;
};

}  // namespace tonvaro
