/*
 * Both sorts collect pointers to the records in their present order, sort only those pointers by
 * name, and then hand the finished order to the list to apply.
 */
#include "core/name_order.h"

#include <algorithm>
#include <vector>

#include "core/text_rules.h"

namespace tonvaro {

void SortArtists(TitleList& list) {
    std::vector<Artist*> order;
    order.reserve(list.Artists().size());
    for (const auto& artist : list.Artists()) {
        order.push_back(artist.get());
    }
    // Names "b", "A", "a" come out as "A", "a", "b": the last two compare as 0, so neither
    // precedes the other.
    std::stable_sort(order.begin(), order.end(), [](const Artist* a, const Artist* b) {
        return CompareNamesIgnoringCase(a->Name, b->Name) < 0;
    });
    list.RearrangeArtists(order);
}

void SortTitlesOfArtist(TitleList& list, Artist& artist) {
    std::vector<Title*> order;
    order.reserve(static_cast<std::size_t>(artist.TitleCount()));
    for (Title& title : ArtistRun(artist)) {
        order.push_back(&title);
    }
    std::stable_sort(order.begin(), order.end(), [](const Title* a, const Title* b) {
        return CompareNamesIgnoringCase(a->Titel, b->Titel) < 0;
    });
    list.RearrangeRun(artist, order);
}

}  // namespace tonvaro
