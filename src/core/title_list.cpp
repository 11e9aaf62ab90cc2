#include "core/title_list.h"

#include <algorithm>
#include <cassert>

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

Artist& TitleList::AddArtist() {
    Artists.push_back(std::make_unique<Artist>());
    return *Artists.back();
}

void TitleList::ForgetReferencesTo(const Title* title, const Artist* artist) {
    // Each pair is set and cleared together; a reference into a removed record would dangle.
    if ((title != nullptr && currentTitle == title) ||
        (artist != nullptr && currentArtist == artist)) {
        currentTitle = nullptr;
        currentArtist = nullptr;
    }
    if ((title != nullptr && nextTitle == title) || (artist != nullptr && nextArtist == artist)) {
        nextTitle = nullptr;
        nextArtist = nullptr;
    }
}

void TitleList::RemoveArtist(Artist& artist) {
    ForgetReferencesTo(nullptr, &artist);
    Title* title = artist.FirstTitle;
    for (std::int32_t i = 0; i < artist.TitleCount && title != nullptr; ++i) {
        Title* next = TitleChain::Next(title);
        Titles.Erase(*title);
        title = next;
    }
    const auto found = std::find_if(Artists.begin(), Artists.end(),
                                    [&](const auto& owned) { return owned.get() == &artist; });
    if (found != Artists.end()) {
        Artists.erase(found);
    }
}

Title& TitleList::AddTitle(Artist& artist) {
    if (artist.TitleCount <= 0 || artist.FirstTitle == nullptr) {
        Title& title = Titles.PushBack();
        artist.FirstTitle = &title;
        artist.TitleCount = 1;
        return title;
    }
    Title* last = TitleOfArtist(artist, artist.TitleCount - 1);
    assert(last != nullptr);
    ++artist.TitleCount;
    return Titles.InsertAfter(*last);
}

void TitleList::RemoveTitle(Artist& artist, std::int32_t index) {
    Title* title = TitleOfArtist(artist, index);
    if (title == nullptr) {
        return;
    }
    ForgetReferencesTo(title, nullptr);
    --artist.TitleCount;
    if (artist.TitleCount == 0) {
        artist.FirstTitle = nullptr;
    } else if (artist.FirstTitle == title) {
        artist.FirstTitle = TitleChain::Next(title);
    }
    Titles.Erase(*title);
}

Title* TitleList::TitleOfArtist(const Artist& artist, std::int32_t index) const {
    if (index < 0 || index >= artist.TitleCount) {
        return nullptr;
    }
    Title* title = artist.FirstTitle;
    for (std::int32_t i = 0; i < index && title != nullptr; ++i) {
        title = TitleChain::Next(title);
    }
    return title;
}

void TitleList::RearrangeRun(Artist& artist, std::span<Title* const> order) {
    if (artist.FirstTitle == nullptr ||
        order.size() != static_cast<std::size_t>(artist.TitleCount)) {
        return;
    }
    Titles.Rearrange(*artist.FirstTitle, order);
    artist.FirstTitle = order.front();
}

void TitleList::ClearTitleList() {
    currentTitle = nullptr;
    currentArtist = nullptr;
    nextTitle = nullptr;
    nextArtist = nullptr;
    Titles.Clear();
    Artists.clear();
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
    title.Format =
        entry.kind == EntryKind::File && entry.size > 0 ? kFormatAvailable : kFormatMissing;
}

TitleChain::iterator ArtistRun::begin() const {
    return TitleChain::At(artist_.FirstTitle);
}

TitleChain::iterator ArtistRun::end() const {
    Title* title = artist_.FirstTitle;
    for (std::int32_t i = 0; i < artist_.TitleCount && title != nullptr; ++i) {
        title = TitleChain::Next(title);
    }
    return TitleChain::At(title);
}

}  // namespace tonvaro
