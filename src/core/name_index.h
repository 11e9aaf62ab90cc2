// A small open-addressing hash set of ids keyed by names that match with A-Z folded. The names
// stay with the caller, which passes a function from id to name; the set keeps only the ids,
// their hashes and a stamp, so it costs twelve bytes a slot and never copies a name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/byte_buffer.h"
#include "core/text_rules.h"

namespace tonvaro {

class FoldedNameIndex {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Word at a time over the bytes with bit 0x20 set in each. That folds A-Z onto a-z, and also
    // a few other pairs ("@" and "`", 0xC4 and 0xE4); those only collide, since equality is
    // still checked with EqualNamesIgnoringCase.
    [[nodiscard]] static std::uint32_t Hash(std::string_view name) {
        constexpr std::uint64_t kFold = EveryByte(0x20);
        const char* p = name.data();
        const std::size_t n = name.size();
        std::uint64_t hash = Mix(kHashSeed, n);
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                hash = Mix(hash, LoadWord(p + i) | kFold);
            }
            // Overlaps the word before it rather than reading past the end.
            hash = Mix(hash, LoadWord(p + n - 8) | kFold);
        } else if (n >= 4) {
            const std::uint64_t low = LoadBytes<std::uint32_t>(p);
            const std::uint64_t high = LoadBytes<std::uint32_t>(p + n - 4);
            hash = Mix(hash, (low | high << 32) | kFold);
        } else if (n > 0) {
            const auto at = [&](std::size_t i) {
                return std::uint64_t{static_cast<unsigned char>(p[i])};
            };
            hash = Mix(hash, (at(0) << 16 | at(n / 2) << 8 | at(n - 1)) | kFold);
        }
        // The table takes the low bits, so every bit of the state must reach them.
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 33;
        return static_cast<std::uint32_t>(hash);
    }

    // Keeps a moderate table, so that a run of groups of similar size does not grow it each time.
    // Only slots stamped with the current round are in use, so a new round empties the table
    // without touching it.
    void Clear() {
        ++round_;
        if (slots_.size() > kKeptSlots || slots_.empty() || round_ == kNoRound) {
            slots_.assign(kInitialSlots, Slot{});
            round_ = kNoRound + 1;
        }
        count_ = 0;
    }

    template <class NameOf>
    [[nodiscard]] std::uint32_t Find(std::string_view name, const NameOf& nameOf) const {
        return FindHashed(name, Hash(name), nameOf);
    }

    template <class NameOf>
    [[nodiscard]] std::uint32_t FindHashed(std::string_view name, std::uint32_t hash,
                                           const NameOf& nameOf) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!InUse(slot)) {
                return kNone;
            }
            if (slot.hash == hash && EqualNamesIgnoringCase(nameOf(slot.id), name)) {
                return slot.id;
            }
        }
    }

    // The id of the name when it is in the set; otherwise adds it with `newId` and gives kNone.
    template <class NameOf>
    [[nodiscard]] std::uint32_t FindOrInsertHashed(std::string_view name, std::uint32_t hash,
                                                   std::uint32_t newId, const NameOf& nameOf) {
        // Grown first, so that the empty slot the search ends at is where the name goes.
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!InUse(slot)) {
                slot = Slot{hash, newId, round_};
                ++count_;
                return kNone;
            }
            if (slot.hash == hash && EqualNamesIgnoringCase(nameOf(slot.id), name)) {
                return slot.id;
            }
        }
    }

    // The name must not be in the set yet.
    void Insert(std::string_view name, std::uint32_t id) { InsertHashed(Hash(name), id); }

    void InsertHashed(std::uint32_t hash, std::uint32_t id) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        Place(Slot{hash, id, round_});
        ++count_;
    }

  private:
    static constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15u;

    [[nodiscard]] static std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
        return (hash ^ word) * 0xC2B2AE3D27D4EB4Fu;
    }

    static constexpr std::uint32_t kNoRound = 0;

    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t id = kNone;
        std::uint32_t round = kNoRound;
    };
    static constexpr std::size_t kInitialSlots = 64;
    static constexpr std::size_t kKeptSlots = 4096;

    [[nodiscard]] bool InUse(const Slot& slot) const { return slot.round == round_; }

    void Place(Slot slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.hash & mask;
        while (InUse(slots_[i])) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old(std::max(kInitialSlots, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (InUse(slot)) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::uint32_t round_ = kNoRound + 1;
};

}  // namespace tonvaro
