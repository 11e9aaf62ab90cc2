// The player's making: its services' defaults, the clock-seeded draw, and the observers it tells.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "playback/player.h"

namespace tonvaro {

std::vector<bool> FilesPresentOnDisk(const std::vector<std::string_view>& paths) {
    // A probe of its own for each question, so that a drive that came back is seen.
    NonEmptyFileProbe probe;
    std::vector<bool> present;
    present.reserve(paths.size());
    for (const std::string_view path : paths) {
        present.push_back(probe.IsNonEmptyFile(path));
    }
    return present;
}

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
    // A program without one of them: nothing is saved.
    if (!services_.saveTitleList) {
        services_.saveTitleList = [] {};
    }
    if (!services_.filesPresent) {
        services_.filesPresent = FilesPresentOnDisk;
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

}  // namespace tonvaro
