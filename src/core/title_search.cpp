/*
 * Searches titles by scanning one folded string, cut into titles by end offsets. Adding a title
 * extends the text, the offsets and the places together, so one ordinal serves both arrays. A
 * search collects ordinals first, then looks up their places.
 */
#include "core/title_search.h"

#include "core/text_search.h"

namespace tonvaro {

TitleSearchIndex::TitleSearchIndex(const TitleList& list) {
    const auto& artists = list.Artists();
    for (std::size_t a = 0; a < artists.size(); ++a) {
        std::int32_t index = 0;
        for (const Title& title : ArtistRun(*artists[a])) {
            Add({static_cast<int>(a), index++}, artists[a]->Name, title.Titel);
        }
    }
}

void TitleSearchIndex::Add(TitlePlace place, std::string_view artistName, std::string_view titel) {
    AppendFoldedForSearch(artistName, folded_);
    folded_ += '\n';
    AppendFoldedForSearch(titel, folded_);
    // Also the next title's start: with ends 9 and 20, the second title is bytes 9 to 19.
    ends_.push_back(folded_.size());
    places_.push_back(place);
}

std::vector<std::uint32_t> TitleSearchIndex::FindOrdinals(std::string_view typed) const {
    const std::vector<std::string> words = SearchWords(typed);
    std::vector<std::uint32_t> found;
    const std::string_view all(folded_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (ContainsAllWords(all.substr(start, ends_[i] - start), words)) {
            found.push_back(static_cast<std::uint32_t>(i));
        }
        // Moves on after a miss too, or the next slice would still hold this title's text.
        start = ends_[i];
    }
    return found;
}

std::vector<TitlePlace> TitleSearchIndex::Find(std::string_view typed) const {
    std::vector<TitlePlace> found;
    for (const std::uint32_t i : FindOrdinals(typed)) {
        found.push_back(places_[i]);
    }
    return found;
}

}  // namespace tonvaro
