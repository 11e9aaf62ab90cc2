// A small open-addressing hash set of ids keyed by names that match with A-Z folded. The names
// stay with the caller, which passes a function from id to name; the set keeps only the ids and
// their hashes, so it costs eight bytes a slot and never copies a name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text_rules.h"

namespace tonvaro {

class FoldedNameIndex {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    static constexpr std::uint32_t kHashSeed = 2166136261u;

    [[nodiscard]] static std::uint32_t HashStep(std::uint32_t hash, char c) {
        return (hash ^ FoldLetter(static_cast<unsigned char>(c))) * 16777619u;
    }

    [[nodiscard]] static std::uint32_t Hash(std::string_view name) {
        std::uint32_t hash = kHashSeed;
        for (const char c : name) {
            hash = HashStep(hash, c);
        }
        return hash;
    }

    // Keeps a moderate table, so that a run of groups of similar size does not grow it each time.
    void Clear() {
        if (slots_.size() > kKeptSlots || slots_.empty()) {
            slots_.assign(kInitialSlots, Slot{});
        } else {
            std::fill(slots_.begin(), slots_.end(), Slot{});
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
            if (slot.id == kNone) {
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
        Place(Slot{hash, id});
        ++count_;
    }

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t id = kNone;
    };
    static constexpr std::size_t kInitialSlots = 64;
    static constexpr std::size_t kKeptSlots = 4096;

    void Place(Slot slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots_[i].id != kNone) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old(std::max(kInitialSlots, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.id != kNone) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace tonvaro
