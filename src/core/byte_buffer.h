// A growable byte buffer that, unlike std::string, neither zero-fills what it is about to
// overwrite nor needs one call per piece appended; and the word-at-a-time byte tests that the
// readers and writers of bytes share.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tonvaro {

// Several bytes at once as one number, in the machine's byte order; `p` needs no alignment.
template <class Word>
[[nodiscard]] Word LoadBytes(const char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

template <class Word>
void StoreBytes(char* p, Word word) {
    std::memcpy(p, &word, sizeof word);
}

[[nodiscard]] inline std::uint64_t LoadWord(const char* p) {
    return LoadBytes<std::uint64_t>(p);
}

// Whether both hold the same bytes. Short texts are compared with a few overlapping loads, as
// the call of memcmp would cost more than the comparison.
[[nodiscard]] inline bool EqualBytes(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const char* p = a.data();
    const char* q = b.data();
    if (n > 16) {
        return std::memcmp(p, q, n) == 0;
    }
    if (n >= 8) {
        return LoadWord(p) == LoadWord(q) && LoadWord(p + n - 8) == LoadWord(q + n - 8);
    }
    if (n >= 4) {
        using Half = std::uint32_t;
        return LoadBytes<Half>(p) == LoadBytes<Half>(q) &&
               LoadBytes<Half>(p + n - 4) == LoadBytes<Half>(q + n - 4);
    }
    // The first, middle and last byte are all bytes of a text of one to three.
    return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
}

[[nodiscard]] constexpr std::uint64_t EveryByte(unsigned char c) {
    return 0x0101010101010101u * c;
}

// 0x80 in each byte of `word` that equals `c`, 0 in every other byte. Exact: unlike the shorter
// (x - 0x01..) & ~x test, no carry crosses a byte, so no byte after a match is marked falsely.
[[nodiscard]] constexpr std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kLow7 = EveryByte(0x7F);
    const std::uint64_t x = word ^ EveryByte(c);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The index, in memory order, of the first byte that `marks` marks; `marks` must not be 0.
[[nodiscard]] constexpr std::size_t FirstMarkedByte(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

class ByteBuffer {
  public:
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::string_view View() const { return {data_.get(), size_}; }
    [[nodiscard]] char* data() { return data_.get(); }

    void Reserve(std::size_t capacity) {
        if (capacity > capacity_) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            if (size_ != 0) {
                std::memcpy(larger.get(), data_.get(), size_);
            }
            data_ = std::move(larger);
            capacity_ = capacity;
        }
    }

    // Room for `count` more bytes at the end, which the caller must fill.
    [[nodiscard]] char* Extend(std::size_t count) {
        if (capacity_ - size_ < count) {
            Reserve(std::max(size_ + count, capacity_ * 2 + 256));
        }
        char* end = data_.get() + size_;
        size_ += count;
        return end;
    }

    void Append(std::string_view bytes) {
        if (!bytes.empty()) {
            std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
        }
    }

    // Both keep the room for the next bytes.
    void Clear() { size_ = 0; }
    void Drop(std::size_t count) { size_ -= std::min(count, size_); }

    void Release() {
        data_.reset();
        size_ = capacity_ = 0;
    }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tonvaro
