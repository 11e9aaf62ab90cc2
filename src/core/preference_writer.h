// Writes the INI dialect of the data files (preference_dialect.h) and replaces the file
// atomically on Close (a temporary file, fsync, rename).
//
// Lines that go at the end of the file, as every save of the program writes them, pass through
// a buffer of fixed size straight into the temporary file, so that a save holds no copy of the
// file in memory. The first write that goes back into the file (a group continued, a key
// replaced) reads what was written so far back into memory and arranges the lines there from
// then on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_buffer.h"
#include "core/file_system.h"
#include "core/name_index.h"

namespace tonvaro {

class PreferenceFileWriter {
  public:
    // The bytes the buffer collects before they go to the file.
    static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

    PreferenceFileWriter() = default;
    PreferenceFileWriter(const PreferenceFileWriter&) = delete;
    PreferenceFileWriter& operator=(const PreferenceFileWriter&) = delete;
    // Only Close writes a file: a writer destroyed, released or created again before its Close
    // is discarded, and its file keeps what it held.
    ~PreferenceFileWriter() { Release(); }

    // Releases any open file first. Fails when the file cannot be created; the file on disk is
    // not touched until Close, and then replaced only when the guard (if any) accepts it.
    [[nodiscard]] bool CreateForWriting(std::string_view path, ReplaceGuard guard = nullptr);
    // Writes all lines: writeFailed, refused (by the guard) or tooLarge (beyond
    // kMaxDataFileSize) when the file was not written, and it then keeps its old content; saved
    // when no file was open. Always releases the file and the lines.
    [[nodiscard]] SaveResult Close();
    // Releases the file and the lines without writing anything.
    void Release();

    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    // An empty name makes the top level current. A group gets its line only when something is
    // written into it; a name met before (letters A to Z folded) continues that group.
    void SetGroup(std::string_view name);
    // After the line last written in the current group.
    void WriteComment(std::string_view text);
    // A key of the current group that has the name (A to Z folded) gets the new name and text in
    // its place; otherwise the key goes after the group's last line. Key names must not contain
    // "=" nor begin with a blank, ";" or "[": the file could not read such a key back. A CR or
    // LF in any written text becomes a blank.
    void WriteText(std::string_view key, std::string_view text);
    void WriteNumber(std::string_view key, std::int32_t value);

  private:
    // Hashes of folded names, to tell a name that is surely new from one that may have been
    // written before; a hash that two names share only costs the arranged mode.
    class HashSet {
      public:
        [[nodiscard]] bool Contains(std::uint32_t hash) const;
        // False, changing nothing, when the hash is there already.
        [[nodiscard]] bool InsertNew(std::uint32_t hash);
        void Clear();

      private:
        std::vector<std::uint32_t> slots_;
        std::size_t count_ = 0;
    };

    // Open, and not yet beyond kMaxDataFileSize: a file too large takes no more lines.
    [[nodiscard]] bool TakesLines() const;
    // Appending.
    void AppendGroup(std::string_view name);
    void AppendComment(std::string_view text);
    void AppendKey(std::string_view key, std::string_view text);
    void Append(std::string_view bytes);
    // The text with each CR and LF turned into a blank.
    void AppendSanitized(std::string_view text);
    // A key line that does not fit the buffer, or would pass the size limit.
    void AppendLongKeyLine(std::string_view key, std::string_view text);
    void Flush();
    void AppendPendingGroup();
    // From appending to arranging: what the file holds so far becomes the arranged lines, and
    // the file is emptied for WriteOut.
    void Arrange();
    void Replay(std::string_view bytes);

    // Arranging. Lines are appended, in their written form, to one arena; the groups that are
    // not current keep their lines as runs of that arena, the current group as a list of lines.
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
    void ArrangedSetGroup(std::string_view name);
    void ArrangedWriteComment(std::string_view text);
    void ArrangedWriteText(std::string_view key, std::string_view text);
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
    void ResetArranged();

    bool open_ = false;
    bool arranged_ = false;
    std::string fileName_;
    AtomicFileWriter output_;
    std::string pendingGroup_;
    bool hasPendingGroup_ = false;

    ByteBuffer buffer_;
    // Every byte appended, so that a file beyond kMaxDataFileSize is refused without being
    // written out.
    std::uint64_t appended_ = 0;
    HashSet groupHashes_;
    HashSet keyHashes_;  // of the current group, which is the last one

    ByteBuffer arena_;
    std::vector<WrittenGroup> groups_;  // [0] is the top level
    FoldedNameIndex groupIndex_;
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
