#include "ui/music_drop.h"

#include <string>

namespace tonvaro {
namespace {

constexpr std::string_view kCaption = "Tonvaro - Musik aufnehmen";

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Only what was left out needs a word: the added titles show in the views.
std::string LeftOutText(const ImportReport& report) {
    std::string text = Counted(report.added, "Titel wurde", "Titel wurden") + " aufgenommen.";
    if (report.notPlayable > 0) {
        // Appended piece by piece: "\n" + a temporary makes GCC 12 warn (-Wrestrict) falsely.
        text += '\n';
        text += Counted(report.notPlayable, "Datei wurde", "Dateien wurden") +
                " \xFC"
                "bergangen, da Tonvaro sie nicht abspielen kann.";
    }
    if (!report.unreadable.empty()) {
        text += '\n';
        text += Counted(report.unreadable.size(), "Ordner konnte", "Ordner konnten") +
                " nicht gelesen werden.";
    }
    if (!report.unreadableFiles.empty()) {
        text += '\n';
        text += Counted(report.unreadableFiles.size(), "Datei konnte", "Dateien konnten") +
                " nicht gelesen werden.";
    }
    if (!report.lineBreakPaths.empty()) {
        text += '\n';
        text += Counted(report.lineBreakPaths.size(), "Datei wurde", "Dateien wurden") +
                " \xFC"
                "bergangen, da ihr Name einen Zeilenumbruch enth\xE4lt.";
    }
    return text;
}

}  // namespace

ImportReport ImportIntoLoadedList(Gui& gui, ProgramRequests& program, TitleList& list,
                                  const std::vector<std::string>& paths) {
    if (program.LoadedKnownList() == nullptr) {
        return {};
    }
    // The walk alone may take long (a whole disk dropped): the requester is there from its start,
    // and its cancel button stops the walk too.
    gui.BeginProgress(kCaption, "Die Musik wird gesucht...", 0);
    const FoundFiles found =
        FindMusicFiles(paths, [&gui](std::size_t) { return !gui.StepProgress(0); });
    if (found.cancelled) {
        gui.EndProgress();
        ImportReport stopped;
        stopped.cancelled = true;
        return stopped;
    }
    gui.ChangeProgress(Counted(found.files.size(), "Datei wird", "Dateien werden") +
                           " in die Titelliste aufgenommen...",
                       static_cast<int>(found.files.size()));
    ImportOptions options;
    options.progress = [&gui](std::size_t done, std::size_t) {
        return !gui.StepProgress(static_cast<int>(done));
    };
    ImportReport report = ImportFiles(list, found, options);
    gui.EndProgress();
    if (report.added > 0) {
        program.SaveTitleList();
    }
    if (report.notPlayable > 0 || !report.unreadable.empty() || !report.unreadableFiles.empty() ||
        !report.lineBreakPaths.empty()) {
        gui.ShowMessage(kCaption, LeftOutText(report), MessageIcon::information);
    }
    return report;
}

}  // namespace tonvaro
