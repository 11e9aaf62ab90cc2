/*
 * Keeps the titles of a list in one doubly linked chain made of runs: the titles of an artist
 * stand next to each other, and the Artist holds the run's first title, last title and count.
 * TitleList has to update these three together with the chain. Nodes live in blocks that are not
 * moved, so a pointer to a title stays valid until that title is erased. The current and next
 * references are dropped before the records they point to are removed.
 */
#include "core/title_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "core/file_system.h"

#if defined(__SANITIZE_ADDRESS__)
#define TONVARO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONVARO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TONVARO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace tonvaro {

// A title in the chain is the base part of a Node, which is what makes the casts from Title to
// Node below valid. A Title created in any other way must not be passed to them.
struct TitleChain::Node : Title {
    Node* previous = nullptr;
    Node* next = nullptr;
};

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kFirstBlockNodes = 32;

// Under AddressSanitizer an erased title's memory stays poisoned and is never used again, so
// that a reference kept past the erase is reported as it would be with one allocation each.
#ifdef TONVARO_ADDRESS_SANITIZER
constexpr bool kReuseErased = false;
void Poison(void* memory, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(memory, bytes);
}
void Unpoison(void* memory, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
}
#else
constexpr bool kReuseErased = true;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// A block the size of a huge page, on a huge page where the system gives one: a walk over a
// large list then misses the TLB less, and the first write to it after a save forked a child
// (list_saving.h) faults once per 2 MiB instead of once per page. Null when there is no memory.
std::byte* MapHugeBlock() {
    // mmap aligns only to a page, so twice the size is mapped and the aligned 2 MiB inside are
    // kept. With an address 4 KiB past a boundary, `lead` is 2 MiB less 4 KiB, and the last 4 KiB
    // are cut off behind the block.
    void* mapped = mmap(nullptr, 2 * kHugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<std::byte*>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t lead = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (lead > 0) {
        munmap(start, lead);
    }
    munmap(start + lead + kHugePageBytes, kHugePageBytes - lead);
    std::byte* block = start + lead;
    // Only a hint: if it is refused, the block works with ordinary pages.
    static_cast<void>(madvise(block, kHugePageBytes, MADV_HUGEPAGE));
    return block;
}

}  // namespace

// Blocks double in size up to a huge page; a list of a few titles takes a few kilobytes.
class TitleChain::Blocks {
  public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    // Gives back memory but runs no title destructors; Clear has to do that first. The poison is
    // lifted because it sticks to the addresses, where other data may be placed later.
    ~Blocks() {
        for (const Block& block : blocks_) {
            Unpoison(block.memory, block.nodes * sizeof(Node));
            if (block.mapped) {
                munmap(block.memory, kHugePageBytes);
            } else {
                ::operator delete(block.memory);
            }
        }
    }

    // Takes an erased slot first, then the unused rest of the last block, and only then a new
    // block.
    Node* Make() {
        void* slot = nullptr;
        if (!erased_.empty()) {
            slot = erased_.back();
            erased_.pop_back();
        } else {
            if (blocks_.empty() || used_ == blocks_.back().nodes) {
                Grow();
            }
            slot = blocks_.back().memory + used_++ * sizeof(Node);
        }
        Unpoison(slot, sizeof(Node));
        return new (slot) Node();
    }

    void Free(Node* node) {
        node->~Node();
        Poison(node, sizeof(Node));
        if (kReuseErased) {
            erased_.push_back(node);
        }
    }

  private:
    struct Block {
        std::byte* memory = nullptr;
        std::size_t nodes = 0;
        bool mapped = false;
    };

    // With nodes of 256 bytes, say, the heap blocks hold 32, 64 and so on up to 4096 titles; 8192
    // would fill 2 MiB, so that block is mapped. Doubling a mapped block's count passes the limit
    // again, so all later blocks are mapped too.
    void Grow() {
        const std::size_t nodes = blocks_.empty() ? kFirstBlockNodes : 2 * blocks_.back().nodes;
        Block block;
        if (nodes * sizeof(Node) >= kHugePageBytes) {
            block.memory = MapHugeBlock();
            if (block.memory == nullptr) {
                throw std::bad_alloc();
            }
            block.nodes = kHugePageBytes / sizeof(Node);
            block.mapped = true;
        } else {
            block.memory = static_cast<std::byte*>(::operator new(nodes * sizeof(Node)));
            block.nodes = nodes;
        }
        // Poisoned until a title takes its place, as unused heap memory is.
        Poison(block.memory, block.nodes * sizeof(Node));
        blocks_.push_back(block);
        used_ = 0;
    }

    std::vector<Block> blocks_;
    std::size_t used_ = 0;  // of the last block
    std::vector<Node*> erased_;
};

TitleChain::TitleChain() = default;

TitleChain::~TitleChain() {
    Clear();
}

Title* TitleChain::Next(const Title* title) {
    return static_cast<const Node*>(title)->next;
}

Title* TitleChain::Previous(const Title* title) {
    return static_cast<const Node*>(title)->previous;
}

// A null `after` puts the node at the head. In an empty chain both neighbours are null, and the
// node becomes head and tail at once.
Title& TitleChain::Link(Node* node, Title* after) {
    Node* previous = static_cast<Node*>(after);
    Node* next = previous == nullptr ? static_cast<Node*>(head_) : previous->next;
    node->previous = previous;
    node->next = next;
    if (previous == nullptr) {
        head_ = node;
    } else {
        previous->next = node;
    }
    if (next == nullptr) {
        tail_ = node;
    } else {
        next->previous = node;
    }
    ++size_;
    return *node;
}

Title& TitleChain::PushBack() {
    // Clear drops the blocks, so the first title after it needs new ones. InsertAfter can rely on
    // them, as its position lives in one.
    if (!blocks_) {
        blocks_ = std::make_unique<Blocks>();
    }
    return Link(blocks_->Make(), tail_);
}

Title& TitleChain::InsertAfter(Title& position) {
    return Link(blocks_->Make(), &position);
}

void TitleChain::Erase(Title& title) {
    Node* node = static_cast<Node*>(&title);
    if (node->previous == nullptr) {
        head_ = node->next;
    } else {
        node->previous->next = node->next;
    }
    if (node->next == nullptr) {
        tail_ = node->previous;
    } else {
        node->next->previous = node->previous;
    }
    --size_;
    blocks_->Free(node);
}

// Destroys the nodes directly instead of through Free, because the blocks go as a whole
// afterwards. The link to the next node must be read before its owner is destroyed.
void TitleChain::Clear() {
    Node* node = static_cast<Node*>(head_);
    while (node != nullptr) {
        Node* next = node->next;
        node->~Node();
        node = next;
    }
    head_ = tail_ = nullptr;
    size_ = 0;
    blocks_.reset();
}

// `order` must hold exactly the titles of the segment that starts at `segmentFirst`, each once;
// this is not checked. Only links change, so the titles keep their addresses. The chain a b c d
// with the segment from b and the order c, b becomes a c b d.
void TitleChain::Rearrange(Title& segmentFirst, std::span<Title* const> order) {
    if (order.empty()) {
        return;
    }
    // Both neighbours of the segment have to be found through the old links, before the loop over
    // `order` overwrites them.
    Title* before = Previous(&segmentFirst);
    Title* last = &segmentFirst;
    for (std::size_t i = 1; i < order.size(); ++i) {
        last = Next(last);
    }
    Title* after = Next(last);
    Node* previous = static_cast<Node*>(before);
    for (Title* title : order) {
        Node* node = static_cast<Node*>(title);
        node->previous = previous;
        if (previous == nullptr) {
            head_ = node;
        } else {
            previous->next = node;
        }
        previous = node;
    }
    previous->next = static_cast<Node*>(after);
    if (after == nullptr) {
        tail_ = previous;
    } else {
        static_cast<Node*>(after)->previous = previous;
    }
}

void TitleList::SetCurrent(Artist& artist, Title& title) {
    currentArtist_ = &artist;
    currentTitle_ = &title;
}

void TitleList::SetNext(Artist& artist, Title& title) {
    nextArtist_ = &artist;
    nextTitle_ = &title;
}

void TitleList::ClearCurrent() {
    currentArtist_ = nullptr;
    currentTitle_ = nullptr;
}

void TitleList::ClearNext() {
    nextArtist_ = nullptr;
    nextTitle_ = nullptr;
}

Artist& TitleList::AddArtist() {
    // Each Artist has its own allocation, so references to it survive when the vector grows or is
    // reordered.
    artists_.push_back(std::make_unique<Artist>());
    return *artists_.back();
}

void TitleList::ForgetReferencesTo(const Title* title, const Artist* artist) {
    // Each pair is set and cleared together; a reference into a removed record would dangle.
    if ((title != nullptr && currentTitle_ == title) ||
        (artist != nullptr && currentArtist_ == artist)) {
        ClearCurrent();
    }
    if ((title != nullptr && nextTitle_ == title) || (artist != nullptr && nextArtist_ == artist)) {
        ClearNext();
    }
}

// The titles go first, as the run is found through the Artist. The count ends the loop, not just a
// null link, since another artist's titles may follow in the chain. An artist owned by this list
// is destroyed here, so the caller's reference must not be used afterwards.
void TitleList::RemoveArtist(Artist& artist) {
    ForgetReferencesTo(nullptr, &artist);
    Title* title = artist.firstTitle_;
    for (std::int32_t i = 0; i < artist.titleCount_ && title != nullptr; ++i) {
        Title* next = TitleChain::Next(title);
        titles_.Erase(*title);
        title = next;
    }
    const auto found = std::find_if(artists_.begin(), artists_.end(),
                                    [&](const auto& owned) { return owned.get() == &artist; });
    if (found != artists_.end()) {
        artists_.erase(found);
    }
}

// An artist's first title goes to the end of the chain, later ones right behind the last of the
// run. This keeps runs unbroken: A1 A2 B1 becomes A1 A2 A3 B1 when A gets a title.
Title& TitleList::AddTitle(Artist& artist) {
    if (artist.titleCount_ <= 0 || artist.firstTitle_ == nullptr) {
        Title& title = titles_.PushBack();
        artist.firstTitle_ = &title;
        artist.lastTitle_ = &title;
        artist.titleCount_ = 1;
        return title;
    }
    ++artist.titleCount_;
    Title& title = titles_.InsertAfter(*artist.lastTitle_);
    artist.lastTitle_ = &title;
    return title;
}

void TitleList::RemoveTitle(Artist& artist, std::int32_t index) {
    Title* title = TitleOfArtist(artist, index);
    if (title == nullptr) {
        return;
    }
    ForgetReferencesTo(title, nullptr);
    // The ends of the run are moved before the erase, as Next and Previous read the links of the
    // title itself.
    --artist.titleCount_;
    if (artist.titleCount_ == 0) {
        artist.firstTitle_ = nullptr;
        artist.lastTitle_ = nullptr;
    } else if (artist.firstTitle_ == title) {
        artist.firstTitle_ = TitleChain::Next(title);
    } else if (artist.lastTitle_ == title) {
        artist.lastTitle_ = TitleChain::Previous(title);
    }
    titles_.Erase(*title);
}

Title* TitleList::TitleOfArtist(const Artist& artist, std::int32_t index) const {
    if (index < 0 || index >= artist.titleCount_) {
        return nullptr;
    }
    if (index == artist.titleCount_ - 1) {
        return artist.lastTitle_;
    }
    Title* title = artist.firstTitle_;
    for (std::int32_t i = 0; i < index && title != nullptr; ++i) {
        title = TitleChain::Next(title);
    }
    return title;
}

// A size that differs from the run's count changes nothing. The entries themselves are not checked
// and must be this artist's titles, each once.
void TitleList::RearrangeRun(Artist& artist, std::span<Title* const> order) {
    if (artist.firstTitle_ == nullptr ||
        order.size() != static_cast<std::size_t>(artist.titleCount_)) {
        return;
    }
    titles_.Rearrange(*artist.firstTitle_, order);
    artist.firstTitle_ = order.front();
    artist.lastTitle_ = order.back();
}

// Moves only the owners; the chain of titles keeps its order. Each artist taken leaves an empty
// slot, which is how a duplicate shows: for X Y Z and the order Z X Z, the third step finds slot 2
// empty, then Z returns to slot 2 and X to slot 0.
void TitleList::RearrangeArtists(std::span<Artist* const> order) {
    if (order.size() != artists_.size()) {
        return;
    }
    std::unordered_map<const Artist*, std::size_t> place;
    place.reserve(artists_.size());
    for (std::size_t i = 0; i < artists_.size(); ++i) {
        place.emplace(artists_[i].get(), i);
    }
    std::vector<std::unique_ptr<Artist>> arranged(artists_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto found = place.find(order[i]);
        if (found == place.end() || !artists_[found->second]) {
            // Not a permutation: put back what was taken, so the order stays as it was.
            for (std::size_t j = 0; j < i; ++j) {
                artists_[place.at(order[j])] = std::move(arranged[j]);
            }
            return;
        }
        arranged[i] = std::move(artists_[found->second]);
    }
    artists_ = std::move(arranged);
}

// The protected paths are kept.
void TitleList::ClearTitleList() {
    ClearCurrent();
    ClearNext();
    titles_.Clear();
    artists_.clear();
}

bool TitleList::IsProtectedPath(const std::string& path) const {
    return std::find(protectedPaths_.begin(), protectedPaths_.end(), path) != protectedPaths_.end();
}

void TitleList::ProtectPath(const std::string& path) {
    if (!IsProtectedPath(path)) {
        protectedPaths_.push_back(path);
    }
}

void TitleList::ReleasePath(const std::string& path) {
    std::erase(protectedPaths_, path);
}

void RefreshFormat(Title& title) {
    const Entry entry = EntryAt(title.Path);
    // A folder or an empty file counts as missing.
    title.Format = entry.kind == EntryKind::file && entry.size > 0 ? Availability::present
                                                                   : Availability::missing;
}

TitleChain::iterator ArtistRun::begin() const {
    return TitleChain::At(artist_.FirstTitle());
}

// The end is the title behind the run, which may belong to another artist, or null at the end of
// the chain.
TitleChain::iterator ArtistRun::end() const {
    const Title* last = artist_.LastTitle();
    return TitleChain::At(last == nullptr ? nullptr : TitleChain::Next(last));
}

}  // namespace tonvaro
