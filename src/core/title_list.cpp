#include "core/title_list.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "core/file_system.h"

namespace tonvaro {

struct TitleChain::Node : Title {
    Node* previous = nullptr;
    Node* next = nullptr;
};

Title* TitleChain::Next(const Title* title) {
    return static_cast<const Node*>(title)->next;
}

Title* TitleChain::Previous(const Title* title) {
    return static_cast<const Node*>(title)->previous;
}

Title& TitleChain::Link(std::unique_ptr<Node> owned, Title* after) {
    Node* node = owned.release();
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
    return Link(std::make_unique<Node>(), tail_);
}

Title& TitleChain::InsertAfter(Title& position) {
    return Link(std::make_unique<Node>(), &position);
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
    delete node;
}

void TitleChain::Clear() {
    Node* node = static_cast<Node*>(head_);
    while (node != nullptr) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    head_ = tail_ = nullptr;
    size_ = 0;
}

void TitleChain::Rearrange(Title& segmentFirst, std::span<Title* const> order) {
    if (order.empty()) {
        return;
    }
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

void TitleList::RearrangeRun(Artist& artist, std::span<Title* const> order) {
    if (artist.firstTitle_ == nullptr ||
        order.size() != static_cast<std::size_t>(artist.titleCount_)) {
        return;
    }
    titles_.Rearrange(*artist.firstTitle_, order);
    artist.firstTitle_ = order.front();
    artist.lastTitle_ = order.back();
}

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
    title.Format = entry.kind == EntryKind::file && entry.size > 0 ? Availability::present
                                                                   : Availability::missing;
}

TitleChain::iterator ArtistRun::begin() const {
    return TitleChain::At(artist_.FirstTitle());
}

TitleChain::iterator ArtistRun::end() const {
    const Title* last = artist_.LastTitle();
    return TitleChain::At(last == nullptr ? nullptr : TitleChain::Next(last));
}

}  // namespace tonvaro
