// A growable byte buffer that, unlike std::string, neither zero-fills what it is about to
// overwrite nor needs one call per piece appended.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tonvaro {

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
