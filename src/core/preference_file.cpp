#include "core/preference_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>

#include "core/text_encoding.h"
#include "core/text_rules.h"

namespace tonvaro {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKeySeparator = " = ";
// Small groups are searched directly; an index pays off only for large ones.
constexpr std::size_t kLinearLookupLimit = 16;
static_assert(kMaxDataFileSize < std::numeric_limits<std::uint32_t>::max(),
              "offsets into the file and the arena are 32 bits");

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// One test for the four bytes that are not part of a line's visible text.
bool IsBlankOrLineEnd(char c) {
    constexpr std::uint64_t kBytes = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                     std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBytes >> byte) & 1) != 0;
}

// Not 0 when a byte of `word` may be a CR or an LF: it marks every byte below 0x0E (and maybe
// some after such a byte), which texts rarely hold apart from CR, LF and tab. Words ORed
// together keep the answer; only 0x80 bits matter.
constexpr std::uint64_t MaybeLineEnds(std::uint64_t word) {
    return (word - EveryByte(0x0E)) & ~word;
}
constexpr std::uint64_t kHighBits = EveryByte(0x80);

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

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// 0x80 in each byte of `word` that is a CR or an LF.
constexpr std::uint64_t LineEndBytes(std::uint64_t word) {
    return BytesEqualTo(word, '\r') | BytesEqualTo(word, '\n');
}

// The first CR or LF at or after `pos`, or the end of the text. A word at a time while a whole
// word is left; the cheap test skips the exact one for words that hold no byte below 0x0E.
// Inline, as a call would cost about as much as a short line.
inline std::size_t LineEndFrom(std::string_view text, std::size_t pos) {
    for (; pos + 8 <= text.size(); pos += 8) {
        const std::uint64_t word = LoadWord(text.data() + pos);
        if ((MaybeLineEnds(word) & kHighBits) != 0) {
            const std::uint64_t lineEnds = LineEndBytes(word);
            if (lineEnds != 0) {
                return pos + FirstMarkedByte(lineEnds);
            }
        }
    }
    while (pos < text.size() && !IsLineEnd(text[pos])) {
        ++pos;
    }
    return pos;
}

// The first `c` in [pos, end), or `end`. Words may reach past `end`, never past `limit`.
inline const char* FindByteBefore(const char* pos, const char* end, const char* limit, char c) {
    for (; pos < end && limit - pos >= 8; pos += 8) {
        const std::uint64_t marks = BytesEqualTo(LoadWord(pos), static_cast<unsigned char>(c));
        if (marks != 0) {
            return std::min(pos + FirstMarkedByte(marks), end);
        }
    }
    // The last word may have ended past `end`.
    pos = std::min(pos, end);
    while (pos < end && *pos != c) {
        ++pos;
    }
    return pos;
}

}  // namespace

// The reader's rules for the kind of a line and the name of a group, on a prefix of the file.
// Whatever the end of the prefix cuts off leaves the answer undecided.
FileStart DescribeFileStart(std::string_view start, bool whole) {
    std::string_view text = start;
    const bool utf8 = text.starts_with(kByteOrderMark);
    if (utf8) {
        text.remove_prefix(kByteOrderMark.size());
    }
    FileStart result;
    bool sawLine = false;
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsBlankOrLineEnd(text[pos])) {
            ++pos;
        }
        if (pos == text.size()) {
            if (!whole) {
                return {};
            }
            result.kind = sawLine ? FileStart::Kind::noGroup : FileStart::Kind::blank;
            return result;
        }
        const std::size_t lineEnd = LineEndFrom(text, pos + 1);
        const bool cut = lineEnd == text.size() && !whole;
        if (text[pos] == '[') {
            const std::string_view line = text.substr(pos + 1, lineEnd - pos - 1);
            const std::size_t bracket = line.find(']');
            if (bracket == std::string_view::npos && cut) {
                return {};
            }
            const std::string_view name = line.substr(0, bracket);
            result.kind = FileStart::Kind::group;
            if (!utf8 || IsAscii(name)) {
                result.firstGroup.assign(name);
            } else {
                static_cast<void>(Utf8ToLatin1(name, result.firstGroup));
            }
            return result;
        }
        if (cut) {
            return {};
        }
        sawLine = true;
        result.topLevelKeys = result.topLevelKeys || text[pos] != ';';
        pos = lineEnd;
    }
}

// ---------------------------------------------------------------------------------- reading

bool PreferenceFile::OpenForReading(std::string_view path) {
    Release();
    fileName_.assign(path);
    FileBytes bytes;
    openStatus_ = ReadWholeFile(path, bytes, kMaxDataFileSize);
    if (openStatus_ != ReadStatus::read) {
        return false;
    }
    bytes_ = std::move(bytes);
    text_ = std::string_view(bytes_.data.get(), bytes_.size);
    utf8_ = text_.starts_with(kByteOrderMark);
    if (utf8_) {
        text_.remove_prefix(kByteOrderMark.size());
    }
    hasLines_ = SkipToVisible(0) < text_.size();
    mode_ = Mode::reading;
    RestartGroups();
    return true;
}

std::size_t PreferenceFile::SkipToVisible(std::size_t pos) const {
    while (pos < text_.size() && IsBlankOrLineEnd(text_[pos])) {
        ++pos;
    }
    return pos;
}

// A line runs from its first visible byte to the first CR or LF after it. Only the group lines
// are kept: walking through the keys of a group costs about as much as finding where it ends,
// so the walk does both.
bool PreferenceFile::DiscoverGroup(std::size_t group) {
    while (groupStarts_.size() <= group) {
        const std::size_t pos = SkipToVisible(scanned_);
        if (pos == text_.size()) {
            scanned_ = pos;
            return false;
        }
        if (text_[pos] == '[') {
            groupStarts_.push_back(static_cast<std::uint32_t>(pos));
        }
        scanned_ = LineEndFrom(text_, pos + 1);
    }
    return true;
}

// A walk through the current group reached `pos`, the next group line or the end of the text,
// having looked at every line before it. When the following group is not known yet, that walk
// has found it (and `scanned_` cannot lie beyond it, or the group would be known).
void PreferenceFile::NoteGroupEnd(std::size_t pos) {
    const std::size_t following = group_ == kTopLevel ? 0 : group_ + 1;
    if (following != groupStarts_.size()) {
        return;
    }
    if (pos == text_.size()) {
        scanned_ = pos;
        return;
    }
    groupStarts_.push_back(static_cast<std::uint32_t>(pos));
    scanned_ = LineEndFrom(text_, pos + 1);
}

std::size_t PreferenceFile::GroupKeysBegin() const {
    return group_ == kTopLevel ? 0 : LineEndFrom(text_, groupStarts_[group_] + std::size_t{1});
}

bool PreferenceFile::NextKeyLine(std::size_t& cursor, KeyParts& parts) {
    const std::string_view text = text_;
    std::size_t pos = cursor;
    for (;;) {
        // Most lines end in CR LF with the next line right after it.
        if (pos + 2 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') {
            pos += 2;
        }
        while (pos < text.size() && IsBlankOrLineEnd(text[pos])) {
            ++pos;
        }
        if (pos == text.size() || text[pos] == '[') {
            cursor = pos;
            NoteGroupEnd(pos);
            return false;
        }
        const std::size_t lineEnd = LineEndFrom(text, pos + 1);
        if (text[pos] != ';') {
            parts = SplitKeyLine(text, pos, lineEnd);
            cursor = lineEnd;
            return true;
        }
        pos = lineEnd;
    }
}

// The blanks before the line end belong to neither name nor value.
inline PreferenceFile::KeyParts PreferenceFile::SplitKeyLine(std::string_view text,
                                                             std::size_t start,
                                                             std::size_t lineEnd) {
    const char* begin = text.data() + start;
    const char* end = text.data() + lineEnd;
    // Stops at the visible first byte at the latest.
    while (IsBlank(end[-1])) {
        --end;
    }
    const char* equals = FindByteBefore(begin, end, text.data() + text.size(), '=');
    const char* nameEnd = equals;
    while (nameEnd > begin && IsBlank(nameEnd[-1])) {
        --nameEnd;
    }
    KeyParts parts{std::string_view(begin, static_cast<std::size_t>(nameEnd - begin)), {}};
    if (equals < end) {
        const char* valueBegin = equals + 1;
        while (valueBegin < end && IsBlank(*valueBegin)) {
            ++valueBegin;
        }
        parts.value = std::string_view(valueBegin, static_cast<std::size_t>(end - valueBegin));
    }
    return parts;
}

PreferenceFile::KeyParts PreferenceFile::KeyAt(std::uint32_t start) const {
    return SplitKeyLine(text_, start, LineEndFrom(text_, start + std::size_t{1}));
}

std::string_view PreferenceFile::Decode(std::string_view raw, std::string& scratch) const {
    if (!utf8_ || IsAscii(raw)) {
        return raw;
    }
    // A text that the mode cannot hold reads as empty.
    static_cast<void>(Utf8ToLatin1(raw, scratch));
    return scratch;
}

void PreferenceFile::RestartGroups() {
    group_ = kTopLevel;
    StartKeys();
}

bool PreferenceFile::NextGroup() {
    const std::size_t next = group_ == kTopLevel ? 0 : group_ + 1;
    if (mode_ != Mode::reading || !DiscoverGroup(next)) {
        return false;
    }
    group_ = next;
    StartKeys();
    return true;
}

std::string_view PreferenceFile::GroupName() {
    if (mode_ != Mode::reading || group_ == kTopLevel) {
        return {};
    }
    const std::size_t begin = groupStarts_[group_] + std::size_t{1};
    const std::string_view line = text_.substr(begin, LineEndFrom(text_, begin) - begin);
    return Decode(line.substr(0, line.find(']')), groupScratch_);
}

void PreferenceFile::StartKeys() {
    nextKey_ = mode_ == Mode::reading ? GroupKeysBegin() : 0;
    key_ = {};
}

bool PreferenceFile::NextKey() {
    if (mode_ == Mode::reading && NextKeyLine(nextKey_, key_)) {
        return true;
    }
    key_ = {};
    return false;
}

bool PreferenceFile::FindKey(std::string_view key, std::string_view& rawValue) {
    if (mode_ != Mode::reading) {
        return false;
    }
    if (utf8_ && !IsAscii(key)) {
        Latin1ToUtf8(key, lookupScratch_);
        key = lookupScratch_;
    }
    const auto nameOf = [&](std::uint32_t line) { return KeyAt(line).name; };
    if (!lookupValid_ || lookupGroup_ != group_) {
        lookupLines_.clear();
        std::size_t cursor = GroupKeysBegin();
        KeyParts parts;
        while (NextKeyLine(cursor, parts)) {
            // A key's name starts where its line starts.
            lookupLines_.push_back(static_cast<std::uint32_t>(parts.name.data() - text_.data()));
        }
        if (lookupLines_.size() > kLinearLookupLimit) {
            lookupIndex_.Clear();
            for (const std::uint32_t line : lookupLines_) {
                const std::string_view name = nameOf(line);
                // The first of two equal names wins, as in a search from the top of the group.
                if (lookupIndex_.Find(name, nameOf) == FoldedNameIndex::kNone) {
                    lookupIndex_.Insert(name, line);
                }
            }
        }
        lookupGroup_ = group_;
        lookupValid_ = true;
    }
    if (lookupLines_.size() <= kLinearLookupLimit) {
        for (const std::uint32_t line : lookupLines_) {
            const KeyParts parts = KeyAt(line);
            if (EqualNamesIgnoringCase(parts.name, key)) {
                rawValue = parts.value;
                return true;
            }
        }
        return false;
    }
    const std::uint32_t line = lookupIndex_.Find(key, nameOf);
    if (line == FoldedNameIndex::kNone) {
        return false;
    }
    rawValue = KeyAt(line).value;
    return true;
}

std::string PreferenceFile::ReadText(std::string_view key, std::string_view fallback) {
    std::string_view raw;
    if (!FindKey(key, raw)) {
        return std::string(fallback);
    }
    std::string decoded;
    return std::string(Decode(raw, decoded));
}

std::int32_t PreferenceFile::ReadNumber(std::string_view key, std::int32_t fallback) {
    std::string_view raw;
    if (!FindKey(key, raw)) {
        return fallback;
    }
    std::string decoded;
    return DecimalValue(Decode(raw, decoded));
}

// ---------------------------------------------------------------------------------- writing

bool PreferenceFile::CreateForWriting(std::string_view path, ReplaceGuard guard) {
    Release();
    fileName_.assign(path);
    if (!output_.Create(path, guard)) {
        return false;
    }
    mode_ = Mode::writing;
    groups_.assign(1, WrittenGroup{});
    groupIndex_.Clear();
    activeGroup_ = 0;
    ClearActiveLines();
    return true;
}

void PreferenceFile::AppendText(std::string_view text) {
    CopyWithoutLineEnds(arena_.Extend(text.size()), text);
}

void PreferenceFile::SetGroup(std::string_view name) {
    if (mode_ != Mode::writing) {
        return;
    }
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

void PreferenceFile::MaterializePendingGroup() {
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

void PreferenceFile::ClearActiveLines() {
    activeLines_.clear();
    activeOrder_.clear();
    activeInOrder_ = true;
    activeKeys_.Clear();
}

// Every line is in the order exactly once, so the order has as many entries as there are lines.
void PreferenceFile::AppendActiveLine(ActiveLine line) {
    const auto id = static_cast<std::uint32_t>(activeLines_.size());
    line.position = id;
    if (!activeInOrder_) {
        activeOrder_.push_back(id);
    }
    activeLines_.push_back(line);
}

void PreferenceFile::InsertActiveLine(std::size_t position, ActiveLine line) {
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

void PreferenceFile::FreezeActiveGroup() {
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
void PreferenceFile::ActivateGroup(std::size_t group) {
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

void PreferenceFile::WriteComment(std::string_view text) {
    if (mode_ != Mode::writing) {
        return;
    }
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

PreferenceFile::Span PreferenceFile::AppendKeyLine(std::string_view key, std::string_view text,
                                                   std::uint32_t& keyHash) {
    const auto begin = static_cast<std::uint32_t>(arena_.size());
    char* out = arena_.Extend(key.size() + kKeySeparator.size() + text.size() + kLineEnd.size());
    CopyWithoutLineEnds(out, key);
    // The hash of the name as the file holds it, line ends already turned into blanks.
    keyHash = FoldedNameIndex::Hash(std::string_view(out, key.size()));
    out += key.size();
    std::memcpy(out, kKeySeparator.data(), kKeySeparator.size());
    out += kKeySeparator.size();
    CopyWithoutLineEnds(out, text);
    out += text.size();
    std::memcpy(out, kLineEnd.data(), kLineEnd.size());
    return {begin, static_cast<std::uint32_t>(arena_.size())};
}

void PreferenceFile::WriteText(std::string_view key, std::string_view text) {
    if (mode_ != Mode::writing) {
        return;
    }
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

void PreferenceFile::WriteNumber(std::string_view key, std::int32_t value) {
    char buffer[12];  // "-2147483648"
    const char* end = std::to_chars(std::begin(buffer), std::end(buffer), value).ptr;
    WriteText(key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

SaveResult PreferenceFile::WriteOut() {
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

void PreferenceFile::ResetWriting() {
    output_.Abandon();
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

SaveResult PreferenceFile::Close() {
    const SaveResult result = mode_ == Mode::writing ? WriteOut() : SaveResult::saved;
    Release();
    return result;
}

void PreferenceFile::Release() {
    ResetWriting();
    bytes_ = {};
    text_ = {};
    hasLines_ = false;
    std::vector<std::uint32_t>().swap(groupStarts_);
    scanned_ = 0;
    group_ = kTopLevel;
    nextKey_ = 0;
    key_ = {};
    std::vector<std::uint32_t>().swap(lookupLines_);
    lookupValid_ = false;
    utf8_ = false;
    mode_ = Mode::closed;
}

}  // namespace tonvaro
