// The playback controller: the current title on channel 0, followed once per pass of the main
// loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "playback/player.h"

namespace tonvaro {
namespace {

constexpr int kChannel = 0;

// Exact integer arithmetic on 64 bits, narrowed as 32-bit arithmetic would wrap; in the range of
// real values this is the plain 32-bit result.
constexpr int Narrow(std::int64_t value) {
    return static_cast<int>(static_cast<std::int32_t>(value));
}

}  // namespace

std::string TimeText(int seconds) {
    if (seconds < 0) {
        return "00:00";
    }
    // Hours are not shown: 65 minutes read "05:00".
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

int Player::PlayableSecondsOf(const Title& title) const {
    return Narrow((std::int64_t{lengthMs_} - title.StartOffset - title.EndOffset) / 1000);
}

int Player::PlayedSeconds() const {
    const Title* title = list_.currentTitle();
    const std::int64_t startOffset = title != nullptr ? title->StartOffset : 0;
    return Narrow((sound_.FSOUND_Stream_GetTime(stream_) - startOffset) / 1000);
}

void Player::ShowTime(int elapsedSeconds) {
    elapsedSeconds_ = elapsedSeconds;
    Emit(PlayerEvent::timeChanged);
}

void Player::ShowProgress(int seconds) {
    progressSeconds_ = seconds;
    Emit(PlayerEvent::progressChanged);
}

PlayState Player::State() const {
    if (active_ == 0) {
        return PlayState::idle;
    }
    return paused_ != 0 ? PlayState::paused : PlayState::playing;
}

int Player::PlayableMs() const {
    const Title* title = list_.currentTitle();
    if (stream_ == nullptr || title == nullptr) {
        return 0;
    }
    return std::max(0, Narrow(std::int64_t{lengthMs_} - title->StartOffset - title->EndOffset));
}

int Player::PositionMs() const {
    const Title* title = list_.currentTitle();
    if (stream_ == nullptr || title == nullptr) {
        return 0;
    }
    const std::int64_t played =
        std::int64_t{sound_.FSOUND_Stream_GetTime(stream_)} - title->StartOffset;
    return static_cast<int>(std::clamp<std::int64_t>(played, 0, PlayableMs()));
}

int Player::VolumePercent() const {
    if (list_.Options.VolumeMode == 2) {
        return list_.Options.GlobalVolume;
    }
    const Title* title = list_.currentTitle();
    return title != nullptr ? title->Lautstaerke : 0;
}

double Player::HeardVolume() const {
    // Levels -1 .. 255 are what is heard of 256 steps.
    return std::clamp((volumeLevel_ + 1) / 256.0, 0.0, 1.0);
}

int Player::StartTitle() {
    Title* title = list_.currentTitle();
    if (title == nullptr) {
        return active_ = 0;
    }
    ++titleNumber_;
    FSOUND_STREAM* stream = sound_.FSOUND_Stream_Open(title->Path.c_str(), FSOUND_2D, 0, 0);
    if (stream == nullptr) {
        return active_ = 0;
    }
    stream_ = stream;
    sound_.FSOUND_Stream_SetTime(stream, title->StartOffset);
    // Channel 0 keeps its paused state across Play: set it first, so that a title that starts
    // paused never sounds, not even for the length of one mixing buffer.
    const bool startsPaused = !playRequested_;
    sound_.FSOUND_SetPaused(kChannel, startsPaused ? 1 : 0);
    sound_.FSOUND_Stream_Play(kChannel, stream);
    lengthMs_ = sound_.FSOUND_Stream_GetLengthMs(stream);
    playableSeconds_ = PlayableSecondsOf(*title);
    if (!startsPaused) {
        paused_ = 0;
    } else {
        sound_.FSOUND_SetPaused(kChannel, 1);
        paused_ = 1;
        ShowTime(0);
    }
    ApplyVolume(-1);
    Emit(PlayerEvent::lengthChanged);
    return active_ = 1;
}

void Player::StopTitle() {
    if (sound_.FSOUND_IsPlaying(kChannel) != 0) {
        sound_.FSOUND_StopSound(kChannel);
    }
    if (stream_ != nullptr) {
        sound_.FSOUND_Stream_Close(stream_);
    }
    stream_ = nullptr;
}

void Player::PlaybackTick() {
    if (active_ == 1 && paused_ == 0) {
        ShowTime(PlayedSeconds());
        if (seekMarker_ == 0) {
            ShowProgress(elapsedSeconds_);
            // A stream that stops by itself before its reported length (a cut file) ends the
            // title too; otherwise the player would wait for a position that never comes.
            if (PlayedSeconds() >= playableSeconds_ || sound_.FSOUND_IsPlaying(kChannel) == 0) {
                StopTitle();
                AdvanceTitle();
            }
        }
    }
    if (seekMarker_ != 0) {
        if (!services_.seekHeld()) {
            seekMarker_ = 0;
            sound_.FSOUND_SetPaused(kChannel, paused_);
        }
        if (paused_ == 1) {
            ShowTime(PlayedSeconds());
        }
    }
}

void Player::SeekTo(int seconds) {
    if (stream_ == nullptr) {
        return;
    }
    // The position bar ends at the playable seconds; a seek beyond the end ends the title as a
    // drag to the end does.
    seconds = std::clamp(seconds, 0, std::max(0, playableSeconds_));
    const Title* title = list_.currentTitle();
    const std::int64_t startOffset = title != nullptr ? title->StartOffset : 0;
    sound_.FSOUND_Stream_SetTime(stream_, Narrow(std::int64_t{seconds} * 1000 + startOffset));
    ShowProgress(seconds);
    // The bar sends events throughout a drag; only the first one pauses.
    if (seekMarker_ == 0) {
        sound_.FSOUND_SetPaused(kChannel, 1);
        // 0 means "not seeking", so a clock that reads 0 (a test's, right at its start) must
        // not make the drag invisible and leave the channel paused for good.
        seekMarker_ = std::max<std::int64_t>(services_.tickCount(), 1);
    }
}

void Player::TogglePause() {
    if (active_ == 0) {
        playRequested_ = true;
        Emit(PlayerEvent::playRequestChanged);
        AdvanceTitle();
        return;
    }
    paused_ = 1 - paused_;
    sound_.FSOUND_SetPaused(kChannel, paused_);
    playRequested_ = paused_ == 0;
    Emit(PlayerEvent::pausedChanged);
}

void Player::SkipTitle() {
    if (stream_ != nullptr) {
        sound_.FSOUND_StopSound(kChannel);
        sound_.FSOUND_Stream_Close(stream_);
        stream_ = nullptr;
    }
    AdvanceTitle();
}

void Player::SetTitleVolume(int value) {
    if (list_.currentTitle() == nullptr) {
        return;
    }
    ApplyVolume(value);
    if (list_.Options.VolumeMode == 2) {
        Emit(PlayerEvent::globalVolumeChanged);
    }
}

void Player::SetHeardVolume(double heard) {
    if (list_.currentTitle() == nullptr) {
        return;
    }
    // The inverse of ApplyVolume's level: the percentage whose level comes nearest.
    heard = std::isnan(heard) ? 0.0 : std::clamp(heard, 0.0, 1.0);
    const ListOptions& options = list_.Options;
    double percent = heard * 100.0;
    if (options.VolumeMode != 1 && options.VolumeMode != 2) {
        const double global = options.GlobalVolume;
        // A hand-edited standard volume of 256 or more leaves the title no say.
        percent = global < 256.0 ? (heard * 256.0 - global) * 100.0 / (256.0 - global) : 100.0;
    }
    SetTitleVolume(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
    Emit(PlayerEvent::volumeChanged);
}

void Player::ApplyVolume(int value) {
    ListOptions& options = list_.Options;
    Title* title = list_.currentTitle();
    const std::int64_t g = options.GlobalVolume;
    if (options.VolumeMode == 2) {
        if (value != -1) {
            options.GlobalVolume = value;
        }
        volumeLevel_ = Narrow((std::int64_t{options.GlobalVolume} * 256) / 100 - 1);
    } else if (title != nullptr) {
        if (value != -1) {
            title->Lautstaerke = value;
        }
        const std::int64_t l = title->Lautstaerke;
        // Any mode but 1 and 2 is the relative one, as a loaded list file treats it.
        volumeLevel_ = options.VolumeMode == 1 ? Narrow((l * 256) / 100 - 1)
                                               : Narrow(g + ((256 - g) * l) / 100 - 1);
        if (value == -1) {
            Emit(PlayerEvent::volumeChanged);
        }
    }
    sound_.FSOUND_SetVolume(kChannel, volumeLevel_);
}

void Player::SetVolumeMode(int mode) {
    list_.Options.VolumeMode = mode;
    ApplyVolume(-1);
    // In mode 2 the title's volume control shows the list's volume.
    if (mode == 2) {
        Emit(PlayerEvent::volumeChanged);
    }
}

void Player::SetGlobalVolume(int value) {
    list_.Options.GlobalVolume = value;
    ApplyVolume(-1);
    if (list_.Options.VolumeMode == 2) {
        Emit(PlayerEvent::volumeChanged);
    }
}

void Player::RefreshTitleTiming() {
    const Title* title = list_.currentTitle();
    if (title == nullptr) {
        return;
    }
    playableSeconds_ = PlayableSecondsOf(*title);
    Emit(PlayerEvent::lengthChanged);
    Emit(PlayerEvent::titleEdited);
    ApplyVolume(-1);
    if (paused_ == 1) {
        ShowTime(PlayedSeconds());
        ShowProgress(elapsedSeconds_);
        if (stream_ != nullptr && sound_.FSOUND_Stream_GetTime(stream_) < title->StartOffset) {
            sound_.FSOUND_Stream_SetTime(stream_, title->StartOffset);
        }
    }
}

void Player::RestartTitle() {
    const Title* title = list_.currentTitle();
    if (title == nullptr) {
        return;
    }
    StopTitle();
    // Another file of the playing title starts from its offset; a missing one moves on.
    if (title->Format == kFormatAvailable) {
        StartTitle();
    } else {
        AdvanceTitle();
    }
}

void Player::AfterListLoad() {
    playRequested_ = false;
    active_ = 0;
    listLoaded_ = true;
    Emit(PlayerEvent::listLoaded);
}

void Player::CloseStreamAtEnd() {
    if (stream_ != nullptr) {
        sound_.FSOUND_Stream_Close(stream_);
    }
    stream_ = nullptr;
}

}  // namespace tonvaro
