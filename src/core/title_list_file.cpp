#include "core/title_list_file.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "core/file_system.h"
#include "core/preference_file.h"
#include "core/text_rules.h"

namespace tonvaro {

namespace {

constexpr std::string_view kOptionsGroup = "Optionen";
constexpr std::int32_t kNoWindowPosition = -65535;

struct OptionKey {
    std::string_view key;
    std::int32_t ListOptions::*field;
    std::int32_t missing;
};

constexpr std::array<OptionKey, 6> kOptionKeys{{
    {"WindowX", &ListOptions::WindowX, kNoWindowPosition},
    {"WindowY", &ListOptions::WindowY, kNoWindowPosition},
    {"MaxPos", &ListOptions::MaxPos, 0},
    {"lastPos", &ListOptions::lastPos, 0},
    {"Lautst\xE4"
     "rke Global",
     &ListOptions::GlobalVolume, 50},
    {"Lautst\xE4"
     "rke Einstellung",
     &ListOptions::VolumeMode, 2},
}};

// Exactly one of the two members is set.
struct TitleKey {
    std::string_view base;
    std::string Title::*text;
    std::int32_t Title::*number;
};

constexpr std::array<TitleKey, 10> kTitleKeys{{
    {"Titel", &Title::Titel, nullptr},
    {"ID", &Title::ID, nullptr},
    {"VideoSharingID", nullptr, &Title::VideoSharingID},
    {"Position", nullptr, &Title::Position},
    {"StartOffset", nullptr, &Title::StartOffset},
    {"EndOffset", nullptr, &Title::EndOffset},
    {"Priorit\xE4"
     "t",
     nullptr, &Title::Priorität},
    {"Format", nullptr, &Title::Format},
    {"Lautst\xE4"
     "rke",
     nullptr, &Title::Lautstärke},
    {"Path", &Title::Path, nullptr},
}};

constexpr std::array<std::string_view, 6> kHeaderComments{
    "Titellist-Datei von Tonvaro",
    "Titelliste eines Musikspielers",
    "Version: RC 1",
    "",
    "Manuelle \xC4"
    "nderungen werden nicht abgefangen!",
    "--------------------------------------------",
};

std::size_t DigitCount(std::int32_t n) {
    std::size_t digits = 1;
    for (std::uint32_t rest = static_cast<std::uint32_t>(n); rest >= 10; rest /= 10) {
        ++digits;
    }
    return digits;
}

std::string_view LastCharacters(std::string_view text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

void StoreTitleValue(Title& title, std::string_view base, std::string_view value) {
    for (const TitleKey& key : kTitleKeys) {
        if (key.base == base) {
            if (key.text != nullptr) {
                (title.*key.text).assign(value);
            } else {
                title.*key.number = DecimalValue(value);
            }
            return;
        }
    }
}

// A key belongs to a new title whenever its trailing number differs from the number of the
// title begun last, so the keys of one title must stand together but may come in any order.
void ReadArtist(PreferenceFile& file, TitleList& list) {
    Artist& artist = list.AddArtist();
    artist.Name.assign(file.GroupName());
    std::int32_t begun = 0;
    Title* title = nullptr;
    file.StartKeys();
    while (file.NextKey()) {
        const std::string_view key = file.KeyName();
        if (DecimalValue(LastCharacters(key, DigitCount(begun))) != begun) {
            title = &list.Titles.PushBack();
            if (begun == 0) {
                artist.FirstTitle = title;
            }
            ++begun;
        }
        if (begun == 0) {
            continue;
        }
        const std::size_t suffix = DigitCount(begun);
        if (key.size() >= suffix) {
            StoreTitleValue(*title, key.substr(0, key.size() - suffix), file.KeyValue());
        }
    }
    artist.TitleCount = begun;
}

void ReadOptions(PreferenceFile& file, ListOptions& options) {
    for (const OptionKey& option : kOptionKeys) {
        options.*option.field = file.ReadNumber(option.key, option.missing);
    }
    if (options.VolumeMode < 0 || options.VolumeMode > 2) {
        options.VolumeMode = 0;
    }
}

void RefreshAllFormats(TitleList& list) {
    NonEmptyFileProbe probe;
    for (Title& title : list.Titles) {
        title.Format = probe.IsNonEmptyFile(title.Path) ? kFormatAvailable : kFormatMissing;
    }
}

// Enough for the usual lengths of numbers, so the output buffer grows at most once or twice.
std::size_t EstimatedFileSize(const TitleList& list) {
    std::size_t size = 1024;
    for (const Title& title : list.Titles) {
        size += 200 + title.Titel.size() + title.ID.size() + title.Path.size();
    }
    for (const auto& artist : list.Artists) {
        size += artist->Name.size() + 4;
    }
    return size;
}

void WriteTitle(PreferenceFile& file, const Title& title, std::int32_t number) {
    char key[64];
    char digits[12];
    std::size_t digitCount = 0;
    for (auto rest = static_cast<std::uint32_t>(number); digitCount == 0 || rest != 0; rest /= 10) {
        digits[digitCount++] = static_cast<char>('0' + rest % 10);
    }
    for (const TitleKey& field : kTitleKeys) {
        std::size_t size = field.base.copy(key, field.base.size());
        for (std::size_t i = digitCount; i > 0; --i) {
            key[size++] = digits[i - 1];
        }
        const std::string_view name(key, size);
        if (field.text != nullptr) {
            file.WriteText(name, title.*field.text);
        } else {
            file.WriteNumber(name, title.*field.number);
        }
    }
}

}  // namespace

LoadResult LoadTitleList(TitleList& list, const std::string& path) {
    PreferenceFile file;
    if (!file.OpenForReading(path)) {
        if (EntryAt(path).kind != EntryKind::Nothing) {
            list.ProtectPath(path);
        }
        return LoadResult::CannotOpen;
    }
    list.ClearTitleList();
    file.RestartGroups();
    if (!file.NextGroup() || file.GroupName() != kOptionsGroup) {
        // A file without any line holds nothing that a save could destroy.
        if (file.HasLines()) {
            list.ProtectPath(path);
        }
        return LoadResult::NotATitleList;
    }
    ReadOptions(file, list.Options);
    while (file.NextGroup()) {
        ReadArtist(file, list);
    }
    file.Close();
    RefreshAllFormats(list);
    list.ReleasePath(path);
    return LoadResult::Loaded;
}

SaveResult SaveTitleList(TitleList& list, const std::string& path) {
    if (list.IsProtectedPath(path)) {
        return SaveResult::Refused;
    }
    PreferenceFile file;
    if (!file.CreateForWriting(path)) {
        return SaveResult::CannotCreate;
    }
    file.ReserveForWriting(EstimatedFileSize(list));
    for (const std::string_view comment : kHeaderComments) {
        file.WriteComment(comment);
    }
    file.SetGroup(kOptionsGroup);
    for (const OptionKey& option : kOptionKeys) {
        file.WriteNumber(option.key, list.Options.*option.field);
    }
    for (const auto& artist : list.Artists) {
        file.SetGroup(artist->Name);
        std::int32_t number = 1;
        for (const Title& title : ArtistRun(*artist)) {
            WriteTitle(file, title, number++);
        }
    }
    return file.Close() ? SaveResult::Saved : SaveResult::WriteFailed;
}

bool CreateEmptyTitleList(TitleList& list, const std::string& path) {
    PreferenceFile file;
    if (!file.CreateForWriting(path)) {
        return false;
    }
    file.SetGroup(kOptionsGroup);
    file.WriteNumber(kOptionKeys[0].key, kNoWindowPosition);
    file.WriteNumber(kOptionKeys[1].key, kNoWindowPosition);
    if (!file.Close()) {
        return false;
    }
    list.ReleasePath(path);
    return true;
}

}  // namespace tonvaro
