#include "ui/music_drop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/text_encoding.h"

namespace tonvaro {
namespace {

// The texts, written as UTF-8 and held as the program's Windows-1252 from the start.
constexpr std::string_view kCaption = "Tonvaro - Musik aufnehmen";
const std::string kNotPlayable =
    Utf8ToWindows1252(" übergangen, da Tonvaro sie nicht abspielen kann.");
const std::string kLineBreak =
    Utf8ToWindows1252(" übergangen, da ihr Name einen Zeilenumbruch enthält.");

// How often the requester is drawn and asked for its cancel button while the work goes on.
constexpr std::chrono::milliseconds kProgressPoll{25};

// What the GUI thread and the thread that walks and reads share. That thread may outlive the
// drop: once cancelled it is left to end on its own, with this as all it touches.
struct DropWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    bool walked = false;  // found is complete
    FoundFiles found;
    std::vector<MusicFile> read;  // of the files to read, in order
    bool allRead = false;
};

// Runs `work` on a thread that nobody waits for at the end; on the calling thread where no
// thread is to be had.
void RunAside(std::function<void()> work) {
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}

// The walk, aside; the requester stays live. False when the user cancelled it.
bool WalkAside(Gui& gui, const std::shared_ptr<DropWork>& work,
               const std::vector<std::string>& paths) {
    RunAside([work, paths] {
        FoundFiles found =
            FindMusicFiles(paths, [&work](std::size_t) { return !work->stop.load(); });
        const std::lock_guard lock(work->mutex);
        work->found = std::move(found);
        work->walked = true;
        work->changed.notify_all();
    });
    std::unique_lock lock(work->mutex);
    do {
        lock.unlock();
        const bool cancelled = gui.StepProgress(0);
        lock.lock();
        if (cancelled) {
            work->stop = true;
            return false;
        }
    } while (!work->changed.wait_for(lock, kProgressPoll, [&work] { return work->walked; }));
    return !work->found.cancelled;
}

// The files read aside, each added here as it comes, with a step of the requester after each.
// False when the user cancelled.
bool ReadAside(Gui& gui, const std::shared_ptr<DropWork>& work, TitleImport& import,
               MusicFileReader read) {
    if (!read) {
        read = ReadMusicFile;
    }
    RunAside([work, toRead = import.ToRead(), read = std::move(read)] {
        for (const std::size_t index : toRead) {
            if (work->stop) {
                return;
            }
            MusicFile music;
            try {
                music = read(work->found.files[index].path);
            } catch (const std::exception&) {
                music.kind = MusicFile::Kind::unreadable;
            }
            const std::lock_guard lock(work->mutex);
            work->read.push_back(std::move(music));
            work->changed.notify_all();
        }
        const std::lock_guard lock(work->mutex);
        work->allRead = true;
        work->changed.notify_all();
    });
    std::vector<MusicFile> taken;
    for (std::size_t added = 0;;) {
        bool ended = false;
        {
            std::unique_lock lock(work->mutex);
            work->changed.wait_for(lock, kProgressPoll,
                                   [&] { return work->read.size() > added || work->allRead; });
            taken.assign(
                std::make_move_iterator(work->read.begin() + static_cast<std::ptrdiff_t>(added)),
                std::make_move_iterator(work->read.end()));
            ended = work->allRead;
        }
        for (const MusicFile& music : taken) {
            import.Add(music);
            ++added;
            if (gui.StepProgress(static_cast<int>(import.Done()))) {
                work->stop = true;
                return false;
            }
        }
        if (ended && added == import.ToRead().size()) {
            return true;
        }
        if (taken.empty() && gui.StepProgress(static_cast<int>(import.Done()))) {
            work->stop = true;
            return false;
        }
    }
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Only what was left out needs a word: the added titles show in the views.
std::string LeftOutText(const ImportReport& report) {
    std::string text = Counted(report.added, "Titel wurde", "Titel wurden") + " aufgenommen.";
    if (report.notPlayable > 0) {
        // Appended piece by piece: "\n" + a temporary makes GCC 12 warn (-Wrestrict) falsely.
        text += '\n';
        text += Counted(report.notPlayable, "Datei wurde", "Dateien wurden") + kNotPlayable;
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
        text += Counted(report.lineBreakPaths.size(), "Datei wurde", "Dateien wurden") + kLineBreak;
    }
    return text;
}

}  // namespace

ImportReport ImportIntoLoadedList(Gui& gui, ProgramRequests& program, TitleList& list,
                                  const std::vector<std::string>& paths,
                                  const MusicFileReader& read) {
    if (program.LoadedKnownList() == nullptr) {
        return {};
    }
    // The list is changed on this thread only. The walk alone may take long (a whole disk
    // dropped): the requester is there from its start.
    gui.BeginProgress(kCaption, "Die Musik wird gesucht...", 0);
    const auto work = std::make_shared<DropWork>();
    if (!WalkAside(gui, work, paths)) {
        gui.EndProgress();
        ImportReport stopped;
        stopped.cancelled = true;
        return stopped;
    }
    const FoundFiles& found = work->found;
    gui.ChangeProgress(Counted(found.files.size(), "Datei wird", "Dateien werden") +
                           " in die Titelliste aufgenommen...",
                       static_cast<int>(found.files.size()));
    TitleImport import(list, found);
    const bool complete = ReadAside(gui, work, import, read);
    ImportReport report = import.Finish(!complete);
    gui.EndProgress();
    if (report.added > 0) {
        program.SaveTitleList();
    }
    if (report.notPlayable > 0 || !report.unreadable.empty() || !report.unreadableFiles.empty() ||
        !report.lineBreakPaths.empty()) {
        gui.ShowMessage(kCaption, LeftOutText(report), MessageIcon::information);
    } else if (complete) {
        // Everything was taken: the word says how much, as the one about what was left out.
        gui.ShowMessage(kCaption, std::to_string(report.added) + " Titel aufgenommen.",
                        MessageIcon::information);
    }
    return report;
}

}  // namespace tonvaro
