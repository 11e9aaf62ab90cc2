/*
 * Keeps the portals and registered lists of a ProgramData in one grouped text file. Reading and
 * writing rely on the same layout: portal groups first, list groups after them. The numbers in the
 * group names matter only to the file, as the reader looks at the prefix and keeps the order in
 * which the groups stand. Before a save replaces an existing file, MayReplaceWithProgramData
 * judges the start of the old one.
 */
#include "core/program_data.h"

#include <array>

#include "core/data_file.h"
#include "core/file_system.h"
#include "core/preference_reader.h"
#include "core/preference_writer.h"

namespace tonvaro {

namespace {

constexpr std::string_view kPortalGroup = "VideoSharingWebsite";
constexpr std::string_view kListGroup = "List";

// Adjacent literals without a comma form one line, so the 16 counts lines, not literals. A lost
// comma would join two lines and leave an empty one at the end.
constexpr std::array<std::string_view, 16> kHeaderComments{
    "Data-Datei von Tonvaro",
    "Programmdaten",
    kFormatVersionComment,
    "",
    "Um ein weiteres Portal hinzu zu f"
    "\xFC"
    "gen:",
    "Die Gruppe setzt sich aus VideoSharingWebsite und einer",
    "fortlaufenden Nummer zusammen.",
    "Der Key 'Name' wird zum Anzeigen genutzt.",
    "Der Key 'URL' ist die URL, an welche die ID eines Titels angehangen",
    "wird, um die entsprechende Seite im Browser auf zu rufen. Sollte",
    "die ID mitten in der URL eingetragen werden m"
    "\xFC"
    "ssen, kann",
    "der Platzhalter '[ID]' verwendet werden (ohne Hochkomma).",
    "Der Key 'ID' kann eine beliebige Nummer sein. Nach eingabe",
    "darf diese aber nicht mehr ver"
    "\xE4"
    "ndert werden. Es",
    "muss eine Ganzzahl sein, darf aber nicht '0' sein.",
    "--------------------------------------------------",
};

bool IsListFile(const std::string& path) {
    const EntryKind kind = EntryAt(path).kind;
    return kind != EntryKind::nothing && kind != EntryKind::folder;
}

// A file that is replaced must be one of ours: its first group a portal or a known list as
// this file names them, or, without any group, nothing but comments (the file of no portals
// and no lists); or it holds nothing at all.
bool MayReplaceWithProgramData(std::string_view start, bool whole) {
    const FileStart file = DescribeFileStart(start, whole);
    switch (file.kind) {
        case FileStart::Kind::blank:
            return true;
        case FileStart::Kind::noGroup:
            return !file.topLevelKeys;
        case FileStart::Kind::group:
            return file.firstGroup.starts_with(kPortalGroup) ||
                   file.firstGroup.starts_with(kListGroup);
        case FileStart::Kind::undecided:
            break;
    }
    return false;
}

}  // namespace

bool ReadProgramData(ProgramData& data, std::string_view path) {
    PreferenceFileReader file;
    if (!file.OpenForReading(path)) {
        return false;
    }
    data.Portals.clear();
    data.KnownLists.clear();
    file.RestartGroups();
    bool more = file.NextGroup();
    // Stops with `more` still true on the first group that is no portal, and the next loop starts
    // with that same group. Given VideoSharingWebsite0, List0, VideoSharingWebsite1, the last one
    // is therefore read as a known list.
    for (; more && file.GroupName().starts_with(kPortalGroup); more = file.NextGroup()) {
        data.Portals.push_back({file.ReadText("Name", kNoValue), file.ReadText("URL", kNoValue),
                                file.ReadNumber("ID", 0)});
    }
    for (; more; more = file.NextGroup()) {
        KnownList list{file.ReadText("Name", kNoValue), file.ReadText("Path", kNoValue)};
        // An entry left out here is also gone from the file once this data is saved again.
        if (IsListFile(list.Path)) {
            data.KnownLists.push_back(std::move(list));
        }
    }
    file.Release();
    return true;
}

SaveResult WriteProgramData(const ProgramData& data, std::string_view path) {
    PreferenceFileWriter file;
    if (!file.CreateForWriting(path, MayReplaceWithProgramData)) {
        return SaveResult::cannotCreate;
    }
    for (const std::string_view comment : kHeaderComments) {
        file.WriteComment(comment);
    }
    std::size_t index = 0;
    // Portals must be written before the lists, as ReadProgramData takes portals only from the
    // leading groups.
    for (const VideoSharingWebsite& portal : data.Portals) {
        file.SetGroup(std::string(kPortalGroup) + std::to_string(index++));
        file.WriteText("Name", portal.Name);
        file.WriteText("URL", portal.URL);
        file.WriteNumber("ID", portal.ID);
    }
    // Lists count from 0 on their own: two portals and one list give VideoSharingWebsite0,
    // VideoSharingWebsite1 and List0.
    index = 0;
    for (const KnownList& list : data.KnownLists) {
        file.SetGroup(std::string(kListGroup) + std::to_string(index++));
        file.WriteText("Name", list.Name);
        file.WriteText("Path", list.Path);
    }
    return file.Close();
}

}  // namespace tonvaro
