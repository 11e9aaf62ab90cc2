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
        text += "\n" + Counted(report.notPlayable, "Datei wurde", "Dateien wurden") +
                " \xFC"
                "bergangen, da Tonvaro sie nicht abspielen kann.";
    }
    if (!report.unreadable.empty()) {
        text += "\n" + Counted(report.unreadable.size(), "Ordner konnte", "Ordner konnten") +
                " nicht gelesen werden.";
    }
    return text;
}

}  // namespace

ImportReport ImportIntoLoadedList(Gui& gui, ProgramRequests& program, TitleList& list,
                                  const std::vector<std::string>& paths) {
    if (program.LoadedKnownList() == nullptr) {
        return {};
    }
    const FoundFiles found = FindMusicFiles(paths);
    const int total = static_cast<int>(found.files.size());
    gui.BeginProgress(kCaption,
                      Counted(found.files.size(), "Datei wird", "Dateien werden") +
                          " in die Titelliste aufgenommen...",
                      total);
    ImportOptions options;
    options.progress = [&gui](std::size_t done, std::size_t) {
        return !gui.StepProgress(static_cast<int>(done));
    };
    const ImportReport report = ImportFiles(list, found, options);
    gui.EndProgress();
    if (report.added > 0) {
        program.SaveTitleList();
    }
    if (report.notPlayable > 0 || !report.unreadable.empty()) {
        gui.ShowMessage(kCaption, LeftOutText(report), MessageIcon::information);
    }
    return report;
}

}  // namespace tonvaro
