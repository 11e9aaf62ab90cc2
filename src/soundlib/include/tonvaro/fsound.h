/*
 * libtonvaro-sound: the player's sound library.
 *
 * Plays one audio stream at a time on channel 0 through the system's default output; a second
 * stream can be queued to follow it without a gap. WAV, AIFF, FLAC, Ogg Vorbis, Opus and MPEG
 * audio (mono or stereo) are decoded by the library itself (libsndfile, libvorbisfile,
 * libopusfile, libmpg123), every other file by FFmpeg (whatever it can demux and decode), and
 * mixed in 32-bit float; output is stereo at the mixing rate (see FSOUND_Init) in the best sample
 * format the device takes: float32 (PulseAudio and PipeWire take it), else signed 32-bit, else
 * signed 16-bit with TPDF dither. The FFmpeg decoder lives in libtonvaro-decoder.so, which must
 * lie in the same folder as this library: it is loaded (with FFmpeg) by the first
 * FSOUND_Stream_Open of a file that needs it and stays loaded until the process ends, so a
 * program that opens only the common formats never loads it.
 *
 * Threads: call every function from one thread at a time (the library serialises calls, but a
 * stream handle must not be closed while another thread still uses it). Decoding runs on a
 * thread of the library, mixing in the output device's callback, and reopening a lost device on
 * a thread of its own; none ever calls back into the caller, and no call waits for a device.
 * FSOUND_MeasureLoudness is the exception: it may run on any number of threads at once.
 *
 * Errors: functions that can fail set the code that FSOUND_GetError returns: FSOUND_ERR_NONE when
 * they succeed, one of the codes below when they fail. Functions returning int report success
 * with a non-zero value unless stated otherwise.
 *
 * Positions and lengths are stream milliseconds: 0 is the first sample the decoder delivers.
 */
#ifndef TONVARO_FSOUND_H
#define TONVARO_FSOUND_H

#if defined(TONVARO_SOUND_BUILDING) && defined(__GNUC__)
#define FSOUND_API __attribute__((visibility("default")))
#else
#define FSOUND_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Stream open mode; the library treats every stream as 2D, so the mode is accepted and ignored. */
#define FSOUND_2D 0x2000

/* Error codes (FSOUND_GetError). The codes not returned by this library are kept so that a code
 * always means the same thing to a caller. */
enum {
    FSOUND_ERR_NONE = 0,
    FSOUND_ERR_ALREADY_INITIALIZED = 1, /* FSOUND_Init called twice without FSOUND_Close */
    FSOUND_ERR_NOT_INITIALIZED = 2,     /* any call before FSOUND_Init */
    FSOUND_ERR_OUTPUT_DEVICE = 3,       /* no output device could be opened */
    FSOUND_ERR_DEVICE_BUSY = 4,
    FSOUND_ERR_PLAY = 5,
    FSOUND_ERR_OUTPUT_FORMAT = 6,
    FSOUND_ERR_COOPERATIVE_LEVEL = 7,
    FSOUND_ERR_HARDWARE_BUFFER = 8,
    FSOUND_ERR_FILE_NOT_FOUND = 9, /* missing path, or not a regular file */
    FSOUND_ERR_FILE_FORMAT = 10,   /* no demuxer or decoder accepts the file */
    FSOUND_ERR_FILE_READ = 11,     /* the file exists but cannot be read */
    FSOUND_ERR_MEMORY = 12,
    FSOUND_ERR_VERSION = 13,
    FSOUND_ERR_INVALID_PARAM = 14, /* NULL or closed stream, channel other than 0, bad argument */
    FSOUND_ERR_EAX = 15,
    FSOUND_ERR_CHANNEL_ALLOC = 16,
    FSOUND_ERR_RECORD = 17,
    FSOUND_ERR_CODEC = 18, /* the decoder module (libtonvaro-decoder.so) cannot be loaded */
    FSOUND_ERR_CD_DEVICE = 19
};

/* Channel argument of FSOUND_Stream_Play meaning "any free channel"; it always picks channel 0. */
#define FSOUND_FREE (-1)

/* An open stream. Handles are never reused: a closed handle stays invalid (error 14) for the
 * lifetime of the process, it never names a later stream. */
typedef struct FSOUND_STREAM FSOUND_STREAM;

/* Opens the default output device, stereo, and starts mixing.
 * The sample format: float32 where the device takes it, else signed 32-bit, else signed 16-bit.
 * Each decoded sample is the file's integer sample divided by 2^(bits-1) (floating-point files
 * keep their values); volume and gain are applied in float. So a stereo 16- or 24-bit stream at
 * the mixing rate, at level 255 and gain 0 dB, reaches a float32 or s32 device sample for sample:
 * no gain, no dither, no resampling. On a 16-bit device a 16-bit stream passes so as well, and
 * whatever does not lie on the 16-bit grid (24 bits, a lower level, a gain, a resampled stream)
 * is dithered (TPDF, one step) instead of cut. Samples beyond full scale are clamped to it.
 * The mixing rate: mixrate (8000 to 192000) is the least rate the library mixes at. Where the
 * default device has a higher rate of its own (a sound server at 44.1 or 48 kHz), the library
 * mixes at that rate (up to 192000), so that music reaches the device with its top octave; where
 * the driver cannot tell (SDL's disk and dummy drivers, plain ALSA), at mixrate. A stream whose
 * rate differs from the mixing rate is resampled with the SoX resampler at its very high quality
 * (flat to 20 kHz at 44.1 kHz). Positions are milliseconds whatever the mixing rate.
 * The device gets a power of two of frames a callback, at most 50 ms (2048 frames at 44.1 and
 * 48 kHz), and a PulseAudio server (PipeWire's too) is asked to hold 100 ms of the stream
 * (PULSE_LATENCY_MSEC, unless it is set already): the server and the library wake seldom, and
 * pause, seek and volume are heard within about a tenth of a second.
 * A lost device (the sound server restarted, a headset unplugged) is reopened at once and then
 * every few seconds, without blocking any call; meanwhile nothing is heard, the positions stand,
 * and the stream goes on from where it was (what had been handed to the lost device may be
 * missing, at most one callback's worth).
 * maxchannels and flags are accepted and ignored: there is one channel, 0.
 * Returns 0 with FSOUND_ERR_ALREADY_INITIALIZED when called again before FSOUND_Close,
 * FSOUND_ERR_OUTPUT_DEVICE when no device opens, FSOUND_ERR_INVALID_PARAM for a rate out of range.
 */
FSOUND_API int FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);

/* The code set by the most recent call that can fail. Never fails, also before FSOUND_Init. */
FSOUND_API int FSOUND_GetError(void);

/* Stops the channel, closes every open stream (their handles become invalid) and releases the
 * device. While a stream sounds, it is faded out first (over 4 ms, as a pause) and the device
 * plays the fade before it is released, so the end of a program does not click; this waits a few
 * callbacks (at most a quarter of a second). May be called at any time, also before FSOUND_Init
 * and twice. */
FSOUND_API void FSOUND_Close(void);

/* Opens the file at path (file-system bytes, NUL-terminated) as a stream positioned at 0, not
 * playing. Only regular files are opened, so a folder, FIFO or device never blocks; the path is
 * a plain file name (no URL or protocol prefixes) and a file can make the library open no other
 * file. mode, offset and length are accepted and ignored.
 * The first call for a file that the library does not decode itself loads the decoder module;
 * without it (missing beside this library, or unusable) such calls fail with FSOUND_ERR_CODEC.
 * Returns NULL with FSOUND_ERR_CODEC, FSOUND_ERR_FILE_NOT_FOUND (missing, or not a regular file),
 * FSOUND_ERR_FILE_FORMAT (no audio that FFmpeg can decode, or a stream whose header claims what no
 * real file has: a rate outside 1 Hz to 768 kHz, more than 64 channels), FSOUND_ERR_FILE_READ
 * (cannot be read), FSOUND_ERR_MEMORY, or FSOUND_ERR_INVALID_PARAM for a NULL path. Opening
 * measures the length: exact within a few milliseconds of the decoded samples, also where the
 * container only estimates it (an MP3's frame headers are walked, other formats' packets
 * counted).
 * Whatever a header claims, opening, seeking and decoding take time and memory in proportion to
 * the file's size, not to its claimed rate, channels or length. */
FSOUND_API FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset,
                                             int length);

/* Plays the stream on channel 0 from its current position; a stream already on the channel is
 * stopped first. The channel keeps its paused state (FSOUND_SetPaused): on a paused channel the
 * stream is put on it but nothing is heard and its position stands until FSOUND_SetPaused(0, 0).
 * A stream that has played to its end starts again from 0. A stream queued with
 * FSOUND_Stream_Queue is forgotten. channel must be 0 or FSOUND_FREE.
 * Returns the channel (0), or -1 on failure. When the stream reaches its end (its end time or its
 * real end) the channel stops by itself: FSOUND_IsPlaying(0) becomes 0; or the queued stream goes
 * on. */
FSOUND_API int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);

/* Moves the stream to ms (clamped to its length); FSOUND_Stream_GetTime then reports ms and what
 * is heard next starts there, sample-accurately, whether the stream plays, is paused or has not
 * been played yet. A negative ms fails with FSOUND_ERR_INVALID_PARAM. */
FSOUND_API int FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);

/* The position of what has been played (handed to the device), in stream milliseconds; it stands
 * still while paused or stopped. After the stream reached its end it reports its end: its end
 * time (FSOUND_Stream_SetEndTime) where that lies before its length, else its length. Returns
 * 0 with FSOUND_ERR_INVALID_PARAM for an invalid stream. */
FSOUND_API int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);

/* The stream's length in milliseconds (0 with FSOUND_ERR_INVALID_PARAM for an invalid stream). */
FSOUND_API int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);

/* Stops the stream if it plays (with a fade of a few milliseconds, no click) and frees it; a
 * queued stream that is closed is no longer queued, and closing the stream on the channel
 * forgets the queued one. */
FSOUND_API int FSOUND_Stream_Close(FSOUND_STREAM* stream);

/* Non-zero while a stream is on channel 0 and has not ended, paused or not; 0 for any other
 * channel. */
FSOUND_API int FSOUND_IsPlaying(int channel);

/* Takes the stream off channel 0 (with a short fade) and forgets the queued one; the streams stay
 * open at their positions. */
FSOUND_API int FSOUND_StopSound(int channel);

/* Pauses (paused non-zero) or resumes channel 0 without losing a sample, with a short fade. The
 * state belongs to the channel, not to a stream: it can be set while no stream is on the channel
 * (and succeeds), and it is kept across FSOUND_Stream_Play, FSOUND_StopSound and a stream's end.
 * So a stream meant to start paused is played after FSOUND_SetPaused(0, 1) and never makes a
 * sound. FSOUND_Init starts unpaused. */
FSOUND_API int FSOUND_SetPaused(int channel, int paused);

/* Sets the gain of channel 0 to level/255 for 0 to 255; -1 and below mean silence, anything above
 * 255 means 255. Heard within about a tenth of a second, ramped over 4 ms so that it does not
 * click, and kept for the streams played later. */
FSOUND_API int FSOUND_SetVolume(int channel, int level);

/* Exact ends and gapless changes: a caller that never calls these three sees the library as
 * described above.
 *
 * Where the stream ends on channel 0: when its position reaches ms it has ended, to the sample
 * (the channel then goes on with the queued stream, or stops: FSOUND_IsPlaying 0). 0 means its
 * real end (the default); a real end before ms ends it there. Can be set before or while the
 * stream plays, also while the channel is paused; on the channel, a value at or before the
 * current position ends the stream at once, as does FSOUND_Stream_SetTime to or past it, and
 * FSOUND_Stream_Play of a stream that stands at or past it. Returns 0 with
 * FSOUND_ERR_INVALID_PARAM for an invalid stream or a negative ms. */
FSOUND_API int FSOUND_Stream_SetEndTime(FSOUND_STREAM* stream, int ms);

/* Queues stream to follow the stream on channel 0. When that one ends (its end time or its real
 * end), the channel goes on with the queued stream from the queued stream's own position (set
 * with FSOUND_Stream_SetTime before queueing; a stream that played to its end starts from 0) at
 * the very next sample: no silence, no fade, no repeated sample. level (as FSOUND_SetVolume)
 * becomes the channel's volume from the queued stream's first sample, without a ramp, and stays
 * for the streams after it; a FSOUND_SetVolume after queueing sets the volume of the stream on
 * the channel until the change, not the queued level (queue again to change that). The channel's
 * paused state holds across the change.
 * Replaces a stream queued before; NULL removes it. If no stream is on the channel (the one there
 * has already ended, or none was played), the queued stream goes on the channel at once.
 * FSOUND_StopSound, FSOUND_Stream_Play, closing the queued stream and closing the stream on the
 * channel remove it from the queue.
 * After the change the old stream is off the channel but still open (its position reports its
 * end); the caller closes it. channel must be 0. Returns 0 with FSOUND_ERR_INVALID_PARAM for
 * another channel, an invalid stream, or the stream that is on the channel. */
FSOUND_API int FSOUND_Stream_Queue(int channel, FSOUND_STREAM* stream, int level);

/* The stream on channel 0 (playing or paused, not ended), NULL when none (or for a channel other
 * than 0, with FSOUND_ERR_INVALID_PARAM). After a change this is the formerly queued stream: this
 * is how the caller learns that the change happened. FSOUND_Stream_GetTime of the new stream then
 * counts what has been played of it, from its start position. */
FSOUND_API FSOUND_STREAM* FSOUND_GetChannelStream(int channel);

/* Loudness: a caller that never calls this hears every stream as decoded.
 *
 * The stream's own gain in decibels (0 by default): its samples are multiplied by
 * 10^(decibels/20) in float before the channel's volume, on the channel and queued, from the next
 * sample mixed of it on and without a ramp (so set it before the stream plays or is queued). At
 * 0 dB the samples pass unchanged. Gains above +120 dB count as +120 dB; what a gain lifts beyond
 * full scale is clipped at the device. Returns 0 with FSOUND_ERR_INVALID_PARAM for an invalid
 * stream or a decibels that is not finite. */
FSOUND_API int FSOUND_Stream_SetGain(FSOUND_STREAM* stream, float decibels);

/* What a part of a file measures as the library plays it.
 *
 * The integrated loudness (EBU R128, ITU-R BS.1770-4, in LUFS) and the true peak (dBTP, of
 * both channels, oversampled) of the stereo samples that the library's decoder makes of the file
 * at the file's own rate, as they reach the mixer at level 255: a mono file sounds on both
 * channels (as dual mono), more channels are mixed down to two. */
typedef struct FSOUND_LOUDNESS {
    /* LUFS; -HUGE_VAL when the part lies below the gate (-70 LUFS) or is empty */
    double integrated;
    /* dBTP; -HUGE_VAL for digital silence */
    double truePeak;
} FSOUND_LOUDNESS;

/* Asked between packets of a measurement, on the measuring thread; 0 abandons it. */
typedef int (*FSOUND_KEEPGOING)(void* context);

/* The outcome of FSOUND_MeasureLoudness when keepGoing returned 0. */
#define FSOUND_MEASURE_ABANDONED (-1)

/* Measures path (as FSOUND_Stream_Open takes it) from startMs to endOffsetMs before its end,
 * where a title's part starts and ends: the end lies where FSOUND_Stream_SetEndTime(stream,
 * FSOUND_Stream_GetLengthMs(stream) - endOffsetMs) puts it, and 0 (or less) means the real
 * end. A part with nothing in it measures as silence.
 * Needs no FSOUND_Init, opens no device and touches no stream: it may run on any number of
 * threads at once, also beside the other functions. The work is that of decoding the part once;
 * keepGoing (NULL: never abandon) is asked every packet or so, so a measurement ends within
 * milliseconds of being abandoned.
 * Unlike the other functions it reports its outcome as its result and leaves FSOUND_GetError
 * alone: FSOUND_ERR_NONE with *result filled; FSOUND_MEASURE_ABANDONED; or the code that
 * FSOUND_Stream_Open would set for the file (FSOUND_ERR_FILE_NOT_FOUND, _FILE_FORMAT,
 * _FILE_READ, _MEMORY, _CODEC), FSOUND_ERR_INVALID_PARAM for a NULL path or result. */
FSOUND_API int FSOUND_MeasureLoudness(const char* path, int startMs, int endOffsetMs,
                                      FSOUND_KEEPGOING keepGoing, void* context,
                                      FSOUND_LOUDNESS* result);

#ifdef __cplusplus
}
#endif

#endif /* TONVARO_FSOUND_H */
