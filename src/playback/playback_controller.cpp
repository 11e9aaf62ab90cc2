// The playback controller: the current title on channel 0, followed once per pass of the main
// loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "playback/player.h"

namespace tonvaro {
namespace {

constexpr int kChannel = 0;

// Exact integer arithmetic on 64 bits, narrowed as 32-bit arithmetic would wrap; in the range of
// real values this is the plain 32-bit result.
constexpr int Narrow(std::int64_t value) {
    return static_cast<int>(static_cast<std::int32_t>(value));
}

// Where the title's playable part ends in its stream, as FSOUND_Stream_SetEndTime takes it: 0,
// the stream's own end, without an EndOffset (a length rounded to the millisecond would cut the
// last samples), else lengthMs - EndOffset.
int EndTimeOf(const Title& title, int lengthMs) {
    if (title.EndOffset <= 0) {
        return 0;
    }
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{lengthMs} - title.EndOffset, 1,
                                                     std::numeric_limits<int>::max()));
}

// The EndOffset covers everything after the StartOffset.
bool NothingToPlay(const Title& title, int lengthMs) {
    return std::int64_t{lengthMs} - std::max<std::int64_t>(title.EndOffset, 0) <=
           std::max<std::int64_t>(title.StartOffset, 0);
}

}  // namespace

std::string TimeText(int seconds) {
    if (seconds < 0) {
        return "00:00";
    }
    // An hour and more goes on in minutes: 62 minutes and 5 seconds read "62:05".
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

int Player::PlayableSecondsOf(const Title& title) const {
    return Narrow((std::int64_t{lengthMs_} - title.StartOffset - title.EndOffset) / 1000);
}

int Player::PlayedSeconds() const {
    const Title* title = list_.CurrentTitle();
    const std::int64_t startOffset = title != nullptr ? title->StartOffset : 0;
    return Narrow((sound_.FSOUND_Stream_GetTime(stream_) - startOffset) / 1000);
}

int Player::ShownSeconds() const {
    // The sought second, which the sound stops short of at the end.
    return seekHeld_ ? progressSeconds_ : PlayedSeconds();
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
    if (!titleStarted_) {
        return PlayState::idle;
    }
    return heldPaused_ ? PlayState::paused : PlayState::playing;
}

int Player::PlayableMs() const {
    const Title* title = list_.CurrentTitle();
    if (stream_ == nullptr || title == nullptr) {
        return 0;
    }
    return std::max(0, Narrow(std::int64_t{lengthMs_} - title->StartOffset - title->EndOffset));
}

int Player::PositionMs() const {
    const Title* title = list_.CurrentTitle();
    if (stream_ == nullptr || title == nullptr) {
        return 0;
    }
    const std::int64_t played =
        std::int64_t{sound_.FSOUND_Stream_GetTime(stream_)} - title->StartOffset;
    return static_cast<int>(std::clamp<std::int64_t>(played, 0, PlayableMs()));
}

int Player::VolumePercent() const {
    if (list_.Options.VolumeMode == VolumeMode::oneForAll) {
        return list_.Options.GlobalVolume;
    }
    const Title* title = list_.CurrentTitle();
    return title != nullptr ? title->Lautstaerke : 0;
}

double Player::HeardVolume() const {
    // Levels -1 .. 255 are what is heard of 256 steps.
    return std::clamp((volumeLevel_ + 1) / 256.0, 0.0, 1.0);
}

FSOUND_STREAM* Player::OpenPositioned(const Title& title, bool startsNow, int& lengthMs,
                                      double& gain) {
    FSOUND_STREAM* stream = sound_.FSOUND_Stream_Open(title.Path.c_str(), FSOUND_2D, 0, 0);
    if (stream == nullptr) {
        return nullptr;
    }
    lengthMs = sound_.FSOUND_Stream_GetLengthMs(stream);
    if (NothingToPlay(title, lengthMs)) {
        sound_.FSOUND_Stream_Close(stream);
        return nullptr;
    }
    sound_.FSOUND_Stream_SetTime(stream, title.StartOffset);
    if (const int end = EndTimeOf(title, lengthMs); end != 0) {
        sound_.FSOUND_Stream_SetEndTime(stream, end);
    }
    gain = 0;
    // Before it plays or is queued, so that the gain holds from its first sample.
    if (const std::optional<double> wanted =
            services_.titleGain ? services_.titleGain(title, startsNow) : std::nullopt;
        wanted.has_value() &&
        sound_.FSOUND_Stream_SetGain(stream, static_cast<float>(*wanted)) != 0) {
        gain = *wanted;
    }
    return stream;
}

void Player::RefreshQueuedGain() {
    FollowSound();
    if (queued_.stream == nullptr || !services_.titleGain ||
        sound_.FSOUND_Stream_GetTime(queued_.stream) != queued_.startPosition) {
        return;
    }
    const double gain = services_.titleGain(*queued_.title, false).value_or(0);
    if (gain != queued_.gain &&
        sound_.FSOUND_Stream_SetGain(queued_.stream, static_cast<float>(gain)) != 0) {
        queued_.gain = gain;
    }
}

bool Player::PlayCurrent() {
    const Title& title = *list_.CurrentTitle();
    ++titleNumber_;
    int lengthMs = 0;
    // A title that goes on where the program stopped is opened anew, at that place.
    const int resumeMs = resume_.title == &title ? resume_.positionMs : -1;
    DropResume();
    if (resumeMs >= 0 && queued_.title == &title) {
        DropQueued();
    }
    FSOUND_STREAM* stream = resumeMs >= 0 ? nullptr : TakeQueued(title, lengthMs);
    if (stream == nullptr) {
        double gain = 0;
        stream = OpenPositioned(title, true, lengthMs, gain);
    }
    if (stream == nullptr) {
        return false;
    }
    if (resumeMs >= 0) {
        const int end = EndTimeOf(title, lengthMs);
        const std::int64_t at = std::int64_t{title.StartOffset} + resumeMs;
        if (at < (end != 0 ? end : lengthMs)) {
            sound_.FSOUND_Stream_SetTime(stream, static_cast<int>(at));
        }
    }
    // Channel 0 keeps its paused state and its level across Play: set both first, so that a
    // title that starts paused never sounds, and one that plays has its own level from its first
    // sample.
    const bool startsPaused = !playRequested_;
    sound_.FSOUND_SetPaused(kChannel, startsPaused ? 1 : 0);
    SendLevel();
    sound_.FSOUND_Stream_Play(kChannel, stream);
    if (sound_.FSOUND_GetChannelStream(kChannel) != stream) {
        // Ended at once: its real end lies before its StartOffset.
        sound_.FSOUND_Stream_Close(stream);
        return false;
    }
    stream_ = stream;
    lengthMs_ = lengthMs;
    playableSeconds_ = PlayableSecondsOf(title);
    heldPaused_ = startsPaused;
    return true;
}

void Player::TellStarted() {
    Emit(PlayerEvent::lengthChanged);
    ShowTime(PlayedSeconds());
    ShowProgress(elapsedSeconds_);
    if (list_.Options.VolumeMode != VolumeMode::oneForAll) {
        Emit(PlayerEvent::volumeChanged);
    }
}

bool Player::StartTitle() {
    if (list_.CurrentTitle() == nullptr || !PlayCurrent()) {
        titleStarted_ = false;
        return false;
    }
    titleStarted_ = true;
    QueueNextTitle();
    TellStarted();
    return true;
}

void Player::QueueNextTitle() {
    Title* next = list_.NextTitle();
    if (stream_ == nullptr || next == nullptr) {
        DropQueued();
        return;
    }
    const int level = LevelFor(next);
    if (queued_.stream != nullptr && queued_.title == next && queued_.path == next->Path &&
        queued_.startOffset == next->StartOffset && queued_.endOffset == next->EndOffset) {
        // Queued as it stands; only a level of its own is fixed when queueing. Should the stream
        // have taken the channel meanwhile, this fails and the change is followed as it is.
        if (queued_.level != level &&
            sound_.FSOUND_Stream_Queue(kChannel, queued_.stream, level) != 0) {
            queued_.level = level;
        }
        return;
    }
    DropQueued();
    int lengthMs = 0;
    double gain = 0;
    FSOUND_STREAM* stream = OpenPositioned(*next, false, lengthMs, gain);
    if (stream == nullptr) {
        // Nothing follows: at the end the channel stops and the tick moves on, trying it again.
        return;
    }
    const int startPosition = sound_.FSOUND_Stream_GetTime(stream);
    // Where the current title has ended already, the library starts this one at once, and the
    // player follows that as a change.
    if (sound_.FSOUND_Stream_Queue(kChannel, stream, level) == 0) {
        sound_.FSOUND_Stream_Close(stream);
        return;
    }
    queued_ = {
        stream, list_.NextArtist(), next,          next->Path, next->StartOffset, next->EndOffset,
        level,  lengthMs,           startPosition, gain};
}

void Player::DropQueued() {
    if (queued_.stream != nullptr) {
        sound_.FSOUND_Stream_Close(queued_.stream);
    }
    queued_ = {};
}

FSOUND_STREAM* Player::TakeQueued(const Title& title, int& lengthMs) {
    if (queued_.stream != nullptr && queued_.title == &title && queued_.path == title.Path &&
        queued_.startOffset == title.StartOffset && queued_.endOffset == title.EndOffset) {
        FSOUND_STREAM* stream = queued_.stream;
        lengthMs = queued_.lengthMs;
        queued_ = {};
        return stream;
    }
    return nullptr;
}

bool Player::FollowSound() {
    if (queued_.stream == nullptr) {
        return false;
    }
    // On the channel, or moved from where it was queued: it has played, and may have ended too
    // when it was shorter than the time since the last look.
    if (sound_.FSOUND_GetChannelStream(kChannel) != queued_.stream &&
        sound_.FSOUND_Stream_GetTime(queued_.stream) == queued_.startPosition) {
        return false;
    }
    if (stream_ != nullptr) {
        sound_.FSOUND_Stream_Close(stream_);  // off the channel already, at its end
        stream_ = nullptr;
    }
    MoveOn(NextStream::adoptQueued);
    return true;
}

void Player::AdoptQueued() {
    ++titleNumber_;
    stream_ = queued_.stream;
    lengthMs_ = queued_.lengthMs;
    queued_ = {};
    playableSeconds_ = PlayableSecondsOf(*list_.CurrentTitle());
    // Queued with it already; again, in case the settings changed without a new queueing.
    SendLevel();
}

void Player::StopCurrent() {
    if (sound_.FSOUND_IsPlaying(kChannel) != 0) {
        sound_.FSOUND_StopSound(kChannel);
    }
    if (stream_ != nullptr) {
        sound_.FSOUND_Stream_Close(stream_);
    }
    stream_ = nullptr;
}

void Player::StopTitle() {
    StopCurrent();
    DropQueued();
}

void Player::PlaybackTick() {
    FollowSound();
    if (titleStarted_ && !heldPaused_) {
        ShowTime(ShownSeconds());
        if (!seekHeld_) {
            // The bar is the user's from the first move of a gesture on it until it is let go of.
            if (!seekBegun_) {
                ShowProgress(elapsedSeconds_);
            }
            // The title has ended (its end, or a cut file's real end) and nothing followed it:
            // there was no next title that could be opened ahead.
            if (sound_.FSOUND_IsPlaying(kChannel) == 0) {
                StopTitle();
                AdvanceTitle();
            }
        }
    }
}

bool Player::MoveWithinTitle(std::int64_t milliseconds) {
    const Title* title = list_.CurrentTitle();
    if (stream_ == nullptr || title == nullptr) {
        return false;
    }
    milliseconds = std::clamp<std::int64_t>(milliseconds, 0, PlayableMs());
    // A millisecond before the end at most: the end itself would end the title at once, in the
    // middle of a drag that may still go back; this way the title ends once the sound goes on.
    const int end = EndTimeOf(*title, lengthMs_);
    const std::int64_t last = std::int64_t{end != 0 ? end : lengthMs_} - 1;
    const std::int64_t target =
        std::max<std::int64_t>(std::min(milliseconds + title->StartOffset, last), 0);
    sound_.FSOUND_Stream_SetTime(stream_, Narrow(target));
    ++seekCount_;
    ShowProgress(Narrow(milliseconds / 1000));
    // A paused title shows where it was moved to; a playing one shows it at the next tick.
    if (heldPaused_) {
        ShowTime(ShownSeconds());
    }
    return true;
}

void Player::SeekTo(int seconds) {
    FollowSound();
    // The position bar ends at the playable seconds; a seek beyond the end is a seek to the end.
    seconds = std::clamp(seconds, 0, std::max(0, playableSeconds_));
    if (!MoveWithinTitle(std::int64_t{seconds} * 1000)) {
        return;
    }
    // A click or a key moves the bar once; only a drag moves it again before it is let go of.
    // Holding the sound from the first move would silence every click for as long as the
    // button is down.
    if (!std::exchange(seekBegun_, true) || seekHeld_) {
        return;
    }
    seekHeld_ = true;
    sound_.FSOUND_SetPaused(kChannel, 1);
}

void Player::EndSeek() {
    seekBegun_ = false;
    if (std::exchange(seekHeld_, false)) {
        sound_.FSOUND_SetPaused(kChannel, heldPaused_ ? 1 : 0);
    }
}

void Player::SeekBy(std::int64_t milliseconds) {
    FollowSound();
    if (stream_ == nullptr || list_.CurrentTitle() == nullptr) {
        return;
    }
    // Both are within 32 bits: the differences cannot overflow, the sum could.
    const std::int64_t position = PositionMs();
    if (milliseconds >= std::int64_t{PlayableMs()} - position) {
        SkipTitle();
        return;
    }
    MoveWithinTitle(milliseconds <= -position ? 0 : position + milliseconds);
}

void Player::SeekTitleTo(std::uint64_t titleNumber, std::int64_t milliseconds) {
    FollowSound();
    if (titleNumber != titleNumber_ || milliseconds < 0 || milliseconds > PlayableMs()) {
        return;
    }
    MoveWithinTitle(milliseconds);
}

void Player::TogglePause() {
    FollowSound();
    if (!titleStarted_) {
        playRequested_ = true;
        Emit(PlayerEvent::playRequestChanged);
        AdvanceTitle();
        return;
    }
    heldPaused_ = !heldPaused_;
    sound_.FSOUND_SetPaused(kChannel, heldPaused_ ? 1 : 0);
    playRequested_ = !heldPaused_;
    Emit(PlayerEvent::pausedChanged);
}

void Player::SkipTitle() {
    FollowSound();
    DropResume();
    StopCurrent();
    AdvanceTitle();
}

void Player::SetTitleVolume(int value) {
    Title* title = list_.CurrentTitle();
    if (title == nullptr) {
        return;
    }
    const bool oneForAll = list_.Options.VolumeMode == VolumeMode::oneForAll;
    (oneForAll ? list_.Options.GlobalVolume : title->Lautstaerke) = value;
    SendLevel();
    // The next title's level may follow the same setting (one volume for all).
    QueueNextTitle();
    if (oneForAll) {
        Emit(PlayerEvent::globalVolumeChanged);
    }
}

void Player::SetHeardVolume(double heard) {
    if (list_.CurrentTitle() == nullptr) {
        return;
    }
    // The inverse of LevelFor: the percentage whose level comes nearest.
    heard = std::isnan(heard) ? 0.0 : std::clamp(heard, 0.0, 1.0);
    const ListOptions& options = list_.Options;
    double percent = heard * 100.0;
    if (options.VolumeMode == VolumeMode::relativeToStandard) {
        const double global = options.GlobalVolume;
        // A hand-edited standard volume of 256 or more leaves the title no say.
        percent = global < 256.0 ? (heard * 256.0 - global) * 100.0 / (256.0 - global) : 100.0;
    }
    SetTitleVolume(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
    Emit(PlayerEvent::volumeChanged);
}

int Player::LevelFor(const Title* title) const {
    const ListOptions& options = list_.Options;
    if (options.VolumeMode == VolumeMode::oneForAll) {
        return Narrow((std::int64_t{options.GlobalVolume} * 256) / 100 - 1);
    }
    if (title == nullptr) {
        return volumeLevel_;
    }
    const std::int64_t g = options.GlobalVolume;
    const std::int64_t l = title->Lautstaerke;
    return options.VolumeMode == VolumeMode::absolute ? Narrow((l * 256) / 100 - 1)
                                                      : Narrow(g + ((256 - g) * l) / 100 - 1);
}

void Player::SendLevel() {
    volumeLevel_ = LevelFor(list_.CurrentTitle());
    sound_.FSOUND_SetVolume(kChannel, volumeLevel_);
}

void Player::RefreshLevels() {
    SendLevel();
    if (list_.Options.VolumeMode != VolumeMode::oneForAll && list_.CurrentTitle() != nullptr) {
        Emit(PlayerEvent::volumeChanged);
    }
    // The next title's level may follow the same setting (one volume for all).
    QueueNextTitle();
}

void Player::RefreshTitleTiming() {
    const Title* title = list_.CurrentTitle();
    if (title == nullptr) {
        return;
    }
    playableSeconds_ = PlayableSecondsOf(*title);
    if (stream_ != nullptr) {
        // An end now behind the position ends the title at once; the queued title follows.
        sound_.FSOUND_Stream_SetEndTime(stream_, EndTimeOf(*title, lengthMs_));
    }
    Emit(PlayerEvent::lengthChanged);
    Emit(PlayerEvent::titleEdited);
    RefreshLevels();
    if (heldPaused_) {
        ShowTime(PlayedSeconds());
        ShowProgress(elapsedSeconds_);
        if (stream_ != nullptr && sound_.FSOUND_Stream_GetTime(stream_) < title->StartOffset) {
            sound_.FSOUND_Stream_SetTime(stream_, title->StartOffset);
        }
    }
    FollowSound();
}

void Player::RestartTitle() {
    const Title* title = list_.CurrentTitle();
    if (title == nullptr) {
        return;
    }
    StopCurrent();  // the next title stays queued
    // Another file of the playing title starts from its offset; one that is missing or does not
    // play is moved on from, as at its end.
    if (title->Format != Availability::present || !StartTitle()) {
        AdvanceTitle();
    }
}

void Player::AfterListLoad() {
    DropQueued();
    history_.Clear();  // its records are gone with the list
    playRequested_ = false;
    titleStarted_ = false;
    listLoaded_ = true;
    // Nothing is current: no time, no length and no progress of the previous list's title.
    lengthMs_ = 0;
    playableSeconds_ = 0;
    elapsedSeconds_ = 0;
    progressSeconds_ = 0;
    Emit(PlayerEvent::listLoaded);
}

void Player::CloseStreamAtEnd() {
    if (stream_ != nullptr) {
        sound_.FSOUND_Stream_Close(stream_);
    }
    stream_ = nullptr;
    DropQueued();
}

}  // namespace tonvaro
