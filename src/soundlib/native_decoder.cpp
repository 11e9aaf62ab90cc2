#include "native_decoder.h"

#include <mpg123.h>
#include <opusfile.h>
#include <sndfile.h>
#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

#include "file_input.h"

namespace tonvaro::sound {

namespace {

constexpr int kOutputChannels = 2;
// Rates outside these bounds are left to the FFmpeg decoder and its checks; real files of the
// formats played here have between 8 and 768 kHz.
constexpr int kMinimumRate = 8000;
constexpr int kMaximumRate = 768000;
constexpr int64_t kBlockFrames = 4096;  // source frames decoded at a time
// A length beyond any real file's (a year at 768 kHz is 2^44 frames): a header's claim or an
// unknown length, which only FFmpeg's scan can measure.
constexpr int64_t kMostFrames = int64_t{1} << 44;
// After a seek that resamples, decoding starts this much before the target, so that the
// resampler's filter is filled when the target comes.
constexpr int kResamplerPrerollDivisor = 10;  // a tenth of a second

// The library that reads a file, known from its first bytes.
enum class Kind { none, sndfile, vorbis, opus, mpeg };

using Head = std::array<unsigned char, 40>;

[[nodiscard]] bool startsWith(const Head& head, size_t at, const char* text) {
    const size_t length = std::strlen(text);
    return at + length <= head.size() && std::memcmp(head.data() + at, text, length) == 0;
}

// An MPEG audio frame header of layers I to III with a bitrate and a rate (not free format).
[[nodiscard]] bool mpegFrameHeader(const unsigned char* bytes) {
    const int layer = (bytes[1] >> 1) & 3;
    const int bitrate = bytes[2] >> 4;
    const int rate = (bytes[2] >> 2) & 3;
    return bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0 && ((bytes[1] >> 3) & 3) != 1 &&
           layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

[[nodiscard]] Kind kindOf(FileCursor cursor) {
    Head head{};
    if (cursor.read(head.data(), head.size()) != static_cast<int64_t>(head.size())) {
        return Kind::none;
    }
    if ((startsWith(head, 0, "RIFF") || startsWith(head, 0, "RF64")) &&
        startsWith(head, 8, "WAVE")) {
        return Kind::sndfile;
    }
    if (startsWith(head, 0, "FORM") &&
        (startsWith(head, 8, "AIFF") || startsWith(head, 8, "AIFC"))) {
        return Kind::sndfile;
    }
    if (startsWith(head, 0, "fLaC")) {
        return Kind::sndfile;
    }
    // An Ogg stream's first page holds one segment, the codec's identification header.
    constexpr size_t kFirstPacket = 28;
    if (startsWith(head, 0, "OggS") && head[26] == 1) {
        if (startsWith(head, kFirstPacket, "\x01vorbis")) {
            return Kind::vorbis;
        }
        return startsWith(head, kFirstPacket, "OpusHead") ? Kind::opus : Kind::none;
    }
    // MPEG audio, behind an ID3v2 tag or at the start.
    int64_t frame = 0;
    if (startsWith(head, 0, "ID3") && head[3] <= 4 &&
        ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0) {
        const int64_t size = (int64_t{head[6]} << 21) | (int64_t{head[7]} << 14) |
                             (int64_t{head[8]} << 7) | int64_t{head[9]};
        frame = 10 + size + ((head[5] & 0x10) != 0 ? 10 : 0);
        cursor.offset = frame;
        if (cursor.read(head.data(), 4) != 4) {
            return Kind::none;
        }
    }
    return mpegFrameHeader(head.data()) ? Kind::mpeg : Kind::none;
}

// Frames of one file as floats in the file's channels (one or two), from the first.
class FrameReader {
  public:
    FrameReader() = default;
    virtual ~FrameReader() = default;
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    [[nodiscard]] virtual int rate() const = 0;
    [[nodiscard]] virtual int channels() const = 0;
    [[nodiscard]] virtual int64_t frames() const = 0;
    // Up to count frames into out: how many, 0 at the end (or at damage it cannot pass).
    [[nodiscard]] virtual int64_t read(float* out, int64_t count) = 0;
    // The next frame read is frame (at most frames()).
    [[nodiscard]] virtual bool seek(int64_t frame) = 0;
};

class SndfileReader final : public FrameReader {
  public:
    explicit SndfileReader(std::shared_ptr<FileInput> file) : cursor_{std::move(file)} {}
    ~SndfileReader() override {
        if (file_ != nullptr) {
            sf_close(file_);
        }
    }
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    [[nodiscard]] bool open() {
        static SF_VIRTUAL_IO io{
            [](void* self) -> sf_count_t { return cursorOf(self).file->size(); },
            [](sf_count_t offset, int whence, void* self) -> sf_count_t {
                return cursorOf(self).seek(offset, whence);
            },
            [](void* buffer, sf_count_t count, void* self) -> sf_count_t {
                return std::max<int64_t>(0,
                                         cursorOf(self).read(buffer, static_cast<size_t>(count)));
            },
            nullptr,
            [](void* self) -> sf_count_t { return cursorOf(self).offset; },
        };
        file_ = sf_open_virtual(&io, SFM_READ, &info_, this);
        if (file_ == nullptr) {
            return false;
        }
        switch (info_.format & SF_FORMAT_TYPEMASK) {
            case SF_FORMAT_WAV:
            case SF_FORMAT_WAVEX:
            case SF_FORMAT_RF64:
            case SF_FORMAT_AIFF:
            case SF_FORMAT_FLAC:
                break;
            default:
                return false;
        }
        switch (info_.format & SF_FORMAT_SUBMASK) {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:
            case SF_FORMAT_PCM_16:
            case SF_FORMAT_PCM_24:
            case SF_FORMAT_PCM_32:
            case SF_FORMAT_FLOAT:
            case SF_FORMAT_DOUBLE:
                break;
            default:
                return false;
        }
        // Integer samples as sample / 2^(bits-1); floats as they are.
        sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        return info_.frames >= 0;
    }

    [[nodiscard]] int rate() const override { return info_.samplerate; }
    [[nodiscard]] int channels() const override { return info_.channels; }
    [[nodiscard]] int64_t frames() const override { return info_.frames; }
    [[nodiscard]] int64_t read(float* out, int64_t count) override {
        return std::max<sf_count_t>(0, sf_readf_float(file_, out, count));
    }
    [[nodiscard]] bool seek(int64_t frame) override {
        return sf_seek(file_, std::min(frame, frames()), SEEK_SET) >= 0;
    }

  private:
    static FileCursor& cursorOf(void* self) { return static_cast<SndfileReader*>(self)->cursor_; }

    FileCursor cursor_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
};

// A cursor that reads ahead in blocks: libmpg123 reads a frame's header and its body apart, and a
// scan skips the bodies, two system calls a frame otherwise.
class ReadAhead {
  public:
    explicit ReadAhead(std::shared_ptr<FileInput> file) : cursor_{std::move(file)} {}

    [[nodiscard]] int64_t read(void* out, size_t size) {
        auto* target = static_cast<unsigned char*>(out);
        size_t done = 0;
        while (done < size) {
            if (position_ < start_ || position_ >= start_ + filled_) {
                cursor_.offset = position_;
                const int64_t got = cursor_.read(block_.data(), block_.size());
                if (got < 0) {
                    return done > 0 ? static_cast<int64_t>(done) : -1;
                }
                start_ = position_;
                filled_ = got;
                if (got == 0) {
                    break;
                }
            }
            const auto at = static_cast<size_t>(position_ - start_);
            const size_t part = std::min(size - done, static_cast<size_t>(filled_) - at);
            std::memcpy(target + done, block_.data() + at, part);
            done += part;
            position_ += static_cast<int64_t>(part);
        }
        return static_cast<int64_t>(done);
    }

    [[nodiscard]] int64_t seek(int64_t to, int whence) {
        cursor_.offset = position_;
        const int64_t at = cursor_.seek(to, whence);
        if (at >= 0) {
            position_ = at;
        }
        return at;
    }

  private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    FileCursor cursor_;
    std::vector<unsigned char> block_ = std::vector<unsigned char>(kBlockBytes);
    int64_t start_ = 0;
    int64_t filled_ = 0;
    int64_t position_ = 0;
};

class MpegReader final : public FrameReader {
  public:
    explicit MpegReader(std::shared_ptr<FileInput> file) : input_(std::move(file)) {}
    ~MpegReader() override { mpg123_delete(handle_); }
    MpegReader(const MpegReader&) = delete;
    MpegReader& operator=(const MpegReader&) = delete;

    [[nodiscard]] bool open() {
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) {
            return false;
        }
        // Gapless: the LAME tag's encoder delay and padding are dropped, as FFmpeg does.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i) {
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        }
        const auto read = [](void* self, void* buffer, size_t size) -> mpg123_ssize_t {
            return static_cast<ReadAhead*>(self)->read(buffer, size);
        };
        const auto seek = [](void* self, off_t offset, int whence) -> off_t {
            return static_cast<ReadAhead*>(self)->seek(offset, whence);
        };
        long rate = 0;
        int encoding = 0;
        // The scan walks every frame: the exact length, and the index for seeking to the sample.
        if (mpg123_replace_reader_handle(handle_, read, seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &input_) != MPG123_OK ||
            mpg123_scan(handle_) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels_, &encoding) != MPG123_OK) {
            return false;
        }
        rate_ = static_cast<int>(rate);
        frames_ = mpg123_length(handle_);
        return frames_ >= 0 && encoding == MPG123_ENC_FLOAT_32;
    }

    [[nodiscard]] int rate() const override { return rate_; }
    [[nodiscard]] int channels() const override { return channels_; }
    [[nodiscard]] int64_t frames() const override { return frames_; }
    [[nodiscard]] int64_t read(float* out, int64_t count) override {
        const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
        size_t done = 0;
        while (!formatChanged_) {
            const int status =
                mpg123_read(handle_, out, static_cast<size_t>(count) * frameBytes, &done);
            if (done > 0 || status != MPG123_NEW_FORMAT) {
                break;
            }
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            // A stream that changes its rate or layout ends where it does, for good: libmpg123
            // reports the change once.
            formatChanged_ = mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
                             rate != rate_ || channels != channels_;
        }
        return static_cast<int64_t>(done / frameBytes);
    }
    [[nodiscard]] bool seek(int64_t frame) override {
        return mpg123_seek(handle_, static_cast<off_t>(std::min(frame, frames_)), SEEK_SET) >= 0;
    }

  private:
    ReadAhead input_;
    mpg123_handle* handle_ = nullptr;
    bool formatChanged_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
};

class VorbisReader final : public FrameReader {
  public:
    explicit VorbisReader(std::shared_ptr<FileInput> file) : cursor_{std::move(file)} {}
    ~VorbisReader() override {
        if (opened_) {
            ov_clear(&file_);
        }
    }
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    [[nodiscard]] bool open() {
        static const ov_callbacks kCallbacks{
            [](void* buffer, size_t size, size_t count, void* self) -> size_t {
                const int64_t got = static_cast<FileCursor*>(self)->read(buffer, size * count);
                return got > 0 ? static_cast<size_t>(got) / size : 0;
            },
            [](void* self, ogg_int64_t offset, int whence) -> int {
                return static_cast<FileCursor*>(self)->seek(offset, whence) >= 0 ? 0 : -1;
            },
            nullptr,
            [](void* self) -> long { return static_cast<FileCursor*>(self)->offset; },
        };
        opened_ = ov_open_callbacks(&cursor_, &file_, nullptr, 0, kCallbacks) == 0;
        if (!opened_) {
            return false;
        }
        const vorbis_info* info = ov_info(&file_, -1);
        if (info == nullptr || ov_seekable(&file_) == 0) {
            return false;
        }
        rate_ = static_cast<int>(info->rate);
        channels_ = info->channels;
        frames_ = ov_pcm_total(&file_, -1);
        return frames_ >= 0;
    }

    [[nodiscard]] int rate() const override { return rate_; }
    [[nodiscard]] int channels() const override { return channels_; }
    [[nodiscard]] int64_t frames() const override { return frames_; }
    [[nodiscard]] int64_t read(float* out, int64_t count) override {
        for (;;) {
            float** planes = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &planes, static_cast<int>(count), &section);
            if (got == OV_HOLE) {
                continue;  // damage between pages: the next ones still play
            }
            // A chained stream that changes its rate or layout ends where it does.
            const vorbis_info* info = got > 0 ? ov_info(&file_, section) : nullptr;
            if (info == nullptr || info->rate != rate_ || info->channels != channels_) {
                return 0;
            }
            for (long i = 0; i < got; ++i) {
                for (int c = 0; c < channels_; ++c) {
                    out[i * channels_ + c] = planes[c][i];
                }
            }
            return got;
        }
    }
    [[nodiscard]] bool seek(int64_t frame) override {
        return ov_pcm_seek(&file_, std::min(frame, frames_)) == 0;
    }

  private:
    FileCursor cursor_;
    OggVorbis_File file_{};
    bool opened_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
};

// Opus as opusfile decodes it: at 48 kHz, stereo (the header's gain applied).
class OpusReader final : public FrameReader {
  public:
    explicit OpusReader(std::shared_ptr<FileInput> file) : cursor_{std::move(file)} {}
    ~OpusReader() override { op_free(file_); }
    OpusReader(const OpusReader&) = delete;
    OpusReader& operator=(const OpusReader&) = delete;

    [[nodiscard]] bool open() {
        static const OpusFileCallbacks kCallbacks{
            [](void* self, unsigned char* buffer, int size) -> int {
                const int64_t got =
                    static_cast<FileCursor*>(self)->read(buffer, static_cast<size_t>(size));
                return static_cast<int>(got);
            },
            [](void* self, opus_int64 offset, int whence) -> int {
                return static_cast<FileCursor*>(self)->seek(offset, whence) >= 0 ? 0 : -1;
            },
            [](void* self) -> opus_int64 { return static_cast<FileCursor*>(self)->offset; },
            nullptr,
        };
        file_ = op_open_callbacks(&cursor_, &kCallbacks, nullptr, 0, nullptr);
        if (file_ == nullptr || op_seekable(file_) == 0) {
            return false;
        }
        frames_ = op_pcm_total(file_, -1);
        return frames_ >= 0;
    }

    [[nodiscard]] int rate() const override { return kRate; }
    [[nodiscard]] int channels() const override { return kOutputChannels; }
    [[nodiscard]] int64_t frames() const override { return frames_; }
    [[nodiscard]] int64_t read(float* out, int64_t count) override {
        for (;;) {
            const int got =
                op_read_float_stereo(file_, out, static_cast<int>(count) * kOutputChannels);
            if (got != OP_HOLE) {
                return std::max(got, 0);
            }
        }
    }
    [[nodiscard]] bool seek(int64_t frame) override {
        return op_pcm_seek(file_, std::min(frame, frames_)) == 0;
    }

  private:
    static constexpr int kRate = 48000;
    FileCursor cursor_;
    OggOpusFile* file_ = nullptr;
    int64_t frames_ = 0;
};

struct ResamplerCloser {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};
using ResamplerPtr = std::unique_ptr<soxr, ResamplerCloser>;

// The SoX resampler at very high quality (28 bits), as the FFmpeg decoder sets it up: flat to
// 20 kHz at 44.1 kHz, aliasing far below 16 bits. On this thread alone.
[[nodiscard]] ResamplerPtr makeResampler(int from, int to) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    ResamplerPtr made(soxr_create(from, to, kOutputChannels, &error, &io, &quality, &runtime));
    return error == nullptr ? std::move(made) : nullptr;
}

// value * to / from, rounded; value at most kMostFrames and the rates below 2^20, so that the
// product fits.
[[nodiscard]] int64_t rescale(int64_t value, int64_t to, int64_t from) {
    return (value * to + from / 2) / from;
}

class NativeSource final : public AudioSource {
  public:
    NativeSource(std::unique_ptr<FrameReader> reader, int outputRate, bool scanned)
        : reader_(std::move(reader)),
          outputRate_(outputRate),
          length_(rescale(reader_->frames(), outputRate, reader_->rate())),
          scanned_(scanned) {}

    [[nodiscard]] bool prepare() {
        if (reader_->rate() != outputRate_) {
            resampler_ = makeResampler(reader_->rate(), outputRate_);
            if (!resampler_) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] int outputRate() const override { return outputRate_; }
    [[nodiscard]] int64_t lengthFrames() const override { return length_; }
    [[nodiscard]] bool lengthWasScanned() const override { return scanned_; }

    [[nodiscard]] bool decodeMore(std::vector<float>& out) override {
        const size_t before = out.size();
        while (out.size() == before && !ended_) {
            // Once the file has ended it is not read again before a seek: the resampler takes no
            // input after it was flushed.
            const int64_t frames = sourceEnded_ ? 0 : readStereo();
            sourceEnded_ = frames == 0;
            if (!resampler_) {
                ended_ = frames == 0;
                emit(stereo_.data(), frames, out);
                continue;
            }
            // At the end of the file (no frames) the resampler gives what it still holds.
            const int64_t room =
                rescale(std::max(frames, kBlockFrames), outputRate_, reader_->rate()) + 64;
            resampled_.resize(static_cast<size_t>(room) * kOutputChannels);
            int64_t taken = 0;
            do {
                size_t used = 0;
                size_t made = 0;
                soxr_process(resampler_.get(),
                             frames > 0 ? stereo_.data() + taken * kOutputChannels : nullptr,
                             static_cast<size_t>(frames - taken), &used, resampled_.data(),
                             static_cast<size_t>(room), &made);
                taken += static_cast<int64_t>(used);
                ended_ = frames == 0 && made == 0;
                emit(resampled_.data(), static_cast<int64_t>(made), out);
                if (used == 0 && made == 0) {
                    break;
                }
            } while (taken < frames);
        }
        return out.size() != before;
    }

    [[nodiscard]] bool seek(int64_t frame) override {
        const int64_t target = std::clamp<int64_t>(frame, 0, length_);
        ended_ = false;
        sourceEnded_ = false;
        drop_ = 0;
        if (!resampler_) {
            return reader_->seek(target);
        }
        // From a source frame that lies on the output's grid, so that the frames after the seek
        // are those decoded from the start: a multiple of from / gcd(from, to).
        const int64_t from = reader_->rate();
        const int64_t step = from / std::gcd(from, int64_t{outputRate_});
        const int64_t early = target * from / outputRate_ - from / kResamplerPrerollDivisor;
        const int64_t start = std::max<int64_t>(0, early / step) * step;
        soxr_clear(resampler_.get());
        drop_ = target - start * outputRate_ / from;
        return reader_->seek(start);
    }

  private:
    // The next block of source frames as stereo: how many, 0 at the end.
    [[nodiscard]] int64_t readStereo() {
        const int channels = reader_->channels();
        raw_.resize(static_cast<size_t>(kBlockFrames * channels));
        const int64_t frames = reader_->read(raw_.data(), kBlockFrames);
        stereo_.resize(static_cast<size_t>(frames) * kOutputChannels);
        if (channels == 1) {
            // A mono file sounds on both speakers as loud as it was recorded.
            for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
                stereo_[2 * i] = raw_[i];
                stereo_[2 * i + 1] = raw_[i];
            }
        } else {
            std::copy_n(raw_.begin(), stereo_.size(), stereo_.begin());
        }
        return frames;
    }

    // Appends frames, less those that a seek still drops.
    void emit(const float* samples, int64_t frames, std::vector<float>& out) {
        const int64_t dropped = std::min(drop_, frames);
        drop_ -= dropped;
        out.insert(out.end(), samples + dropped * kOutputChannels,
                   samples + frames * kOutputChannels);
    }

    std::unique_ptr<FrameReader> reader_;
    ResamplerPtr resampler_;
    int outputRate_;
    int64_t length_;
    bool scanned_;
    std::vector<float> raw_;
    std::vector<float> stereo_;
    std::vector<float> resampled_;
    int64_t drop_ = 0;          // output frames still to drop after a seek
    bool sourceEnded_ = false;  // the reader gave no more frames
    bool ended_ = false;        // and the resampler none either
};

template <typename Reader>
[[nodiscard]] std::unique_ptr<FrameReader> openReader(std::shared_ptr<FileInput> file) {
    auto reader = std::make_unique<Reader>(std::move(file));
    if (!reader->open()) {
        return nullptr;
    }
    return reader;
}

}  // namespace

OpenStatus openNativeDecoder(const char* path, int outputRate, std::unique_ptr<AudioSource>& out) {
    std::shared_ptr<FileInput> file;
    if (const OpenStatus opened = FileInput::open(path, file); opened != OpenStatus::ok) {
        return opened;
    }
    std::unique_ptr<FrameReader> reader;
    const Kind kind = kindOf(FileCursor{file});
    if (kind == Kind::sndfile) {
        reader = openReader<SndfileReader>(file);
    } else if (kind == Kind::vorbis) {
        reader = openReader<VorbisReader>(file);
    } else if (kind == Kind::opus) {
        reader = openReader<OpusReader>(file);
    } else if (kind == Kind::mpeg) {
        reader = openReader<MpegReader>(file);
    }
    if (!reader || reader->channels() < 1 || reader->channels() > kOutputChannels ||
        reader->rate() < kMinimumRate || reader->rate() > kMaximumRate ||
        reader->frames() > kMostFrames) {
        return OpenStatus::unknownFormat;
    }
    const int rate = outputRate > 0 ? outputRate : reader->rate();
    auto source = std::make_unique<NativeSource>(std::move(reader), rate, kind == Kind::mpeg);
    if (!source->prepare()) {
        return OpenStatus::unknownFormat;
    }
    out = std::move(source);
    return OpenStatus::ok;
}

OpenStatus openNativeOr(const DecoderFactory& fallback, const char* path, int outputRate,
                        std::unique_ptr<AudioSource>& out) {
    const OpenStatus status = openNativeDecoder(path, outputRate, out);
    return status == OpenStatus::unknownFormat ? fallback(path, outputRate, out) : status;
}

}  // namespace tonvaro::sound
