/*
 * Clamps each mixer sample to full scale and writes it into the device's byte buffer as float32,
 * int32 or int16; the bytes go in through memcpy, so the buffer needs no alignment. For int16 the
 * samples of the whole call are first tested against the 16-bit grid: if all lie on it they are
 * only scaled, otherwise toInt16() adds a value from dither() to each before rounding. The one
 * state is random_, which every dithered sample moves on, so a converter must not dither on two
 * threads at once.
 */
#include "output_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonvaro::sound {

namespace {
constexpr float kInt16Scale = 32768.0F;
constexpr double kInt32Scale = 2147483648.0;

// Full scale at most; a sample that is no number (a hostile float file) is silence.
[[nodiscard]] float clamped(float sample) {
    if (sample >= -1.0F && sample <= 1.0F) {
        return sample;
    }
    return sample > 1.0F ? 1.0F : sample < -1.0F ? -1.0F : 0.0F;
}

[[nodiscard]] bool onInt16Grid(const float* in, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        // Scaling by a power of two loses nothing here, so the test is exact: 0.5 gives 16384 and
        // is on the grid, 2^-16 gives 0.5 and is not.
        const float scaled = clamped(in[i]) * kInt16Scale;
        if (scaled != std::nearbyint(scaled)) {
            return false;
        }
    }
    return true;
}
}  // namespace

size_t OutputConverter::bytesPerSample(OutputFormat format) {
    return format == OutputFormat::int16 ? sizeof(int16_t) : sizeof(float);
}

void OutputConverter::convert(OutputFormat format, const float* in, size_t samples, uint8_t* out) {
    switch (format) {
        case OutputFormat::float32:
            for (size_t i = 0; i < samples; ++i) {
                const float sample = clamped(in[i]);
                std::memcpy(out + i * sizeof(float), &sample, sizeof(float));
            }
            return;
        case OutputFormat::int32:
            for (size_t i = 0; i < samples; ++i) {
                // 1.0 would give 2147483648, one more than int32_t holds; a double holds the limit
                // 2147483647 exactly, where a float would round it up again.
                const double scaled =
                    std::min(static_cast<double>(clamped(in[i])) * kInt32Scale, kInt32Scale - 1);
                const auto sample = static_cast<int32_t>(std::lrint(scaled));
                std::memcpy(out + i * sizeof(int32_t), &sample, sizeof(int32_t));
            }
            return;
        case OutputFormat::int16: {
            // The device's buffer need not be aligned for int16_t: convert through a small one.
            constexpr size_t kBlock = 256;
            int16_t block[kBlock];
            const bool exact = onInt16Grid(in, samples);
            for (size_t done = 0; done < samples; done += kBlock) {
                const size_t count = std::min(kBlock, samples - done);
                if (exact) {
                    for (size_t i = 0; i < count; ++i) {
                        block[i] = static_cast<int16_t>(std::max(
                            -32768.0F, std::min(clamped(in[done + i]) * kInt16Scale, 32767.0F)));
                    }
                } else {
                    toInt16(in + done, count, block);
                }
                std::memcpy(out + done * sizeof(int16_t), block, count * sizeof(int16_t));
            }
            return;
        }
    }
}

void OutputConverter::toInt16(const float* in, size_t samples, int16_t* out) {
    for (size_t i = 0; i < samples; ++i) {
        // Near full scale the noise can leave the range, 32767 + 0.9 for example, so the sum is
        // limited before it is rounded.
        const float value = clamped(in[i]) * kInt16Scale + dither();
        out[i] = static_cast<int16_t>(std::lrint(std::max(-32768.0F, std::min(value, 32767.0F))));
    }
}

float OutputConverter::dither() {
    // xorshift64*: two independent uniform values from one step, their sum triangular.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    const uint64_t bits = random_ * 0x2545F4914F6CDD1DU;
    constexpr float kUnit = 1.0F / 16777216.0F;  // 2^-24
    // Bits 40 to 63 and 16 to 39 give two values from 0 to just under 1; 0.5 and 0.5 make 0.
    const auto first = static_cast<float>(bits >> 40) * kUnit;
    const auto second = static_cast<float>((bits >> 16) & 0xFFFFFFU) * kUnit;
    return first + second - 1.0F;
}

}  // namespace tonvaro::sound
