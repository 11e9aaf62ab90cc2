// The name order of artists and of each artist's titles: A-Z folded, the empty name first;
// records that compare equal keep their order.
#pragma once

#include "core/title_list.h"

namespace tonvaro {

// Reorders only `Artists`; each artist keeps its run where it is in `Titles`. Records never move
// in memory, so the selection references and FirstTitle stay on their records.
void SortArtists(TitleList& list);
// Reorders the artist's run in place.
void SortTitlesOfArtist(TitleList& list, Artist& artist);

}  // namespace tonvaro
