// Next-title selection: the candidate draw, the position rotation and the hand-made choices.
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "playback/player.h"

namespace tonvaro {

RandomDraw ClockSeededDraw(std::function<std::int64_t()> tickCount) {
    struct Generator {
        std::function<std::int64_t()> tickCount;
        std::optional<std::mt19937> engine;
    };
    // Shared, so that copies of the draw continue one sequence instead of repeating it.
    auto generator = std::make_shared<Generator>(Generator{std::move(tickCount), std::nullopt});
    return [generator](std::uint32_t n) -> std::uint32_t {
        if (!generator->engine) {
            const auto ticks = static_cast<std::uint64_t>(generator->tickCount());
            std::seed_seq seed{static_cast<std::uint32_t>(ticks),
                               static_cast<std::uint32_t>(ticks >> 32)};
            generator->engine.emplace(seed);
        }
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(*generator->engine);
    };
}

Player::Player(TitleList& list, const SoundTable& sound, PlayerServices services, RandomDraw draw)
    : list_(list), sound_(sound), services_(std::move(services)), draw_(std::move(draw)) {
    // A program without one of them: nothing is saved, no seek is held, the clock stands.
    if (!services_.saveTitleList) {
        services_.saveTitleList = [] {};
    }
    if (!services_.seekHeld) {
        services_.seekHeld = [] { return false; };
    }
    if (!services_.tickCount) {
        services_.tickCount = [] { return std::int64_t{1}; };
    }
}

void Player::Subscribe(PlayerObserver& observer) {
    observers_.push_back(&observer);
}

void Player::Emit(PlayerEvent event) {
    for (PlayerObserver* observer : observers_) {
        observer->OnPlayerEvent(event);
    }
}

void Player::DrawCandidate() {
    candidates_.clear();
    const Title* current = list_.currentTitle();
    const std::int32_t maxPos = list_.Options.MaxPos;
    for (const auto& artist : list_.Artists()) {
        for (Title& title : ArtistRun(*artist)) {
            // The current title is excluded by identity: a namesake elsewhere stays drawable.
            if (title.Format == kFormatAvailable && title.Position <= maxPos && &title != current) {
                candidates_.push_back({artist.get(), &title});
            }
        }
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
    DrawCandidate();
    Emit(PlayerEvent::nextTitleChanged);
}

void Player::RotatePositions() {
    Title& played = *list_.currentTitle();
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
    Emit(PlayerEvent::positionsChanged);
    services_.saveTitleList();
}

int Player::AdvanceTitle() {
    if (list_.currentTitle() != nullptr) {
        Emit(PlayerEvent::titleEnded);
        RotatePositions();
    }
    // A next title drawn or chosen earlier is taken as it is, even if MaxPos has been lowered
    // since: the user has seen it announced.
    if (list_.nextTitle() == nullptr) {
        DrawCandidate();  // the old current title is still excluded here
    }
    if (list_.nextTitle() == nullptr) {
        // currentTitle stays, so the next advance rotates it again and titles drift back into
        // the draw by themselves.
        Emit(PlayerEvent::nothingToPlay);
        Emit(PlayerEvent::nextTitleChanged);
        return active_ = 0;
    }
    list_.SetCurrent(*list_.nextArtist(), *list_.nextTitle());
    DrawCandidate();
    const int started = StartTitle();
    Emit(PlayerEvent::titleStarted);
    Emit(PlayerEvent::nextTitleChanged);
    return started;
}

bool Player::ChooseNextTitle(Artist& artist, Title& title) {
    // Neither Position nor the current title count: the user may pick anything that can play.
    if (title.Format != kFormatAvailable) {
        return false;
    }
    list_.SetNext(artist, title);
    Emit(PlayerEvent::nextTitleChanged);
    return true;
}

void Player::ResetTitlePosition(Title& title) {
    title.Position = 0;
    Emit(PlayerEvent::positionsChanged);
}

// The next-title line is brought up to date by AfterRemoval, which every removal runs.
void Player::ForgetRemovedTitle(const Title& title) {
    if (list_.nextTitle() == &title) {
        list_.ClearNext();
    }
    if (list_.currentTitle() == &title) {
        list_.ClearCurrent();
    }
}

void Player::ForgetRemovedArtist(const Artist& artist) {
    if (list_.nextArtist() == &artist) {
        list_.ClearNext();
    }
    if (list_.currentArtist() == &artist) {
        list_.ClearCurrent();
    }
}

void Player::AfterRemoval() {
    if (list_.nextTitle() == nullptr) {
        DrawNextTitle();
    }
    // Also when nothing has been started since the list was loaded: a removal then starts the
    // next title.
    if (list_.currentTitle() == nullptr) {
        StopTitle();
        AdvanceTitle();
    }
}

}  // namespace tonvaro
