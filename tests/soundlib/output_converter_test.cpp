#include "output_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "sdl_device.h"

namespace tonvaro::sound {
namespace {

template <typename T>
std::vector<T> converted(OutputConverter& converter, OutputFormat format,
                         const std::vector<float>& in) {
    std::vector<uint8_t> bytes(in.size() * sizeof(T));
    converter.convert(format, in.data(), in.size(), bytes.data());
    std::vector<T> out(in.size());
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// float32 and s32 take 16- and 24-bit samples as they are and clamp what lies beyond full
// scale; a sample that is no number becomes silence.
TEST(OutputConverter, Float32AndInt32KeepEverySampleAndClampAtFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        float asFloat;
        int32_t asInt32;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{-1, -1, INT32_MIN}, Case{0x1p-23F, 0x1p-23F, 256},
          Case{-12345 * 0x1p-23F, -12345 * 0x1p-23F, -12345 * 256},
          Case{32767 / 32768.0F, 32767 / 32768.0F, 32767 << 16}, Case{1.5F, 1, INT32_MAX},
          Case{-inf, -1, INT32_MIN}, Case{inf, 1, INT32_MAX}, Case{nan, 0, 0}}) {
        OutputConverter converter;
        EXPECT_EQ(converted<float>(converter, OutputFormat::float32, {c.in})[0], c.asFloat) << c.in;
        EXPECT_EQ(converted<int32_t>(converter, OutputFormat::int32, {c.in})[0], c.asInt32) << c.in;
    }
}

// s16: samples on the 16-bit grid pass exactly; any other block is dithered, so that its mean
// is the true value and the error is the same noise whatever the signal (TPDF: 0.5 steps rms).
TEST(OutputConverter, Int16PassesItsGridExactlyAndDithersWhatLiesBetween) {
    OutputConverter converter;
    const std::vector<float> grid = {0, -1, 1234 / 32768.0F, -32768 / 32768.0F, 1.5F};
    EXPECT_EQ(converted<int16_t>(converter, OutputFormat::int16, grid),
              (std::vector<int16_t>{0, -32768, 1234, -32768, 32767}));

    for (const double steps : {0.0, 0.25, -0.5, 100.3, -7.75}) {
        const std::vector<float> block(100000, static_cast<float>((steps + 0.001) / 32768));
        const std::vector<int16_t> out = converted<int16_t>(converter, OutputFormat::int16, block);
        double sum = 0;
        double squares = 0;
        for (const int16_t sample : out) {
            const double error = sample - (steps + 0.001);
            EXPECT_LE(std::abs(error), 1.5);
            sum += error;
            squares += error * error;
        }
        const auto n = static_cast<double>(out.size());
        EXPECT_NEAR(sum / n, 0, 0.01) << steps;
        EXPECT_NEAR(std::sqrt(squares / n), 0.5, 0.02) << steps;
    }
}

TEST(DevicePeriod, IsThePowerOfTwoOfFramesThatLastsAtMost50Ms) {
    struct Case {
        int rate, frames;
    };
    for (const Case c : {Case{44100, 2048}, Case{48000, 2048}, Case{32000, 1024}, Case{8000, 256},
                         Case{96000, 4096}, Case{192000, 8192}}) {
        EXPECT_EQ(SdlDevice::periodFrames(c.rate), c.frames) << c.rate;
    }
}

}  // namespace
}  // namespace tonvaro::sound
