// The playback controller: the current title on channel 0, followed once per pass of the main
// loop.
#include <algorithm>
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

int Player::PlayableSeconds(const Title& title) const {
    return Narrow((std::int64_t{state_.lengthMs} - title.StartOffset - title.EndOffset) / 1000);
}

int Player::ElapsedSeconds() const {
    const Title* title = list_.currentTitle();
    const std::int64_t startOffset = title != nullptr ? title->StartOffset : 0;
    return Narrow((sound_.FSOUND_Stream_GetTime(state_.stream) - startOffset) / 1000);
}

int Player::StartTitle() {
    Title* title = list_.currentTitle();
    if (title == nullptr) {
        return 0;
    }
    FSOUND_STREAM* stream = sound_.FSOUND_Stream_Open(title->Path.c_str(), FSOUND_2D, 0, 0);
    if (stream == nullptr) {
        return 0;
    }
    state_.stream = stream;
    sound_.FSOUND_Stream_SetTime(stream, title->StartOffset);
    // Channel 0 keeps its paused state across Play: set it first, so that a title that starts
    // paused never sounds, not even for the length of one mixing buffer.
    const bool startsPaused = !state_.buttonShowsPause;
    sound_.FSOUND_SetPaused(kChannel, startsPaused ? 1 : 0);
    sound_.FSOUND_Stream_Play(kChannel, stream);
    state_.lengthMs = sound_.FSOUND_Stream_GetLengthMs(stream);
    state_.playableSeconds = PlayableSeconds(*title);
    if (!startsPaused) {
        state_.paused = 0;
    } else {
        sound_.FSOUND_SetPaused(kChannel, 1);
        state_.paused = 1;
        host_.ShowTime(0, state_.playableSeconds);
    }
    ApplyVolume(-1);
    host_.SetPositionBarMaximum(state_.playableSeconds);
    return 1;
}

void Player::StopTitle() {
    if (sound_.FSOUND_IsPlaying(kChannel) != 0) {
        sound_.FSOUND_StopSound(kChannel);
    }
    if (state_.stream != nullptr) {
        sound_.FSOUND_Stream_Close(state_.stream);
    }
    state_.stream = nullptr;
}

void Player::PlaybackTick() {
    if (state_.active == 1 && state_.paused == 0) {
        const int elapsed = ElapsedSeconds();
        host_.ShowTime(elapsed, state_.playableSeconds);
        if (state_.seekMarker == 0) {
            host_.SetPositionBarValue(elapsed);
            // A stream that stops by itself before its reported length (a cut file) ends the
            // title too; otherwise the player would wait for a position that never comes.
            if (ElapsedSeconds() >= state_.playableSeconds ||
                sound_.FSOUND_IsPlaying(kChannel) == 0) {
                StopTitle();
                state_.active = AdvanceTitle();
            }
        }
    }
    if (state_.seekMarker != 0) {
        if (!host_.IsLeftButtonDown()) {
            state_.seekMarker = 0;
            sound_.FSOUND_SetPaused(kChannel, state_.paused);
        }
        if (state_.paused == 1) {
            host_.ShowTime(ElapsedSeconds(), state_.playableSeconds);
        }
    }
}

void Player::SeekTo(int seconds) {
    if (state_.stream == nullptr) {
        return;
    }
    const Title* title = list_.currentTitle();
    const std::int64_t startOffset = title != nullptr ? title->StartOffset : 0;
    sound_.FSOUND_Stream_SetTime(state_.stream, Narrow(std::int64_t{seconds} * 1000 + startOffset));
    // The bar sends events throughout a drag; only the first one pauses.
    if (state_.seekMarker == 0) {
        sound_.FSOUND_SetPaused(kChannel, 1);
        // 0 means "not seeking", so a clock that reads 0 (a test's, right at its start) must
        // not make the drag invisible and leave the channel paused for good.
        state_.seekMarker = std::max<std::int64_t>(host_.TickCount(), 1);
    }
}

void Player::TogglePause() {
    if (state_.active == 0) {
        state_.buttonShowsPause = true;
        host_.ShowPlayButton(true, false);
        state_.active = AdvanceTitle();
        return;
    }
    state_.paused = 1 - state_.paused;
    sound_.FSOUND_SetPaused(kChannel, state_.paused);
    state_.buttonShowsPause = state_.paused == 0;
    host_.ShowPlayButton(state_.buttonShowsPause, true);
}

void Player::SkipTitle() {
    if (state_.stream != nullptr) {
        sound_.FSOUND_StopSound(kChannel);
        sound_.FSOUND_Stream_Close(state_.stream);
        state_.stream = nullptr;
    }
    state_.active = AdvanceTitle();
}

void Player::SetTitleVolume(int value) {
    if (list_.currentTitle() == nullptr) {
        return;
    }
    ApplyVolume(value);
    if (list_.Options.VolumeMode == 2) {
        host_.ShowGlobalVolume(list_.Options.GlobalVolume);
    }
}

void Player::ApplyVolume(int value) {
    ListOptions& options = list_.Options;
    Title* title = list_.currentTitle();
    const std::int64_t g = options.GlobalVolume;
    if (options.VolumeMode == 2) {
        if (value != -1) {
            options.GlobalVolume = value;
        }
        state_.volumeLevel = Narrow((std::int64_t{options.GlobalVolume} * 256) / 100 - 1);
    } else if (title != nullptr) {
        if (value != -1) {
            title->Lautstaerke = value;
        }
        const std::int64_t l = title->Lautstaerke;
        // Any mode but 1 and 2 is the relative one, as a loaded list file treats it.
        state_.volumeLevel = options.VolumeMode == 1 ? Narrow((l * 256) / 100 - 1)
                                                     : Narrow(g + ((256 - g) * l) / 100 - 1);
        if (value == -1) {
            host_.SetVolumeSpin(title->Lautstaerke);
        }
    }
    sound_.FSOUND_SetVolume(kChannel, state_.volumeLevel);
}

void Player::RefreshTitleTiming() {
    const Title* title = list_.currentTitle();
    if (title == nullptr) {
        return;
    }
    state_.playableSeconds = PlayableSeconds(*title);
    host_.SetPositionBarMaximum(state_.playableSeconds);
    host_.ShowEditedTitleName(*title);
    ApplyVolume(-1);
    if (state_.paused == 1) {
        const int elapsed = ElapsedSeconds();
        host_.ShowTime(elapsed, state_.playableSeconds);
        host_.SetPositionBarValue(elapsed);
        if (state_.stream != nullptr &&
            sound_.FSOUND_Stream_GetTime(state_.stream) < title->StartOffset) {
            sound_.FSOUND_Stream_SetTime(state_.stream, title->StartOffset);
        }
    }
}

void Player::ListLoaded() {
    state_.buttonShowsPause = false;
    host_.ShowPlayButton(false, false);
    state_.active = 0;
}

void Player::CloseStreamAtEnd() {
    if (state_.stream != nullptr) {
        sound_.FSOUND_Stream_Close(state_.stream);
    }
    state_.stream = nullptr;
}

}  // namespace tonvaro
