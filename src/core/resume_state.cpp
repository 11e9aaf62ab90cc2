/*
 * Stores one ResumePoint as a small grouped file and works out the path for it. The first group
 * holds the folder and the list; a second one holds the title and is written only when there is
 * one. Reading gathers everything in a local point and hands it over at the end, so a failed read
 * changes nothing for the caller.
 */
#include "core/resume_state.h"

#include <filesystem>
#include <system_error>

#include "core/preference_reader.h"
#include "core/preference_writer.h"

namespace tonvaro {
namespace {

constexpr std::string_view kGroup = "Fortsetzen";
constexpr std::string_view kTitleGroup = "Titel";

// Only a file of this kind is replaced: a path that holds something else keeps it.
bool MayReplaceWithResumePoint(std::string_view start, bool whole) {
    const FileStart begins = DescribeFileStart(start, whole);
    // The name must match in full and be the first group, which WriteResumePoint ensures by
    // writing it first.
    return begins.kind == FileStart::Kind::blank ||
           (begins.kind == FileStart::Kind::group && begins.firstGroup == kGroup);
}

}  // namespace

std::optional<std::string> ResumeFilePath(const char* stateHome, const char* home) {
    std::filesystem::path folder;
    // Null is tested first because a path cannot be built from it. An empty or relative value,
    // such as "state", is not absolute and falls through to `home`.
    if (stateHome != nullptr && std::filesystem::path(stateHome).is_absolute()) {
        folder = stateHome;
    } else if (home != nullptr && *home != '\0') {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    return (folder / "tonvaro" / "resume.ini").string();
}

bool ReadResumePoint(std::string_view file, ResumePoint& point) {
    PreferenceFileReader reader;
    if (!reader.OpenForReading(file)) {
        return false;
    }
    ResumePoint read;
    bool found = false;
    while (reader.NextGroup()) {
        if (reader.GroupName() == kGroup) {
            read.folder = reader.ReadText("Ordner", "");
            read.list = reader.ReadText("Liste", "");
            // An empty or missing list means no point at all, whatever the title group holds.
            found = !read.list.empty();
        } else if (reader.GroupName() == kTitleGroup) {
            read.artist = reader.ReadText("Interpret", "");
            read.title = reader.ReadText("Titel", "");
            read.path = reader.ReadText("Pfad", "");
            read.startOffset = reader.ReadNumber("StartOffset", 0);
            read.endOffset = reader.ReadNumber("EndOffset", 0);
            // The default of -1 marks a missing position, since 0 is a valid one.
            read.positionMs = reader.ReadNumber("Position", -1);
            read.hasTitle = !read.path.empty() && read.positionMs >= 0;
        }
    }
    if (!found) {
        return false;
    }
    if (read.hasTitle) {
        point = std::move(read);
    } else {
        // Starting from an empty point drops the parts of an incomplete title and any title the
        // caller's point held before.
        point = ResumePoint{};
        point.folder = std::move(read.folder);
        point.list = std::move(read.list);
    }
    return true;
}

SaveResult WriteResumePoint(std::string_view file, const ResumePoint& point) {
    std::error_code ignored;
    // The error needs no branch here: without the folder the file cannot be created, and that is
    // reported below.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    PreferenceFileWriter writer;
    if (!writer.CreateForWriting(file, MayReplaceWithResumePoint)) {
        return SaveResult::cannotCreate;
    }
    writer.SetGroup(kGroup);
    writer.WriteText("Ordner", point.folder);
    writer.WriteText("Liste", point.list);
    if (point.hasTitle) {
        writer.SetGroup(kTitleGroup);
        writer.WriteText("Interpret", point.artist);
        writer.WriteText("Titel", point.title);
        writer.WriteText("Pfad", point.path);
        writer.WriteNumber("StartOffset", point.startOffset);
        writer.WriteNumber("EndOffset", point.endOffset);
        writer.WriteNumber("Position", point.positionMs);
    }
    return writer.Close();
}

}  // namespace tonvaro
