#include "core/title_search.h"

#include "core/text_search.h"

namespace tonvaro {

TitleSearchIndex::TitleSearchIndex(const TitleList& list) {
    const auto& artists = list.Artists();
    for (std::size_t a = 0; a < artists.size(); ++a) {
        std::string artistFolded = FoldedForSearch(artists[a]->Name);
        artistFolded += '\n';
        std::int32_t index = 0;
        for (const Title& title : ArtistRun(*artists[a])) {
            folded_ += artistFolded;
            AppendFoldedForSearch(title.Titel, folded_);
            ends_.push_back(folded_.size());
            places_.push_back({static_cast<int>(a), index++});
        }
    }
}

std::vector<TitlePlace> TitleSearchIndex::Find(std::string_view typed) const {
    const std::vector<std::string> words = SearchWords(typed);
    if (words.empty()) {
        return places_;
    }
    std::vector<TitlePlace> found;
    const std::string_view all(folded_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (ContainsAllWords(all.substr(start, ends_[i] - start), words)) {
            found.push_back(places_[i]);
        }
        start = ends_[i];
    }
    return found;
}

}  // namespace tonvaro
