#include "core/preference_reader.h"

#include <algorithm>

#include "core/byte_buffer.h"
#include "core/data_file.h"
#include "core/preference_dialect.h"
#include "core/text_encoding.h"
#include "core/text_rules.h"

namespace tonvaro {

using dialect::IsLineEnd;
using dialect::kByteOrderMark;
using dialect::kHighBits;
using dialect::MaybeLineEnds;

namespace {

// Small groups are searched directly; an index pays off only for large ones.
constexpr std::size_t kLinearLookupLimit = 16;

// One test for the four bytes that are not part of a line's visible text.
bool IsBlankOrLineEnd(char c) {
    constexpr std::uint64_t kBytes = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                     std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBytes >> byte) & 1) != 0;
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

bool PreferenceFileReader::OpenForReading(std::string_view path) {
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
    open_ = true;
    RestartGroups();
    return true;
}

std::size_t PreferenceFileReader::SkipToVisible(std::size_t pos) const {
    while (pos < text_.size() && IsBlankOrLineEnd(text_[pos])) {
        ++pos;
    }
    return pos;
}

// A line runs from its first visible byte to the first CR or LF after it. Only the group lines
// are kept: walking through the keys of a group costs about as much as finding where it ends,
// so the walk does both.
bool PreferenceFileReader::DiscoverGroup(std::size_t group) {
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
void PreferenceFileReader::NoteGroupEnd(std::size_t pos) {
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

std::size_t PreferenceFileReader::GroupKeysBegin() const {
    return group_ == kTopLevel ? 0 : LineEndFrom(text_, groupStarts_[group_] + std::size_t{1});
}

bool PreferenceFileReader::NextKeyLine(std::size_t& cursor, KeyParts& parts) {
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
inline PreferenceFileReader::KeyParts PreferenceFileReader::SplitKeyLine(std::string_view text,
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

PreferenceFileReader::KeyParts PreferenceFileReader::KeyAt(std::uint32_t start) const {
    return SplitKeyLine(text_, start, LineEndFrom(text_, start + std::size_t{1}));
}

std::string_view PreferenceFileReader::Decode(std::string_view raw, std::string& scratch) const {
    if (!utf8_ || IsAscii(raw)) {
        return raw;
    }
    // A text that the mode cannot hold reads as empty.
    static_cast<void>(Utf8ToLatin1(raw, scratch));
    return scratch;
}

void PreferenceFileReader::RestartGroups() {
    if (givenBack_ != 0) {
        Release();
        return;
    }
    group_ = kTopLevel;
    StartKeys();
}

void PreferenceFileReader::GiveBackBefore(std::size_t pos) {
    // Large steps: each costs a system call, and what is held meanwhile stays small.
    constexpr std::size_t kStep = std::size_t{4} << 20;
    const auto offset = static_cast<std::size_t>(text_.data() - bytes_.data.get()) + pos;
    if (offset >= givenBack_ + kStep) {
        GiveBackBytes(bytes_, givenBack_, offset);
        givenBack_ = offset;
    }
}

bool PreferenceFileReader::NextGroup() {
    const std::size_t next = group_ == kTopLevel ? 0 : group_ + 1;
    if (!open_ || !DiscoverGroup(next)) {
        return false;
    }
    group_ = next;
    if (releaseBehind_) {
        GiveBackBefore(groupStarts_[group_]);
    }
    StartKeys();
    return true;
}

std::string_view PreferenceFileReader::GroupName() {
    if (!open_ || group_ == kTopLevel) {
        return {};
    }
    const std::size_t begin = groupStarts_[group_] + std::size_t{1};
    const std::string_view line = text_.substr(begin, LineEndFrom(text_, begin) - begin);
    return Decode(line.substr(0, line.find(']')), groupScratch_);
}

void PreferenceFileReader::StartKeys() {
    nextKey_ = open_ ? GroupKeysBegin() : 0;
    key_ = {};
}

bool PreferenceFileReader::NextKey() {
    if (open_ && NextKeyLine(nextKey_, key_)) {
        return true;
    }
    key_ = {};
    return false;
}

bool PreferenceFileReader::FindKey(std::string_view key, std::string_view& rawValue) {
    if (!open_) {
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

std::string PreferenceFileReader::ReadText(std::string_view key, std::string_view fallback) {
    std::string_view raw;
    if (!FindKey(key, raw)) {
        return std::string(fallback);
    }
    std::string decoded;
    return std::string(Decode(raw, decoded));
}

std::int32_t PreferenceFileReader::ReadNumber(std::string_view key, std::int32_t fallback) {
    std::string_view raw;
    if (!FindKey(key, raw)) {
        return fallback;
    }
    std::string decoded;
    return DecimalValue(Decode(raw, decoded));
}

void PreferenceFileReader::Release() {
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
    releaseBehind_ = false;
    givenBack_ = 0;
    open_ = false;
}

}  // namespace tonvaro
