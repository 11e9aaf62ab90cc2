#pragma once

#include <cstddef>
#include <cstdint>

namespace tonvaro::sound {

// The sample formats a device may take, best first.
enum class OutputFormat { float32, int32, int16 };

// Turns the mixer's float samples (1.0 full scale) into the device's own format, in the machine's
// byte order, clamped to full scale. float32 passes them as they are and int32 scales them by
// 2^31, so a 16- or 24-bit source reaches the device exactly. int16 is the last resort: there a
// block whose samples all lie on the 16-bit grid passes exactly too, and any other block gets
// TPDF dither of one step, so that a quiet 24-bit passage or a lowered level turns into noise
// instead of distortion.
class OutputConverter {
  public:
    [[nodiscard]] static size_t bytesPerSample(OutputFormat format);

    void convert(OutputFormat format, const float* in, size_t samples, uint8_t* out);

  private:
    void toInt16(const float* in, size_t samples, int16_t* out);
    // Triangular noise between -1 and 1.
    [[nodiscard]] float dither();

    uint64_t random_ = 0x9E3779B97F4A7C15U;
};

}  // namespace tonvaro::sound
