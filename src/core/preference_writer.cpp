#include "core/preference_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

#include "core/data_file.h"
#include "core/preference_dialect.h"

namespace tonvaro {

using dialect::IsLineEnd;
using dialect::kHighBits;
using dialect::kLineEnd;
using dialect::MaybeLineEnds;

namespace {

constexpr std::string_view kKeySeparator = " = ";
static_assert(kMaxDataFileSize < std::numeric_limits<std::uint32_t>::max(),
              "offsets into the arena are 32 bits");

void ReplaceLineEnds(char* text, std::size_t size) {
    std::replace_if(text, text + size, IsLineEnd, ' ');
}

// Copies `text` to `out` with each CR and LF turned into a blank. Names and values are short,
// so a few overlapping word moves beat the calls of memcpy and memchr; no byte outside `text`
// is read.
void CopyWithoutLineEnds(char* out, std::string_view text) {
    const char* in = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t lineEnds = 0;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            const std::uint64_t word = LoadWord(in + i);
            lineEnds |= MaybeLineEnds(word);
            StoreBytes(out + i, word);
        }
        const std::uint64_t last = LoadWord(in + n - 8);
        lineEnds |= MaybeLineEnds(last);
        StoreBytes(out + n - 8, last);
        if ((lineEnds & kHighBits) != 0) {
            ReplaceLineEnds(out, n);
        }
    } else if (n >= 4) {
        const std::uint32_t head = LoadBytes<std::uint32_t>(in);
        const std::uint32_t tail = LoadBytes<std::uint32_t>(in + n - 4);
        StoreBytes(out, head);
        StoreBytes(out + n - 4, tail);
        if ((MaybeLineEnds(head | std::uint64_t{tail} << 32) & kHighBits) != 0) {
            ReplaceLineEnds(out, n);
        }
    } else if (n > 0) {
        // The first, middle and last byte are all bytes of a text of one to three.
        const auto copy = [&](std::size_t i) { out[i] = IsLineEnd(in[i]) ? ' ' : in[i]; };
        copy(0);
        copy(n / 2);
        copy(n - 1);
    }
}

// The key line at `out`, which has room for it, with each CR and LF turned into a blank.
void PutKeyLine(char* out, std::string_view key, std::string_view text) {
    CopyWithoutLineEnds(out, key);
    out += key.size();
    std::memcpy(out, kKeySeparator.data(), kKeySeparator.size());
    out += kKeySeparator.size();
    CopyWithoutLineEnds(out, text);
    out += text.size();
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
}

bool HasLineEnds(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsLineEnd);
}

std::string WithoutLineEnds(std::string_view text) {
    std::string out(text);
    std::replace_if(out.begin(), out.end(), IsLineEnd, ' ');
    return out;
}

}  // namespace

// ------------------------------------------------------------------------------- hash set

bool PreferenceFileWriter::HashSet::Contains(std::uint32_t hash) const {
    if (slots_.empty()) {
        return false;
    }
    hash = std::max(hash, std::uint32_t{1});  // 0 marks a free slot
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots_[i] == 0) {
            return false;
        }
        if (slots_[i] == hash) {
            return true;
        }
    }
}

bool PreferenceFileWriter::HashSet::InsertNew(std::uint32_t hash) {
    // Kept at most half full, so that every search ends at a free slot soon.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<std::uint32_t> old = std::exchange(slots_, {});
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), 0);
        count_ = 0;
        for (const std::uint32_t kept : old) {
            if (kept != 0) {
                static_cast<void>(InsertNew(kept));
            }
        }
    }
    hash = std::max(hash, std::uint32_t{1});
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
        if (slots_[i] == hash) {
            return false;
        }
    }
    slots_[i] = hash;
    ++count_;
    return true;
}

void PreferenceFileWriter::HashSet::Clear() {
    // A large group's table is given back rather than kept for the next group.
    constexpr std::size_t kKept = 64;
    if (slots_.size() > kKept) {
        slots_.assign(kKept, 0);
    } else {
        std::fill(slots_.begin(), slots_.end(), 0);
    }
    count_ = 0;
}

// ------------------------------------------------------------------------------- appending

bool PreferenceFileWriter::CreateForWriting(std::string_view path, ReplaceGuard guard) {
    Release();
    fileName_.assign(path);
    if (!output_.Create(path, guard)) {
        return false;
    }
    open_ = true;
    buffer_.Reserve(kBufferSize);
    return true;
}

bool PreferenceFileWriter::TakesLines() const {
    return open_ && appended_ <= kMaxDataFileSize;
}

void PreferenceFileWriter::SetGroup(std::string_view name) {
    if (TakesLines()) {
        arranged_ ? ArrangedSetGroup(name) : AppendGroup(name);
    }
}

void PreferenceFileWriter::AppendGroup(std::string_view name) {
    hasPendingGroup_ = false;
    // Back to the top level after a line, or to a group that may be there already, goes back
    // into the file.
    std::string sanitized = WithoutLineEnds(name);
    if (name.empty() ? appended_ != 0 : groupHashes_.Contains(FoldedNameIndex::Hash(sanitized))) {
        Arrange();
        ArrangedSetGroup(name);
        return;
    }
    if (!name.empty()) {
        pendingGroup_ = std::move(sanitized);
        hasPendingGroup_ = true;
    }
}

void PreferenceFileWriter::WriteComment(std::string_view text) {
    if (TakesLines()) {
        arranged_ ? ArrangedWriteComment(text) : AppendComment(text);
    }
}

void PreferenceFileWriter::AppendComment(std::string_view text) {
    AppendPendingGroup();
    Append("; ");
    AppendSanitized(text);
    Append(kLineEnd);
}

void PreferenceFileWriter::WriteText(std::string_view key, std::string_view text) {
    if (TakesLines()) {
        arranged_ ? ArrangedWriteText(key, text) : AppendKey(key, text);
    }
}

void PreferenceFileWriter::AppendKey(std::string_view key, std::string_view text) {
    AppendPendingGroup();
    const std::size_t size = key.size() + kKeySeparator.size() + text.size() + kLineEnd.size();
    if (size > kBufferSize || appended_ + size > kMaxDataFileSize) {
        AppendLongKeyLine(key, text);
        return;
    }
    // Built in the buffer at once; the name's hash is that of the name as the file holds it.
    if (buffer_.size() + size > kBufferSize) {
        Flush();
    }
    char* out = buffer_.Extend(size);
    PutKeyLine(out, key, text);
    if (!keyHashes_.InsertNew(FoldedNameIndex::Hash(std::string_view(out, key.size())))) {
        buffer_.Drop(size);
        Arrange();
        ArrangedWriteText(key, text);
        return;
    }
    appended_ += size;
}

void PreferenceFileWriter::AppendLongKeyLine(std::string_view key, std::string_view text) {
    const std::uint32_t hash =
        FoldedNameIndex::Hash(HasLineEnds(key) ? std::string_view(WithoutLineEnds(key)) : key);
    if (!keyHashes_.InsertNew(hash)) {
        Arrange();
        ArrangedWriteText(key, text);
        return;
    }
    AppendSanitized(key);
    Append(kKeySeparator);
    AppendSanitized(text);
    Append(kLineEnd);
}

void PreferenceFileWriter::WriteNumber(std::string_view key, std::int32_t value) {
    char buffer[12];  // "-2147483648"
    const char* end = std::to_chars(std::begin(buffer), std::end(buffer), value).ptr;
    WriteText(key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void PreferenceFileWriter::AppendPendingGroup() {
    if (!hasPendingGroup_) {
        return;
    }
    hasPendingGroup_ = false;
    Append("[");
    Append(pendingGroup_);
    Append("]");
    Append(kLineEnd);
    static_cast<void>(groupHashes_.InsertNew(FoldedNameIndex::Hash(pendingGroup_)));
    keyHashes_.Clear();
}

void PreferenceFileWriter::Append(std::string_view bytes) {
    appended_ += bytes.size();
    // A file beyond the limit is refused at Close; nothing more of it is written.
    if (appended_ > kMaxDataFileSize) {
        return;
    }
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush();
    }
    if (bytes.size() >= kBufferSize) {
        static_cast<void>(output_.Write(bytes));
        return;
    }
    buffer_.Append(bytes);
}

void PreferenceFileWriter::AppendSanitized(std::string_view text) {
    if (!HasLineEnds(text)) {
        Append(text);
        return;
    }
    // Rare: a piece at a time, so that a long text needs no copy of its own.
    while (!text.empty()) {
        char piece[256];
        const std::string_view part = text.substr(0, sizeof piece);
        CopyWithoutLineEnds(piece, part);
        Append(std::string_view(piece, part.size()));
        text.remove_prefix(part.size());
    }
}

void PreferenceFileWriter::Flush() {
    if (buffer_.size() != 0) {
        // A failed write is remembered by the output, and Close reports it.
        static_cast<void>(output_.Write(buffer_.View()));
        buffer_.Clear();
    }
}

void PreferenceFileWriter::Arrange() {
    Flush();
    arranged_ = true;
    groupHashes_.Clear();
    keyHashes_.Clear();
    groups_.assign(1, WrittenGroup{});
    groupIndex_.Clear();
    activeGroup_ = 0;
    ClearActiveLines();
    std::string written;
    // Should the file fail here, the output remembers it and Close reports it.
    if (output_.ReadWritten(written) && output_.Rewind()) {
        arena_.Reserve(written.size() + written.size() / 8);
        Replay(written);
    }
}

// The bytes were all appended in order, every line once, with the only CR LF it holds: giving
// them to the arranged mode line by line builds its state as if it had written them.
void PreferenceFileWriter::Replay(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(kLineEnd);
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(bytes.size(), end + kLineEnd.size()));
        if (line.starts_with('[')) {
            ArrangedSetGroup(line.substr(1, line.size() - 2));
        } else if (line.starts_with(';')) {
            ArrangedWriteComment(line.substr(2));
        } else {
            // Written as name, blank, "=", blank, text; a name holds no "=".
            const std::size_t equals = line.find('=');
            ArrangedWriteText(line.substr(0, equals == 0 ? 0 : equals - 1),
                              line.substr(equals + 2));
        }
    }
}

// ------------------------------------------------------------------------------- arranging

void PreferenceFileWriter::AppendText(std::string_view text) {
    CopyWithoutLineEnds(arena_.Extend(text.size()), text);
}

void PreferenceFileWriter::ArrangedSetGroup(std::string_view name) {
    hasPendingGroup_ = false;
    if (name.empty()) {
        FreezeActiveGroup();
        ActivateGroup(0);
        hasWritePosition_ = false;
        return;
    }
    std::string sanitized(name);
    std::replace_if(sanitized.begin(), sanitized.end(), IsLineEnd, ' ');
    const std::uint32_t found = groupIndex_.Find(sanitized, [&](std::uint32_t id) {
        return ArenaView(groups_[id].nameBegin, groups_[id].nameSize);
    });
    if (found == FoldedNameIndex::kNone) {
        pendingGroup_ = std::move(sanitized);
        hasPendingGroup_ = true;
        return;
    }
    if (found != activeGroup_) {
        FreezeActiveGroup();
        ActivateGroup(found);
    }
    writePosition_ = 0;
    hasWritePosition_ = true;
}

void PreferenceFileWriter::MaterializePendingGroup() {
    if (!hasPendingGroup_) {
        return;
    }
    hasPendingGroup_ = false;
    FreezeActiveGroup();
    const auto lineBegin = static_cast<std::uint32_t>(arena_.size());
    arena_.Append("[");
    WrittenGroup group;
    group.nameBegin = static_cast<std::uint32_t>(arena_.size());
    group.nameSize = static_cast<std::uint32_t>(pendingGroup_.size());
    arena_.Append(pendingGroup_);
    arena_.Append("]");
    arena_.Append(kLineEnd);
    const auto id = static_cast<std::uint32_t>(groups_.size());
    groupIndex_.Insert(pendingGroup_, id);
    groups_.push_back(std::move(group));
    activeGroup_ = id;
    ClearActiveLines();
    InsertActiveLine(
        0,
        ActiveLine{{lineBegin, static_cast<std::uint32_t>(arena_.size())}, 0, 0, LineKind::group});
    writePosition_ = 0;
    hasWritePosition_ = true;
}

void PreferenceFileWriter::ClearActiveLines() {
    activeLines_.clear();
    activeOrder_.clear();
    activeInOrder_ = true;
    activeKeys_.Clear();
}

// Every line is in the order exactly once, so the order has as many entries as there are lines.
void PreferenceFileWriter::AppendActiveLine(ActiveLine line) {
    const auto id = static_cast<std::uint32_t>(activeLines_.size());
    line.position = id;
    if (!activeInOrder_) {
        activeOrder_.push_back(id);
    }
    activeLines_.push_back(line);
}

void PreferenceFileWriter::InsertActiveLine(std::size_t position, ActiveLine line) {
    if (position == activeLines_.size()) {
        AppendActiveLine(line);
        return;
    }
    if (activeInOrder_) {
        activeOrder_.resize(activeLines_.size());
        std::iota(activeOrder_.begin(), activeOrder_.end(), std::uint32_t{0});
        activeInOrder_ = false;
    }
    const auto id = static_cast<std::uint32_t>(activeLines_.size());
    line.position = static_cast<std::uint32_t>(position);
    activeLines_.push_back(line);
    activeOrder_.insert(activeOrder_.begin() + static_cast<std::ptrdiff_t>(position), id);
    for (std::size_t i = position + 1; i < activeOrder_.size(); ++i) {
        activeLines_[activeOrder_[i]].position = static_cast<std::uint32_t>(i);
    }
}

void PreferenceFileWriter::FreezeActiveGroup() {
    std::vector<Span>& runs = groups_[activeGroup_].runs;
    runs.clear();
    for (std::size_t i = 0; i < activeLines_.size(); ++i) {
        const std::size_t id = activeInOrder_ ? i : activeOrder_[i];
        const Span bytes = activeLines_[id].bytes;
        if (!runs.empty() && runs.back().end == bytes.begin) {
            runs.back().end = bytes.end;
        } else {
            runs.push_back(bytes);
        }
    }
}

// The lines of a group that is current again are found from its runs: every written line ends
// with the only CR LF it holds, and its kind shows in its first byte.
void PreferenceFileWriter::ActivateGroup(std::size_t group) {
    activeGroup_ = group;
    ClearActiveLines();
    const auto nameOf = [&](std::uint32_t id) { return ActiveKeyName(id); };
    for (const Span run : groups_[group].runs) {
        std::uint32_t begin = run.begin;
        while (begin < run.end) {
            const std::size_t lf = arena_.View().find('\n', begin);
            const auto end = static_cast<std::uint32_t>(lf + 1);
            const std::string_view text = ArenaView(begin, end - begin);
            ActiveLine line{{begin, end}, 0, 0, LineKind::key};
            if (group != 0 && activeLines_.empty()) {
                line.kind = LineKind::group;
            } else if (text.starts_with(';')) {
                line.kind = LineKind::comment;
            } else {
                // Written as name, blank, "=", so the name ends one byte before the first "=".
                const std::size_t equals = text.find('=');
                line.nameSize = static_cast<std::uint32_t>(equals == 0 ? 0 : equals - 1);
            }
            AppendActiveLine(line);
            if (line.kind == LineKind::key) {
                const auto id = static_cast<std::uint32_t>(activeLines_.size() - 1);
                if (activeKeys_.Find(ActiveKeyName(id), nameOf) == FoldedNameIndex::kNone) {
                    activeKeys_.Insert(ActiveKeyName(id), id);
                }
            }
            begin = end;
        }
    }
}

void PreferenceFileWriter::ArrangedWriteComment(std::string_view text) {
    MaterializePendingGroup();
    const auto begin = static_cast<std::uint32_t>(arena_.size());
    arena_.Append("; ");
    AppendText(text);
    arena_.Append(kLineEnd);
    const std::size_t position = hasWritePosition_ ? writePosition_ + 1 : 0;
    InsertActiveLine(
        position,
        ActiveLine{{begin, static_cast<std::uint32_t>(arena_.size())}, 0, 0, LineKind::comment});
    writePosition_ = position;
    hasWritePosition_ = true;
}

PreferenceFileWriter::Span PreferenceFileWriter::AppendKeyLine(std::string_view key,
                                                               std::string_view text,
                                                               std::uint32_t& keyHash) {
    const auto begin = static_cast<std::uint32_t>(arena_.size());
    char* out = arena_.Extend(key.size() + kKeySeparator.size() + text.size() + kLineEnd.size());
    PutKeyLine(out, key, text);
    // The hash of the name as the file holds it, line ends already turned into blanks.
    keyHash = FoldedNameIndex::Hash(std::string_view(out, key.size()));
    return {begin, static_cast<std::uint32_t>(arena_.size())};
}

void PreferenceFileWriter::ArrangedWriteText(std::string_view key, std::string_view text) {
    if (hasPendingGroup_) {
        MaterializePendingGroup();
    }
    std::uint32_t hash = 0;
    const Span bytes = AppendKeyLine(key, text, hash);
    const auto nameSize = static_cast<std::uint32_t>(key.size());
    const auto nameOf = [&](std::uint32_t id) { return ActiveKeyName(id); };
    // Looked up by the sanitized name just appended, which is what the file holds.
    const std::string_view name = ArenaView(bytes.begin, nameSize);
    const auto newId = static_cast<std::uint32_t>(activeLines_.size());
    const std::uint32_t found = activeKeys_.FindOrInsertHashed(name, hash, newId, nameOf);
    if (found != FoldedNameIndex::kNone) {
        ActiveLine& line = activeLines_[found];
        line.bytes = bytes;
        line.nameSize = nameSize;
        writePosition_ = line.position;
    } else {
        writePosition_ = activeLines_.size();
        AppendActiveLine(ActiveLine{bytes, nameSize, 0, LineKind::key});
    }
    hasWritePosition_ = true;
}

SaveResult PreferenceFileWriter::WriteOut() {
    FreezeActiveGroup();
    // The arena only grows, so this tells whether it ever outgrew the 32-bit spans.
    if (arena_.size() > kMaxDataFileSize) {
        return SaveResult::tooLarge;
    }
    // Consecutive runs that are adjacent in the arena go out in one write; in the usual case
    // of groups written one after the other that is the whole file in a single call.
    Span pending{0, 0};
    bool ok = true;
    const auto flush = [&] {
        if (pending.end > pending.begin) {
            ok = ok && output_.Write(ArenaView(pending.begin, pending.end - pending.begin));
        }
    };
    for (const WrittenGroup& group : groups_) {
        for (const Span run : group.runs) {
            if (run.begin == pending.end) {
                pending.end = run.end;
            } else {
                flush();
                pending = run;
            }
        }
    }
    flush();
    return ok ? output_.Commit() : SaveResult::writeFailed;
}

void PreferenceFileWriter::ResetArranged() {
    arena_.Release();
    groups_.clear();
    groupIndex_.Clear();
    pendingGroup_.clear();
    hasPendingGroup_ = false;
    activeGroup_ = 0;
    ClearActiveLines();
    writePosition_ = 0;
    hasWritePosition_ = false;
}

SaveResult PreferenceFileWriter::Close() {
    SaveResult result = SaveResult::saved;
    if (open_) {
        if (appended_ > kMaxDataFileSize) {
            result = SaveResult::tooLarge;
        } else if (arranged_) {
            result = WriteOut();
        } else {
            Flush();
            result = output_.Commit();
        }
    }
    Release();
    return result;
}

void PreferenceFileWriter::Release() {
    output_.Abandon();
    ResetArranged();
    buffer_.Release();
    appended_ = 0;
    groupHashes_ = {};
    keyHashes_ = {};
    arranged_ = false;
    open_ = false;
}

}  // namespace tonvaro
