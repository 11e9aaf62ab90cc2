// Starting where the program stopped: the list loaded last, and the title that played with its
// position, remembered in the user's state folder (ResumePoint).
#include <filesystem>
#include <system_error>

#include "ui/application.h"

namespace tonvaro {
namespace {

std::string WorkingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

}  // namespace

int Application::RememberedListIndex() {
    resumePoint_.reset();
    ResumePoint point;
    if (resumeFile_.empty() || !ReadResumePoint(resumeFile_, point) ||
        point.folder != WorkingFolder()) {
        return -1;
    }
    const auto& lists = data_.KnownLists;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (lists[index].Path == point.list) {
            resumePoint_ = std::move(point);
            return static_cast<int>(index);
        }
    }
    return -1;
}

void Application::ResumeRememberedTitle(int knownIndex) {
    std::optional<ResumePoint> point = std::move(resumePoint_);
    resumePoint_.reset();
    const auto& lists = data_.KnownLists;
    if (!point || !point->hasTitle || knownIndex < 0 ||
        static_cast<std::size_t>(knownIndex) >= lists.size() ||
        lists[static_cast<std::size_t>(knownIndex)].Path != point->list) {
        return;
    }
    // A title removed or changed since is forgotten without a word.
    for (const auto& artist : list_.Artists()) {
        if (artist->Name != point->artist) {
            continue;
        }
        for (Title& title : ArtistRun(*artist)) {
            if (title.Titel == point->title && title.Path == point->path &&
                title.StartOffset == point->startOffset && title.EndOffset == point->endOffset) {
                player_.ResumeAt(*artist, title, point->positionMs);
                return;
            }
        }
    }
}

void Application::RememberWhereStopped() {
    const KnownList* known = LoadedKnownList();
    if (resumeFile_.empty() || known == nullptr) {
        return;
    }
    ResumePoint point;
    point.folder = WorkingFolder();
    point.list = known->Path;
    const Artist* artist = player_.CurrentArtist();
    const Title* title = player_.CurrentTitle();
    int positionMs = player_.PositionMs();
    if (player_.ResumeMs() >= 0) {
        // Not started since: the place stays as it was.
        artist = player_.NextArtist();
        title = player_.NextTitle();
        positionMs = player_.ResumeMs();
    } else if (!player_.TitleOpen()) {
        title = nullptr;
    }
    if (artist != nullptr && title != nullptr) {
        point.hasTitle = true;
        point.artist = artist->Name;
        point.title = title->Titel;
        point.path = title->Path;
        point.startOffset = title->StartOffset;
        point.endOffset = title->EndOffset;
        point.positionMs = positionMs;
    }
    // Where it cannot be written, the next start simply begins afresh.
    (void)WriteResumePoint(resumeFile_, point);
}

}  // namespace tonvaro
