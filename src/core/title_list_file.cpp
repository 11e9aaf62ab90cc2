#include "core/title_list_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/byte_buffer.h"
#include "core/data_file.h"
#include "core/file_system.h"
#include "core/preference_reader.h"
#include "core/preference_writer.h"
#include "core/text_rules.h"

namespace tonvaro {

namespace {

constexpr std::string_view kOptionsGroup = "Optionen";
constexpr std::int32_t kNoWindowPosition = -65535;

// Each option is stored as a number; the accessors turn the volume mode into one and back.
struct OptionKey {
    std::string_view key;
    std::int32_t (*read)(const ListOptions& options);
    void (*store)(ListOptions& options, std::int32_t number);
    std::int32_t missing;
};

template <std::int32_t ListOptions::*Field>
constexpr OptionKey NumberKey(std::string_view key, std::int32_t missing) {
    return {key, [](const ListOptions& options) { return options.*Field; },
            [](ListOptions& options, std::int32_t number) { options.*Field = number; }, missing};
}

constexpr std::array<OptionKey, 6> kOptionKeys{{
    NumberKey<&ListOptions::WindowX>("WindowX", kNoWindowPosition),
    NumberKey<&ListOptions::WindowY>("WindowY", kNoWindowPosition),
    NumberKey<&ListOptions::MaxPos>("MaxPos", 0),
    NumberKey<&ListOptions::lastPos>("lastPos", 0),
    NumberKey<&ListOptions::GlobalVolume>("Lautst\xE4"
                                          "rke Global",
                                          50),
    {"Lautst\xE4"
     "rke Einstellung",
     [](const ListOptions& options) { return static_cast<std::int32_t>(options.VolumeMode); },
     [](ListOptions& options, std::int32_t number) {
         options.VolumeMode = VolumeModeOfNumber(number);
     },
     2},
}};

// After the six keys, and only when the option is on, so that the file of a list that never
// used it stays as it was.
constexpr std::string_view kKeepArtistsApartKey = "Interpreten trennen";
constexpr std::string_view kMatchLoudnessKey = "Lautheit angleichen";

// Exactly one of the three members is set.
struct TitleKey {
    std::string_view base;
    std::string Title::*text;
    std::int32_t Title::*number;
    Availability Title::*availability;
};

constexpr std::array<TitleKey, 10> kTitleKeys{{
    {"Titel", &Title::Titel, nullptr, nullptr},
    {"ID", &Title::ID, nullptr, nullptr},
    {"VideoSharingID", nullptr, &Title::VideoSharingID, nullptr},
    {"Position", nullptr, &Title::Position, nullptr},
    {"StartOffset", nullptr, &Title::StartOffset, nullptr},
    {"EndOffset", nullptr, &Title::EndOffset, nullptr},
    {"Priorit\xE4"
     "t",
     nullptr, &Title::Prioritaet, nullptr},
    {"Format", nullptr, nullptr, &Title::Format},
    {"Lautst\xE4"
     "rke",
     nullptr, &Title::Lautstaerke, nullptr},
    {"Path", &Title::Path, nullptr, nullptr},
}};

constexpr std::array<std::string_view, 6> kHeaderComments{
    "Titellist-Datei von Tonvaro",
    "Titelliste eines Musikspielers",
    kFormatVersionComment,
    "",
    "Manuelle \xC4"
    "nderungen werden nicht abgefangen!",
    "--------------------------------------------",
};

std::string_view LastCharacters(std::string_view text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// By length first: only EndOffset and Priorit\xE4t share one, so a base name is compared with
// at most two of the names instead of all ten.
constexpr std::size_t kLongestBase = 14;
constexpr auto kTitleKeysByLength = [] {
    std::array<std::array<const TitleKey*, 2>, kLongestBase + 1> byLength{};
    for (const TitleKey& key : kTitleKeys) {
        auto& slot = byLength[key.base.size()];
        slot[slot[0] == nullptr ? 0 : 1] = &key;
    }
    return byLength;
}();

const TitleKey* FindTitleKey(std::string_view base) {
    if (base.size() > kLongestBase) {
        return nullptr;
    }
    for (const TitleKey* key : kTitleKeysByLength[base.size()]) {
        if (key != nullptr && EqualBytes(key->base, base)) {
            return key;
        }
    }
    return nullptr;
}

void StoreTitleValue(Title& title, std::string_view base, std::string_view value) {
    const TitleKey* key = FindTitleKey(base);
    if (key == nullptr) {
        return;
    }
    if (key->text != nullptr) {
        title.*key->text = std::string(value);
    } else if (key->number != nullptr) {
        title.*key->number = DecimalValue(value);
    } else {
        title.*key->availability = static_cast<Availability>(DecimalValue(value));
    }
}

std::int32_t StoredNumber(const Title& title, const TitleKey& key) {
    return key.number != nullptr ? title.*key.number
                                 : static_cast<std::int32_t>(title.*key.availability);
}

// A key belongs to a new title whenever its trailing number differs from the number of the
// title begun last, so the keys of one title must stand together but may come in any order.
// The usual key ends in exactly the digits of that number, which a comparison of bytes shows;
// only other endings ("+1", " 1", "x") need the number rule.
void ReadArtist(PreferenceFileReader& file, TitleList& list) {
    Artist& artist = list.AddArtist();
    artist.Name.assign(file.GroupName());
    std::int32_t begun = 0;
    char digitBuffer[12] = {'0'};
    std::string_view digits(digitBuffer, 1);
    Title* title = nullptr;
    file.StartKeys();
    while (file.NextKey()) {
        const std::string_view key = file.KeyName();
        const std::string_view ending = LastCharacters(key, digits.size());
        if (!EqualBytes(ending, digits) && DecimalValue(ending) != begun) {
            title = &list.AddTitle(artist);
            ++begun;
            const auto written =
                std::to_chars(std::begin(digitBuffer), std::end(digitBuffer), begun);
            digits =
                std::string_view(digitBuffer, static_cast<std::size_t>(written.ptr - digitBuffer));
        }
        if (begun == 0) {
            continue;
        }
        if (key.size() >= digits.size()) {
            StoreTitleValue(*title, key.substr(0, key.size() - digits.size()), file.KeyValue());
        }
    }
}

void ReadOptions(PreferenceFileReader& file, ListOptions& options) {
    for (const OptionKey& option : kOptionKeys) {
        option.store(options, file.ReadNumber(option.key, option.missing));
    }
    // 1 turns it on; anything else (a hand-edited value) leaves it off.
    options.KeepArtistsApart = file.ReadNumber(kKeepArtistsApartKey, 0) == 1;
    options.MatchLoudness = file.ReadNumber(kMatchLoudnessKey, 0) == 1;
}

void RefreshAllFormats(TitleList& list) {
    NonEmptyFileProbe probe;
    for (Title& title : list.EveryTitle()) {
        title.Format =
            probe.IsNonEmptyFile(title.Path) ? Availability::present : Availability::missing;
    }
}

std::size_t DigitCount(std::uint64_t value) {
    std::size_t count = 1;
    for (; value >= 10; value /= 10) {
        ++count;
    }
    return count;
}

// Without divisions, as a save counts seven numbers per title: the bit width gives the number
// of digits or one more.
std::size_t DecimalLength(std::int32_t value) {
    static constexpr std::uint32_t kPowersOfTen[] = {
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
    const std::uint32_t magnitude =
        (value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value)) |
        1u;
    const auto estimate = (static_cast<unsigned>(std::bit_width(magnitude)) * 1233u) >> 12;
    return (value < 0 ? 2 : 1) + estimate - (magnitude < kPowersOfTen[estimate] ? 1 : 0);
}

constexpr std::size_t kMaxNumberLength = 11;  // "-2147483648"

constexpr std::size_t kKeyLineExtra = 5;  // " = " and CR LF

constexpr std::size_t kHeaderSize = [] {
    std::size_t size = 0;
    for (const std::string_view comment : kHeaderComments) {
        size += comment.size() + 4;  // "; " and CR LF
    }
    return size + kOptionsGroup.size() + 4;
}();

constexpr std::size_t kTitleKeyBaseSize = [] {
    std::size_t size = 0;
    for (const TitleKey& key : kTitleKeys) {
        size += key.base.size() + kKeyLineExtra;
    }
    return size;
}();

constexpr std::size_t kKeepArtistsApartLineSize = kKeepArtistsApartKey.size() + kKeyLineExtra + 1;
constexpr std::size_t kMatchLoudnessLineSize = kMatchLoudnessKey.size() + kKeyLineExtra + 1;

constexpr std::size_t kMaxOptionsSize = [] {
    std::size_t size = kKeepArtistsApartLineSize + kMatchLoudnessLineSize;
    for (const OptionKey& option : kOptionKeys) {
        size += option.key.size() + kKeyLineExtra + kMaxNumberLength;
    }
    return size;
}();

constexpr std::size_t kMaxTitleNumbersSize = [] {
    std::size_t size = 0;
    for (const TitleKey& key : kTitleKeys) {
        size += key.text == nullptr ? kMaxNumberLength : 0;
    }
    return size;
}();

// Every artist name and every text of a loaded list comes from bytes of its own in the file, so
// the file's size and the counts of artists and titles bound the saved size; only a file close
// to the limit needs the exact count.
bool SavesWithinLimit(const TitleList& list, std::size_t fileSize) {
    const std::uint64_t titles = list.Titles().size();
    const std::uint64_t bound =
        kHeaderSize + kMaxOptionsSize + fileSize + 4 * list.Artists().size() +
        titles *
            (kTitleKeyBaseSize + kTitleKeys.size() * DigitCount(titles) + kMaxTitleNumbersSize);
    return bound <= kMaxDataFileSize || SavedSize(list) <= kMaxDataFileSize;
}

}  // namespace

std::uint64_t SavedSize(const TitleList& list) {
    std::uint64_t size = kHeaderSize;
    for (const OptionKey& option : kOptionKeys) {
        size += option.key.size() + kKeyLineExtra + DecimalLength(option.read(list.Options));
    }
    if (list.Options.KeepArtistsApart) {
        size += kKeepArtistsApartLineSize;
    }
    if (list.Options.MatchLoudness) {
        size += kMatchLoudnessLineSize;
    }
    for (const auto& artist : list.Artists()) {
        if (artist->TitleCount() == 0) {
            continue;
        }
        size += artist->Name.size() + 4;  // "[", "]" and CR LF
        std::int32_t number = 0;
        for (const Title& title : ArtistRun(*artist)) {
            size += kTitleKeyBaseSize + kTitleKeys.size() * DecimalLength(++number);
            for (const TitleKey& key : kTitleKeys) {
                size += key.text != nullptr ? (title.*key.text).size()
                                            : DecimalLength(StoredNumber(title, key));
            }
        }
    }
    return size;
}

namespace {

// The key names of one title: each base name followed by the title's number. The base names
// are copied once; a new number overwrites only the digits, with a copy of fixed size.
class TitleKeyNames {
  public:
    TitleKeyNames() {
        for (std::size_t field = 0; field < kTitleKeys.size(); ++field) {
            kTitleKeys[field].base.copy(names_[field], kLongestBase);
        }
    }

    void SetNumber(std::int32_t number) {
        char digits[kMaxDigits] = {};
        digitCount_ = static_cast<std::size_t>(
            std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits);
        for (std::size_t field = 0; field < kTitleKeys.size(); ++field) {
            std::memcpy(names_[field] + kTitleKeys[field].base.size(), digits, sizeof digits);
        }
    }

    [[nodiscard]] std::string_view Name(std::size_t field) const {
        return {names_[field], kTitleKeys[field].base.size() + digitCount_};
    }

  private:
    static constexpr std::size_t kMaxDigits = 11;  // "-2147483648"
    char names_[kTitleKeys.size()][kLongestBase + kMaxDigits] = {};
    std::size_t digitCount_ = 0;
};

void WriteTitle(PreferenceFileWriter& file, const Title& title, const TitleKeyNames& names) {
    for (std::size_t field = 0; field < kTitleKeys.size(); ++field) {
        const TitleKey& key = kTitleKeys[field];
        if (key.text != nullptr) {
            file.WriteText(names.Name(field), title.*key.text);
        } else {
            file.WriteNumber(names.Name(field), StoredNumber(title, key));
        }
    }
}

// A file that is replaced must be a title list, as the loader decides, or hold nothing.
bool MayReplaceWithList(std::string_view start, bool whole) {
    const FileStart file = DescribeFileStart(start, whole);
    return file.kind == FileStart::Kind::blank ||
           (file.kind == FileStart::Kind::group && file.firstGroup == kOptionsGroup);
}

}  // namespace

LoadResult LoadTitleList(TitleList& list, const std::string& path) {
    PreferenceFileReader file;
    if (!file.OpenForReading(path)) {
        if (EntryAt(path).kind != EntryKind::nothing) {
            list.ProtectPath(path);
        }
        if (file.OpenStatus() == ReadStatus::tooLarge) {
            list.ClearTitleList();
            return LoadResult::tooLarge;
        }
        return LoadResult::cannotOpen;
    }
    list.ClearTitleList();
    file.RestartGroups();
    // The titles grow as the file is read: its start is not kept meanwhile.
    file.ReleaseBehind();
    if (!file.NextGroup() || file.GroupName() != kOptionsGroup) {
        // A file without any line holds nothing that a save could destroy.
        if (file.HasLines()) {
            list.ProtectPath(path);
        }
        return LoadResult::notATitleList;
    }
    const ListOptions previous = list.Options;
    ReadOptions(file, list.Options);
    while (file.NextGroup()) {
        ReadArtist(file, list);
    }
    const std::size_t fileSize = file.FileSize();
    file.Release();
    // Saving writes all ten keys of every title with CR LF, so a file of few keys per title or
    // of single-byte line ends may load as a list whose file would pass the limit, and such a
    // list could never be kept.
    if (!SavesWithinLimit(list, fileSize)) {
        list.ClearTitleList();
        list.Options = previous;
        list.ProtectPath(path);
        return LoadResult::tooLarge;
    }
    RefreshAllFormats(list);
    list.ReleasePath(path);
    return LoadResult::loaded;
}

SaveResult SaveTitleList(TitleList& list, const std::string& path) {
    if (list.IsProtectedPath(path)) {
        return SaveResult::refused;
    }
    const std::uint64_t size = SavedSize(list);
    if (size > kMaxDataFileSize) {
        return SaveResult::tooLarge;
    }
    PreferenceFileWriter file;
    if (!file.CreateForWriting(path, MayReplaceWithList)) {
        return SaveResult::cannotCreate;
    }
    for (const std::string_view comment : kHeaderComments) {
        file.WriteComment(comment);
    }
    file.SetGroup(kOptionsGroup);
    for (const OptionKey& option : kOptionKeys) {
        file.WriteNumber(option.key, option.read(list.Options));
    }
    if (list.Options.KeepArtistsApart) {
        file.WriteNumber(kKeepArtistsApartKey, 1);
    }
    if (list.Options.MatchLoudness) {
        file.WriteNumber(kMatchLoudnessKey, 1);
    }
    TitleKeyNames names;
    for (const auto& artist : list.Artists()) {
        file.SetGroup(artist->Name);
        std::int32_t number = 1;
        for (const Title& title : ArtistRun(*artist)) {
            names.SetNumber(number++);
            WriteTitle(file, title, names);
        }
    }
    return file.Close();
}

SaveResult CreateEmptyTitleList(TitleList& list, const std::string& path) {
    PreferenceFileWriter file;
    if (!file.CreateForWriting(path, MayReplaceWithList)) {
        return SaveResult::cannotCreate;
    }
    file.SetGroup(kOptionsGroup);
    file.WriteNumber(kOptionKeys[0].key, kNoWindowPosition);
    file.WriteNumber(kOptionKeys[1].key, kNoWindowPosition);
    const SaveResult result = file.Close();
    if (result == SaveResult::saved) {
        list.ReleasePath(path);
    }
    return result;
}

ArtistNameProblem CheckArtistName(const TitleList& list, std::string_view name,
                                  const Artist* renamed) {
    if (name.empty()) {
        return ArtistNameProblem::empty;
    }
    if (EqualNamesIgnoringCase(name, kOptionsGroup)) {
        return ArtistNameProblem::optionsGroup;
    }
    if (name.find_first_of("]\r\n") != std::string_view::npos) {
        return ArtistNameProblem::unreadable;
    }
    for (const auto& artist : list.Artists()) {
        if (artist.get() != renamed && EqualNamesIgnoringCase(artist->Name, name)) {
            return ArtistNameProblem::taken;
        }
    }
    return ArtistNameProblem::none;
}

}  // namespace tonvaro
