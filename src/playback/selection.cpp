// Next-title selection: the candidate draw, the position rotation and the hand-made choices.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "playback/player.h"

namespace tonvaro {

namespace {

// The option "Interpreten trennen": leaves out the candidates of the artist, as long as one of
// another artist remains; otherwise the draw stays as it is, so a list of one artist still plays.
template <class Candidates>
void LeaveOutArtist(Candidates& candidates, const Artist* artist) {
    const auto others = std::ranges::count_if(
        candidates, [artist](const auto& candidate) { return candidate.artist != artist; });
    if (others > 0) {
        std::erase_if(candidates,
                      [artist](const auto& candidate) { return candidate.artist == artist; });
    }
}

// Leaves out the title, as long as another candidate remains.
template <class Candidates>
void LeaveOutTitle(Candidates& candidates, const Title* title) {
    if (candidates.size() > 1) {
        std::erase_if(candidates,
                      [title](const auto& candidate) { return candidate.title == title; });
    }
}

// Whether every artist's run stands right after the run of the artist before it in the chain,
// as a loaded list's runs do. A walk over every title can then go on from title to title; one
// that starts each run at its artist's record waits for that record, a cache miss per artist in
// a large list. Edits can leave a run elsewhere: a title added to an artist without titles goes
// to the chain's end. The loads of this check do not wait for each other.
bool RunsFollowEachOther(const TitleList& list) {
    const Title* expected = list.Titles().front();
    for (const auto& artist : list.Artists()) {
        if (artist->TitleCount() == 0) {
            continue;
        }
        if (artist->FirstTitle() != expected) {
            return false;
        }
        expected = TitleChain::Next(artist->LastTitle());
    }
    return true;
}

}  // namespace

void Player::DrawCandidate(const Title* leaveOut) {
    candidates_.clear();
    const Title* current = list_.CurrentTitle();
    const std::int32_t maxPos = list_.Options.MaxPos;
    // The candidates in the artists' order, each run in its own.
    const auto consider = [&](Artist* artist, Title& title) {
        // The current title is excluded by identity: a namesake elsewhere stays drawable.
        if (title.Format == Availability::present && title.Position <= maxPos &&
            &title != current && (failed_.empty() || !failed_.contains(&title))) {
            candidates_.push_back({artist, &title});
        }
    };
    if (RunsFollowEachOther(list_)) {
        Title* title = list_.Titles().front();
        for (const auto& artist : list_.Artists()) {
            for (std::int32_t left = artist->TitleCount(); left > 0; --left) {
                consider(artist.get(), *title);
                title = TitleChain::Next(title);
            }
        }
    } else {
        for (const auto& artist : list_.Artists()) {
            for (Title& title : ArtistRun(*artist)) {
                consider(artist.get(), title);
            }
        }
    }
    if (leaveOut != nullptr) {
        LeaveOutTitle(candidates_, leaveOut);
    }
    if (list_.Options.KeepArtistsApart && list_.CurrentArtist() != nullptr) {
        LeaveOutArtist(candidates_, list_.CurrentArtist());
    }
    if (candidates_.empty()) {
        list_.ClearNext();
        return;
    }
    const std::uint32_t k = draw_(static_cast<std::uint32_t>(candidates_.size()));
    assert(k < candidates_.size());
    list_.SetNext(*candidates_[k].artist, *candidates_[k].title);
}

void Player::DrawNextTitle() {
    FollowSound();
    DropResume();
    DrawCandidate();
    QueueNextTitle();
    Emit(PlayerEvent::nextTitleChanged);
}

void Player::RotatePositions() {
    Title& played = *list_.CurrentTitle();
    for (Title& title : list_.EveryTitle()) {
        title.Position = title.Position > 0 ? title.Position - 1 : 0;
    }
    const std::int32_t lastPos = list_.Options.lastPos;
    const std::int64_t p =
        lastPos > 0 ? lastPos : static_cast<std::int64_t>(list_.Titles().size()) - 1;
    // 64 bits, so that a hand-edited Priorität cannot overflow the product; C++ division
    // truncates toward zero, and the conversion back wraps like 32-bit arithmetic would.
    const std::int64_t returned = p - (p * played.Prioritaet) / 100;
    played.Position = static_cast<std::int32_t>(returned);
}

void Player::SkipMissingFiles() {
    std::vector<const Title*> titles;
    std::vector<std::string_view> paths;
    for (const Title& title : list_.EveryTitle()) {
        if (title.Format == Availability::present && !failed_.contains(&title)) {
            titles.push_back(&title);
            paths.push_back(title.Path);
        }
    }
    const std::vector<bool> present = services_.filesPresent(paths);
    for (std::size_t i = 0; i < titles.size() && i < present.size(); ++i) {
        if (!present[i]) {
            failed_.insert(titles[i]);
        }
    }
    if (list_.NextTitle() != nullptr && failed_.contains(list_.NextTitle())) {
        list_.ClearNext();
    }
}

bool Player::AdvanceTitle() {
    return MoveOn(NextStream::play);
}

bool Player::MoveOn(NextStream stream) {
    const bool adoptQueued = stream == NextStream::adoptQueued;
    // Titles that failed in a row before the drive is looked at: one missing file is common,
    // three in a row hint at many.
    constexpr std::size_t kFailuresBeforeLooking = 3;
    failed_.clear();
    const Title* const played = list_.CurrentTitle();
    if (played != nullptr) {
        Emit(PlayerEvent::titleEnded);
    }
    // Nothing is heard of a title that fails: after one, the title that played last is left out
    // of the draw while another candidate remains, so that it does not play twice in a row.
    const Title* leaveOut = nullptr;
    if (adoptQueued) {
        list_.SetNext(*queued_.artist, *queued_.title);
    }
    bool rotated = false;
    bool started = false;
    // A title that cannot be played is moved on from as from a played one (it keeps its
    // rotation); no title is tried twice, so this ends after each candidate at most once.
    for (;;) {
        if (list_.CurrentTitle() != nullptr) {
            RotatePositions();
            rotated = true;
        }
        // A next title drawn or chosen earlier is taken as it is, even if MaxPos has been
        // lowered since: the user has seen it announced.
        if (list_.NextTitle() == nullptr) {
            DrawCandidate(leaveOut);  // the old current title is still excluded here
        }
        if (list_.NextTitle() == nullptr) {
            break;
        }
        list_.SetCurrent(*list_.NextArtist(), *list_.NextTitle());
        DrawCandidate();
        if (adoptQueued) {
            AdoptQueued();
            started = true;
            break;
        }
        if (PlayCurrent()) {
            started = true;
            break;
        }
        failed_.insert(list_.CurrentTitle());
        if (failed_.size() == kFailuresBeforeLooking) {
            SkipMissingFiles();
        }
        leaveOut = played;
        if (played != nullptr && list_.NextTitle() == played) {
            DrawCandidate(leaveOut);
        }
    }
    const bool anyFailed = !failed_.empty();
    failed_.clear();
    titleStarted_ = started;
    if (started) {
        // The sound first: the next title is queued before the save, which a short title could
        // otherwise outlast.
        QueueNextTitle();
    }
    if (rotated) {
        Emit(PlayerEvent::positionsChanged);
        services_.saveTitleList();
    }
    if (started) {
        history_.Played(*list_.CurrentArtist(), *list_.CurrentTitle());
        TellStarted();
        Emit(PlayerEvent::titleStarted);
    } else if (anyFailed) {
        // Nothing is current, so that another try takes any title without rotating one again
        // (each has been once); nothing of the last title stays in the window, and the play
        // button invites that try.
        list_.ClearCurrent();
        lengthMs_ = 0;
        playableSeconds_ = 0;
        Emit(PlayerEvent::lengthChanged);
        ShowTime(0);
        ShowProgress(0);
        playRequested_ = false;
        Emit(PlayerEvent::noTitlePlayable);
        Emit(PlayerEvent::playRequestChanged);
    } else {
        // The current title stays, so the next advance rotates it again and titles drift back into
        // the draw by themselves.
        Emit(PlayerEvent::nothingToPlay);
    }
    Emit(PlayerEvent::nextTitleChanged);
    return titleStarted_;
}

bool Player::ChooseNextTitle(Artist& artist, Title& title) {
    // Neither Position nor the current title count: the user may pick anything that can play.
    FollowSound();
    if (title.Format != Availability::present) {
        return false;
    }
    DropResume();
    list_.SetNext(artist, title);
    QueueNextTitle();
    Emit(PlayerEvent::nextTitleChanged);
    return true;
}

void Player::ResetTitlePosition(Title& title) {
    title.Position = 0;
    Emit(PlayerEvent::positionsChanged);
}

// The next-title line is brought up to date by AfterRemoval, which every removal runs.
void Player::ForgetRemovedTitle(const Title& title) {
    // A change the library has made first: the next title may be the one playing by now.
    FollowSound();
    history_.Forget(title);
    if (resume_.title == &title) {
        DropResume();
    }
    if (queued_.title == &title) {
        DropQueued();
    }
    if (list_.NextTitle() == &title) {
        list_.ClearNext();
    }
    if (list_.CurrentTitle() == &title) {
        list_.ClearCurrent();
    }
}

void Player::ForgetRemovedArtist(const Artist& artist) {
    FollowSound();
    history_.Forget(artist);
    if (resume_.artist == &artist) {
        DropResume();
    }
    if (queued_.artist == &artist) {
        DropQueued();
    }
    if (list_.NextArtist() == &artist) {
        list_.ClearNext();
    }
    if (list_.CurrentArtist() == &artist) {
        list_.ClearCurrent();
    }
}

void Player::AfterRemoval() {
    if (list_.NextTitle() == nullptr) {
        DrawNextTitle();
    }
    // Also when nothing has been started since the list was loaded: a removal then starts the
    // next title.
    if (list_.CurrentTitle() == nullptr) {
        StopCurrent();
        AdvanceTitle();
    }
}

void Player::RefreshNextTitle() {
    FollowSound();
    QueueNextTitle();
    Emit(PlayerEvent::nextTitleChanged);
}

}  // namespace tonvaro
