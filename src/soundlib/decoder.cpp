#include "decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>

#include "file_input.h"
#include "mp3_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tonvaro::sound {

namespace {

constexpr int kOutputChannels = 2;
// Decoded audio before a seek target, dropped so that decoders that need history (bit
// reservoirs, overlapping transforms) are settled when the target is reached. A container may
// ask for more, up to a second.
constexpr int kSeekPrerollDivisor = 5;  // a fifth of a second
constexpr int kMaxConsecutiveDecodeErrors = 64;

// What real files have. A header's rate sizes the resampler's filter bank (a claimed 386 MHz took
// seconds and most of a gigabyte to set up) and its channel count the frames; a stream outside
// these bounds is no audio that can be played. 64 channels is all that a channel mask names.
constexpr int kMinimumSourceRate = 1;
constexpr int kMaximumSourceRate = 768000;
constexpr int kMaximumSourceChannels = 64;

// A decoded frame holds at most this many samples (all channels): a frame size that a header
// claims would otherwise size the buffers. Real frames stay far below (FLAC 65,535 samples a
// channel, Monkey's Audio 294,912, TTA about a second).
constexpr int kMostSamplesPerFrame = 1 << 24;

// No allocation of FFmpeg's may exceed this: twice a frame of kMostSamplesPerFrame 64-bit samples.
// Demuxers size some buffers by what a header claims (a WAV's INFO entry of 1.4 GB was zeroed
// whole); such a file is refused as out of memory instead.
constexpr size_t kMostAllocationBytes = size_t{2} * kMostSamplesPerFrame * sizeof(int64_t);

// At most this many output frames are converted at a time, so that a frame's memory does not
// grow with the ratio of the rates: a long frame at a low rate resamples to hours.
constexpr int64_t kSliceOutputFrames = 8192;

// A resampler's set-up computes its filter bank: phases times taps. The taps grow with the ratio
// of the rates and the phases are up to 1024 where the ratio has no small terms, so a rate such
// as 767,999 Hz took 30 ms; such rates get fewer phases, which resampling interpolates between.
// The rates of real files have small ratios and stay below the bound.
constexpr int64_t kMostFilterCoefficients = int64_t{1} << 16;

// The SoX resampler's precision: 28 bits is what SoX calls very high quality.
constexpr double kSoxrPrecisionBits = 28;

// Each change of a frame's rate, layout or sample format sets up a resampler. Streams change
// seldom; one that changed on every tiny frame would pay a set-up per frame. Past the first few,
// a change is followed once per this many decoded frames, and frames that would need one sooner
// are dropped.
constexpr int kFreeResamplerChanges = 4;
constexpr int64_t kFramesPerResamplerChange = 64;

[[nodiscard]] bool plausible(int rate, int channels) {
    return rate >= kMinimumSourceRate && rate <= kMaximumSourceRate && channels >= 1 &&
           channels <= kMaximumSourceChannels;
}

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ResamplerCloser {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

// Playlists and other container formats can name further files or URLs; a file handed to the
// library must never make it open anything else.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

OpenStatus statusOf(int averror) {
    if (averror == AVERROR(ENOMEM)) {
        return OpenStatus::outOfMemory;
    }
    if (averror == AVERROR(EIO) || averror == AVERROR(EACCES)) {
        return OpenStatus::unreadable;
    }
    return OpenStatus::unknownFormat;
}

// The demuxer over one file with the audio stream it decodes; other streams are discarded.
struct Demuxer {
    AvioPtr io;
    FormatPtr format;
    int streamIndex = -1;

    [[nodiscard]] AVStream* stream() const { return format->streams[streamIndex]; }

    [[nodiscard]] OpenStatus open(const std::shared_ptr<FileInput>& file, const char* path) {
        format.reset();
        io = makeAvio(file);
        AVFormatContext* context = io ? avformat_alloc_context() : nullptr;
        if (context == nullptr) {
            return OpenStatus::outOfMemory;
        }
        context->pb = io.get();
        context->io_open = refuseNestedOpen;
        // The path only lends its extension to probing; the custom I/O means it is never opened.
        if (const int error = avformat_open_input(&context, path, nullptr, nullptr); error < 0) {
            return statusOf(error);  // avformat_open_input freed the context
        }
        format.reset(context);
        // The decoders that probing opens get the same bound on frames as ours.
        std::vector<AVDictionary*> options(context->nb_streams, nullptr);
        for (AVDictionary*& streamOptions : options) {
            av_dict_set_int(&streamOptions, "max_samples", kMostSamplesPerFrame, 0);
        }
        const int probed = avformat_find_stream_info(context, options.data());
        for (AVDictionary*& streamOptions : options) {
            av_dict_free(&streamOptions);
        }
        if (probed < 0) {
            return statusOf(probed);
        }
        streamIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (streamIndex < 0) {
            return OpenStatus::unknownFormat;
        }
        const AVCodecParameters* parameters = context->streams[streamIndex]->codecpar;
        if (!plausible(parameters->sample_rate, parameters->ch_layout.nb_channels)) {
            return OpenStatus::unknownFormat;
        }
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (static_cast<int>(i) != streamIndex) {
                context->streams[i]->discard = AVDISCARD_ALL;
            }
        }
        return OpenStatus::ok;
    }
};

[[nodiscard]] bool sameLayout(const AVChannelLayout& a, const AVChannelLayout& b) {
    return av_channel_layout_compare(&a, &b) == 0;
}

// libswresample's phase_shift for resampling from to: its default (10) unless the filter bank
// would grow past kMostFilterCoefficients.
[[nodiscard]] int phaseShift(int from, int to) {
    constexpr int kDefault = 10;
    constexpr double kCutoff = 0.97;  // libswresample's default
    constexpr double kTaps = 32;      // its filter size
    const double factor = std::min(1.0, to * kCutoff / from);
    const auto taps = static_cast<int64_t>(std::ceil(kTaps / factor)) + 1;
    const int64_t exact = to / std::gcd(to, from);  // the phases that an exact ratio needs
    int shift = kDefault;
    while (shift > 0 && std::min(exact, int64_t{1} << shift) * taps > kMostFilterCoefficients) {
        --shift;
    }
    return shift;
}

}  // namespace

struct Decoder::State {
    std::shared_ptr<FileInput> file;
    std::string path;
    Demuxer demuxer;
    CodecPtr codec;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    // The decoded frame being converted, slice by slice, and how far.
    FramePtr converting{av_frame_alloc()};
    int64_t convertedSamples = 0;
    int64_t convertEnd = 0;
    bool resamplerHolds = false;  // may hold converted frames that did not fit the last call
    bool flushing = false;

    ResamplerPtr resampler;
    int64_t resamplerCredit = int64_t{kFreeResamplerChanges} * kFramesPerResamplerChange;
    int resamplerRate = 0;
    int resamplerFormat = -1;
    AVChannelLayout resamplerLayout{};

    int outputRate = 0;
    int64_t lengthFrames = 0;
    bool lengthScanned = false;
    // An MP3 file's frames, where a walk over their headers found them: length and seek index.
    Mp3Frames mp3;
    bool mp3Walked = false;

    // The timeline: origin is the timestamp of the first decoded sample; the position of the
    // next sample is anchorFrame plus the source samples counted since, at anchorRate.
    struct PacketStart {
        int64_t stamp;
        int64_t sample;
        auto operator<=>(const PacketStart&) const = default;
    };
    std::vector<PacketStart> packetStarts;  // ordered by timestamp

    int64_t origin = 0;
    bool originKnown = false;
    int64_t firstFrameSamples = 0;
    int64_t anchorFrame = 0;
    int anchorRate = 0;
    int64_t sourceSinceAnchor = 0;

    // After a seek: frames are dropped until one reaches seekTarget (output frames).
    bool locating = false;
    bool locateByCount = false;
    // After a seek to an indexed frame by its byte offset, the demuxer's timestamps start again
    // from 0 (and with them the encoder delay it marks for dropping): counting places the
    // frames then, and the walk's length ends them.
    bool counting = false;
    int64_t countedSample = 0;  // the source sample the next decoded frame starts with
    int64_t seekTarget = 0;

    bool draining = false;
    bool finished = false;
    std::vector<float> primed;
    // What the resampler wrote last, in a buffer kept from call to call: growing the output by
    // the room and shrinking it to what came would clear the whole room each time.
    std::vector<float> converted;

    ~State() { av_channel_layout_uninit(&resamplerLayout); }

    [[nodiscard]] AVRational timeBase() const { return demuxer.stream()->time_base; }

    [[nodiscard]] OpenStatus openCodec() {
        const AVCodecParameters* parameters = demuxer.stream()->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (decoder == nullptr) {
            return OpenStatus::unknownFormat;
        }
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || !packet || !frame) {
            return OpenStatus::outOfMemory;
        }
        if (avcodec_parameters_to_context(codec.get(), parameters) < 0) {
            return OpenStatus::unknownFormat;
        }
        codec->pkt_timebase = timeBase();
        codec->thread_count = 1;
        codec->max_samples = kMostSamplesPerFrame;
        if (const int error = avcodec_open2(codec.get(), decoder, nullptr); error < 0) {
            return statusOf(error);
        }
        if (!plausible(codec->sample_rate, codec->ch_layout.nb_channels)) {
            return OpenStatus::unknownFormat;
        }
        anchorRate = codec->sample_rate;
        return OpenStatus::ok;
    }

    [[nodiscard]] int64_t position() const {
        return anchorFrame + av_rescale(sourceSinceAnchor, outputRate, anchorRate);
    }

    void reanchor(int64_t frameAt, int rate) {
        anchorFrame = frameAt;
        anchorRate = rate;
        sourceSinceAnchor = 0;
    }

    // The container's length where it is exact; scanning every packet where it only estimates.
    void measureLength() {
        const AVStream* stream = demuxer.stream();
        const AVFormatContext* format = demuxer.format.get();
        // MP3 and ASF headers count the encoder's padding that the decoder drops.
        const std::string_view name = format->iformat->name;
        const bool estimated = format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ||
                               name == "mp3" || name == "asf";
        int64_t samples = -1;
        if (name == "mp3" && walkMp3()) {
            samples = mp3.samples();
            lengthScanned = true;
        } else if (estimated ||
                   (stream->duration == AV_NOPTS_VALUE && format->duration == AV_NOPTS_VALUE)) {
            samples = scanLength();
            lengthScanned = samples >= 0;
        }
        if (samples < 0) {
            samples = headerLength();
        }
        lengthFrames = std::max<int64_t>(0, av_rescale(samples, outputRate, codec->sample_rate));
    }

    [[nodiscard]] int64_t headerLength() const {
        const AVStream* stream = demuxer.stream();
        const int rate = codec->sample_rate;
        if (stream->duration != AV_NOPTS_VALUE) {
            return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
        }
        if (demuxer.format->duration != AV_NOPTS_VALUE) {
            return av_rescale_q(demuxer.format->duration, AVRational{1, AV_TIME_BASE},
                                AVRational{1, rate});
        }
        return 0;
    }

    // The frame headers walked over the file's bytes, from where the demuxer found the first.
    [[nodiscard]] bool walkMp3() {
        int64_t first = -1;
        for (int packets = 0; first < 0 && packets < 16; ++packets) {
            if (av_read_frame(demuxer.format.get(), packet.get()) < 0) {
                break;
            }
            if (packet->stream_index == demuxer.streamIndex) {
                first = packet->pos;
            }
            av_packet_unref(packet.get());
        }
        mp3Walked = first >= 0 && walkMp3Frames(file->descriptor(), file->size(), first, mp3) &&
                    mp3.sampleRate == codec->sample_rate;
        if (!rewind()) {
            mp3Walked = false;
        }
        return mp3Walked;
    }

    // Counts the samples of every packet less those the decoder will skip, then returns to the
    // start. Reading the packets also builds the demuxer's index, so later seeks are exact. Where
    // rounded packet durations make the timestamps drift (raw AC3 or DTS at 44.1 kHz on a 90 kHz
    // clock), the frame sizes count instead, and a table of packet starts places frames.
    [[nodiscard]] int64_t scanLength() {
        AVFormatContext* format = demuxer.format.get();
        const AVCodecParameters* parameters = demuxer.stream()->codecpar;
        const AVRational base = timeBase();
        const int rate = codec->sample_rate;
        int64_t ticks = 0;
        int64_t counted = 0;  // by the codec's frame sizes, where every packet has one
        bool countable = int64_t{base.num} * rate < base.den;  // a tick finer than a sample
        bool drifting = false;
        int64_t skippedAtStart = 0;
        int64_t skippedAtEnd = 0;
        while (av_read_frame(format, packet.get()) >= 0) {
            if (packet->stream_index == demuxer.streamIndex) {
                const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if (countable && stamp != AV_NOPTS_VALUE) {
                    packetStarts.push_back({stamp, counted - skippedAtStart});
                }
                // Bounded so that no claimed duration can overflow the sum.
                ticks += std::clamp<int64_t>(packet->duration, 0, INT32_MAX);
                const int exact = av_get_audio_frame_duration2(
                    const_cast<AVCodecParameters*>(parameters), packet->size);
                countable = countable && exact > 0;
                if (countable) {
                    // A frame that lasts no whole number of ticks: the demuxer's rounded
                    // durations make its timestamps drift from the samples.
                    drifting =
                        drifting || (int64_t{exact} * base.den) % (int64_t{base.num} * rate) != 0;
                    counted += exact;
                }
                size_t size = 0;
                const uint8_t* skip =
                    av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
                if (skip != nullptr && size >= 8) {
                    skippedAtStart += AV_RL32(skip);
                    skippedAtEnd += AV_RL32(skip + 4);
                }
            }
            av_packet_unref(packet.get());
        }
        const bool useCounts =
            countable && drifting && std::is_sorted(packetStarts.begin(), packetStarts.end());
        if (!useCounts) {
            packetStarts.clear();
        }
        if (!rewind() || ticks == 0) {
            packetStarts.clear();
            return -1;
        }
        const int64_t samples =
            useCounts ? counted : av_rescale_q(ticks, base, AVRational{1, rate});
        return samples - skippedAtStart - skippedAtEnd;
    }

    // The decoded-sample index at which the packet with this timestamp starts, from the scan.
    [[nodiscard]] int64_t scannedStart(int64_t stamp) const {
        const auto found = std::lower_bound(packetStarts.begin(), packetStarts.end(),
                                            PacketStart{stamp, INT64_MIN});
        return found != packetStarts.end() && found->stamp == stamp ? found->sample : -1;
    }

    // Back to the first packet: a seek where the demuxer can, opening the file again otherwise.
    [[nodiscard]] bool rewind() {
        if (mp3Walked) {
            // By its offset: the start time the demuxer reports lies after the encoder delay,
            // which can be more than the first frame.
            return av_seek_frame(demuxer.format.get(), demuxer.streamIndex, mp3.index[0],
                                 AVSEEK_FLAG_BYTE) >= 0;
        }
        const AVStream* stream = demuxer.stream();
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (avformat_seek_file(demuxer.format.get(), demuxer.streamIndex, INT64_MIN, start, start,
                               0) >= 0) {
            return true;
        }
        const int index = demuxer.streamIndex;
        if (demuxer.open(file, path.c_str()) != OpenStatus::ok || demuxer.streamIndex != index) {
            return false;
        }
        return true;
    }

    [[nodiscard]] bool resamplerFits(const AVFrame& input) const {
        return resampler && resamplerRate == input.sample_rate && resamplerFormat == input.format &&
               sameLayout(resamplerLayout, input.ch_layout);
    }

    // Whether the frame may be converted: a change of format within the budget of set-ups.
    [[nodiscard]] bool affordable(const AVFrame& input) {
        resamplerCredit = std::min(resamplerCredit + 1,
                                   int64_t{kFreeResamplerChanges} * kFramesPerResamplerChange);
        if (!resampler || resamplerFits(input)) {
            return true;
        }
        if (resamplerCredit < kFramesPerResamplerChange) {
            return false;
        }
        resamplerCredit -= kFramesPerResamplerChange;
        return true;
    }

    // A converter from input's format, layout and rate to interleaved stereo float at the output
    // rate, or nullptr when it cannot be set up. Integer samples become sample / 2^(bits-1), which
    // is exact for 16 and 24 bits; at equal rates none resamples, so such stereo passes exactly.
    [[nodiscard]] ResamplerPtr makeResampler(const AVFrame& input, AVChannelLayout& inLayout,
                                             bool soxr) const {
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        int error = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, outputRate, &inLayout,
                                        static_cast<AVSampleFormat>(input.format),
                                        input.sample_rate, 0, nullptr);
        ResamplerPtr made(swr);
        if (error >= 0 && soxr) {
            error = av_opt_set_int(swr, "resampler", SWR_ENGINE_SOXR, 0);
            if (error >= 0) {
                error = av_opt_set_double(swr, "precision", kSoxrPrecisionBits, 0);
            }
            // In floats: on integer samples soxr would add its own dither, a different noise on
            // each channel.
            if (error >= 0) {
                error = av_opt_set_sample_fmt(swr, "internal_sample_fmt", AV_SAMPLE_FMT_FLTP, 0);
            }
        } else if (error >= 0) {
            error =
                av_opt_set_int(swr, "phase_shift", phaseShift(input.sample_rate, outputRate), 0);
        }
        if (error >= 0 && inLayout.nb_channels == 1) {
            // A mono file sounds on both speakers as loud as it was recorded; the default
            // matrix would lower it by 3 dB.
            static constexpr double kBothAtFullLevel[2] = {1.0, 1.0};
            error = swr_set_matrix(swr, kBothAtFullLevel, 1);
        }
        if (error >= 0 && inLayout.nb_channels > 2) {
            // Into float the default downmix is not scaled: a 5.1 title would play 7.7 dB louder
            // than its stereo version and clip at the device. Scaled as into integers, no output
            // sample exceeds the loudest input channel.
            error = av_opt_set_double(swr, "rematrix_maxval", 1.0, 0);
        }
        if (error >= 0) {
            error = swr_init(swr);
        }
        return error >= 0 ? std::move(made) : nullptr;
    }

    [[nodiscard]] bool configureResampler(const AVFrame& input) {
        if (resamplerFits(input)) {
            return true;
        }
        AVChannelLayout inLayout{};
        if (input.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&inLayout, input.ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&inLayout, &input.ch_layout) < 0) {
            return false;
        }
        // Where the rates differ, the SoX resampler at its very high quality: flat to 20 kHz at
        // 44.1 kHz, aliasing far below 16 bits. libswresample's own where a build lacks it.
        const bool resamples = input.sample_rate != outputRate;
        resampler = makeResampler(input, inLayout, resamples);
        if (!resampler && resamples) {
            resampler = makeResampler(input, inLayout, false);
        }
        av_channel_layout_uninit(&inLayout);
        if (!resampler) {
            return false;
        }
        resamplerRate = input.sample_rate;
        resamplerFormat = input.format;
        av_channel_layout_uninit(&resamplerLayout);
        av_channel_layout_copy(&resamplerLayout, &input.ch_layout);
        return true;
    }

    // Converts count samples (planes nullptr: flushes the resampler's last ones at the end) into
    // at most kSliceOutputFrames frames. True when that filled the room: the resampler may hold
    // more, which the next steps take out before it is given further input.
    [[nodiscard]] bool convert(const uint8_t* const* planes, int count, std::vector<float>& out) {
        const int room = static_cast<int>(
            std::min<int64_t>(swr_get_out_samples(resampler.get(), count), kSliceOutputFrames));
        if (room <= 0) {
            return false;
        }
        converted.resize(std::max(converted.size(), static_cast<size_t>(room) * kOutputChannels));
        auto* target = reinterpret_cast<uint8_t*>(converted.data());
        const int got =
            swr_convert(resampler.get(), &target, room, const_cast<const uint8_t**>(planes), count);
        out.insert(out.end(), converted.begin(),
                   converted.begin() + static_cast<ptrdiff_t>(std::max(got, 0)) * kOutputChannels);
        return got == room;
    }

    // The source samples of input to drop at its start, or -1 to drop it whole.
    [[nodiscard]] int64_t locate(const AVFrame& input, int64_t counted) {
        const int rate = input.sample_rate;
        const int64_t count = input.nb_samples;
        // Timestamps place a frame even where the decoder skips samples after the first packet
        // (Opus pre-skip, encoder delay); counting is the fallback for frames without one.
        int64_t start = 0;
        const int64_t scanned = rate == codec->sample_rate && input.pts != AV_NOPTS_VALUE
                                    ? scannedStart(input.pts)
                                    : -1;
        if (counting) {
            start = counted;
        } else if (scanned >= 0) {
            start = scanned;
        } else if (input.best_effort_timestamp != AV_NOPTS_VALUE) {
            start =
                av_rescale_q(input.best_effort_timestamp - origin, timeBase(), AVRational{1, rate});
            const AVRational base = timeBase();
            if (int64_t{base.num} * rate > base.den && count > 0) {
                // Timestamps coarser than a sample (ASF and Matroska count milliseconds): frames
                // of one size lie on a grid that starts after the first, possibly shorter, frame
                // (a pre-skip trims it); the rounded timestamp picks out the grid point exactly.
                const int64_t phase = firstFrameSamples % count;
                const int64_t offset = start - phase + count / 2;
                start = phase +
                        (offset >= 0 ? offset / count : -((count - 1 - offset) / count)) * count;
            }
        } else if (locateByCount) {
            start = av_rescale(position(), rate, outputRate);
        } else {
            return -1;  // a frame that cannot be placed on the timeline
        }
        const int64_t target = av_rescale(seekTarget, rate, outputRate);
        if (start + count <= target) {
            if (locateByCount) {
                sourceSinceAnchor += count;
            }
            return -1;
        }
        const int64_t skip = std::max<int64_t>(0, target - start);
        reanchor(skip > 0 ? seekTarget : av_rescale(start, outputRate, rate), rate);
        locating = false;
        return skip;
    }

    void takeFrame(AVFrame& input, std::vector<float>& out) {
        if (!plausible(input.sample_rate, input.ch_layout.nb_channels) || !affordable(input)) {
            return;  // as damaged as a frame that does not decode
        }
        if (!originKnown) {
            const AVStream* stream = demuxer.stream();
            origin = input.best_effort_timestamp != AV_NOPTS_VALUE ? input.best_effort_timestamp
                     : stream->start_time != AV_NOPTS_VALUE        ? stream->start_time
                                                                   : 0;
            originKnown = true;
            firstFrameSamples = input.nb_samples;
            reanchor(0, input.sample_rate);
        }
        const int64_t counted = countedSample;
        int64_t end = input.nb_samples;
        if (counting) {
            countedSample += input.nb_samples;
            end = std::clamp<int64_t>(mp3.samples() - counted, 0, end);
        }
        int64_t skip = 0;
        if (locating) {
            skip = locate(input, counted);
            if (skip < 0) {
                return;
            }
        } else if (input.sample_rate != anchorRate) {
            reanchor(position(), input.sample_rate);
        }
        if (end <= skip || !configureResampler(input)) {
            return;
        }
        av_frame_move_ref(converting.get(), &input);
        convertedSamples = skip;
        convertEnd = end;
        convertSlice(out);
    }

    [[nodiscard]] bool converts() const { return convertEnd > convertedSamples; }

    // The next slice of the frame being converted.
    void convertSlice(std::vector<float>& out) {
        const AVFrame& input = *converting;
        const auto format = static_cast<AVSampleFormat>(input.format);
        const int channels = input.ch_layout.nb_channels;
        const int64_t count =
            std::min(convertEnd - convertedSamples,
                     std::max<int64_t>(1, kSliceOutputFrames * input.sample_rate / outputRate));
        const size_t bytes = static_cast<size_t>(av_get_bytes_per_sample(format));
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const size_t stride = planar ? bytes : bytes * static_cast<size_t>(channels);
        std::array<const uint8_t*, kMaximumSourceChannels> planes{};
        for (size_t c = 0; c < (planar ? static_cast<size_t>(channels) : 1); ++c) {
            planes[c] = input.extended_data[c] + static_cast<size_t>(convertedSamples) * stride;
        }
        resamplerHolds = convert(planes.data(), static_cast<int>(count), out);
        sourceSinceAnchor += count;
        convertedSamples += count;
        if (!converts()) {
            av_frame_unref(converting.get());
            convertedSamples = 0;
            convertEnd = 0;
        }
    }

    // One step of the decoding loop; false when the stream has ended.
    [[nodiscard]] bool step(std::vector<float>& out, int& errors) {
        if (resamplerHolds) {
            static constexpr std::array<const uint8_t*, kMaximumSourceChannels> kNoInput{};
            resamplerHolds = convert(flushing ? nullptr : kNoInput.data(), 0, out);
            return true;
        }
        if (converts()) {
            convertSlice(out);
            return true;
        }
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0) {
            errors = 0;
            takeFrame(*frame, out);
            av_frame_unref(frame.get());
            return true;
        }
        if (received == AVERROR(EAGAIN) && !draining) {
            feedPacket(errors);
            return true;
        }
        if (received == AVERROR_EOF || draining || ++errors > kMaxConsecutiveDecodeErrors) {
            if (resampler && !locating && !flushing) {
                flushing = true;
                resamplerHolds = convert(nullptr, 0, out);
                if (resamplerHolds) {
                    return true;
                }
            }
            finished = true;
            return false;
        }
        return true;  // a damaged frame: go on with the next
    }

    void feedPacket(int& errors) {
        if (av_read_frame(demuxer.format.get(), packet.get()) < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            return;
        }
        if (counting) {
            // Marked from timestamps that restarted at the seek: they would drop the wrong samples.
            size_t size = 0;
            uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (skip != nullptr) {
                std::fill_n(skip, size, uint8_t{0});
            }
        }
        if (packet->stream_index == demuxer.streamIndex &&
            avcodec_send_packet(codec.get(), packet.get()) < 0) {
            ++errors;  // a damaged packet is skipped
        }
        av_packet_unref(packet.get());
    }

    [[nodiscard]] bool decodeMore(std::vector<float>& out) {
        if (!primed.empty()) {
            out.insert(out.end(), primed.begin(), primed.end());
            primed.clear();
            return true;
        }
        const size_t before = out.size();
        int errors = 0;
        while (out.size() == before && !finished) {
            if (!step(out, errors)) {
                break;
            }
        }
        return out.size() != before;
    }

    [[nodiscard]] bool seek(int64_t target) {
        primed.clear();
        av_frame_unref(converting.get());
        convertedSamples = 0;
        convertEnd = 0;
        // A converter that resamples holds the filter's history of the old position; one that
        // only converts holds nothing once its output had room, and is kept.
        if (resamplerHolds || resamplerRate != outputRate) {
            resampler.reset();
        }
        resamplerHolds = false;
        flushing = false;
        finished = false;
        draining = false;
        seekTarget = std::max<int64_t>(0, target);
        locating = true;
        locateByCount = false;
        counting = false;
        const int rate = codec->sample_rate;
        const AVStream* stream = demuxer.stream();
        const int64_t preroll =
            std::max<int64_t>(rate / kSeekPrerollDivisor,
                              std::min(int64_t{stream->codecpar->seek_preroll}, int64_t{rate}));
        const int64_t sourceTarget = av_rescale(seekTarget, rate, outputRate) - preroll;
        bool positioned = false;
        if (mp3Walked && sourceTarget > 0) {
            // The indexed frame at or before the target, by its byte offset.
            const int64_t indexed = (sourceTarget + mp3.startSkip) / mp3.samplesPerFrame;
            const auto entry = std::min(indexed / Mp3Frames::kIndexStride,
                                        static_cast<int64_t>(mp3.index.size()) - 1);
            if (entry > 0 &&
                av_seek_frame(demuxer.format.get(), demuxer.streamIndex,
                              mp3.index[static_cast<size_t>(entry)], AVSEEK_FLAG_BYTE) >= 0) {
                positioned = true;
                counting = true;
                countedSample = mp3.sampleOfFrame(entry * Mp3Frames::kIndexStride);
            }
        } else if (sourceTarget > 0) {
            const int64_t timestamp =
                origin + av_rescale_q(sourceTarget, AVRational{1, rate}, timeBase());
            positioned = av_seek_frame(demuxer.format.get(), demuxer.streamIndex, timestamp,
                                       AVSEEK_FLAG_BACKWARD) >= 0;
        }
        if (!positioned) {
            // Near the start, or where the demuxer cannot seek: decode from the first packet and
            // count the samples.
            if (!rewind()) {
                finished = true;
                return false;
            }
            locateByCount = true;
            reanchor(0, rate);
        }
        avcodec_flush_buffers(codec.get());
        return true;
    }
};

Decoder::Decoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
Decoder::~Decoder() = default;

OpenStatus Decoder::open(const char* path, int outputRate, std::unique_ptr<Decoder>& out) {
    // A library does not write to the program's stderr; the caller learns of failures by code.
    static std::once_flag configured;
    std::call_once(configured, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMostAllocationBytes);
    });
    auto state = std::make_unique<State>();
    if (const OpenStatus opened = FileInput::open(path, state->file); opened != OpenStatus::ok) {
        return opened;
    }
    state->path = path;
    state->outputRate = outputRate;
    if (const OpenStatus status = state->demuxer.open(state->file, path);
        status != OpenStatus::ok) {
        return status;
    }
    if (const OpenStatus status = state->openCodec(); status != OpenStatus::ok) {
        return status;
    }
    if (outputRate <= 0) {
        state->outputRate = state->codec->sample_rate;
    }
    state->measureLength();
    // Decoding the first packet fixes the timeline's origin before any seek needs it.
    std::vector<float> first;
    if (state->decodeMore(first)) {
        state->primed = std::move(first);
    }
    out.reset(new Decoder(std::move(state)));
    return OpenStatus::ok;
}

int Decoder::outputRate() const {
    return state_->outputRate;
}
int64_t Decoder::lengthFrames() const {
    return state_->lengthFrames;
}
bool Decoder::lengthWasScanned() const {
    return state_->lengthScanned;
}
bool Decoder::decodeMore(std::vector<float>& out) {
    return state_->decodeMore(out);
}
bool Decoder::seek(int64_t frame) {
    return state_->seek(frame);
}

OpenStatus openDecoder(const char* path, int outputRate, std::unique_ptr<AudioSource>& out) {
    std::unique_ptr<Decoder> decoder;
    const OpenStatus status = Decoder::open(path, outputRate, decoder);
    out = std::move(decoder);
    return status;
}

}  // namespace tonvaro::sound
