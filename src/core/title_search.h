// The titles of a list as a typed filter finds them: each artist and title folded once when the
// index is built, so that a keystroke only compares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/title_list.h"

namespace tonvaro {

// A title by its place: the artist's index in `Artists` and the title's index in its run.
struct TitlePlace {
    int artist = 0;
    std::int32_t title = 0;
    friend bool operator==(const TitlePlace&, const TitlePlace&) = default;
};

class TitleSearchIndex {
  public:
    TitleSearchIndex() = default;
    // Every title of the list, artist by artist in the order of `Artists`.
    explicit TitleSearchIndex(const TitleList& list);
    // One more title, after the others.
    void Add(TitlePlace place, std::string_view artistName, std::string_view titel);

    // The titles whose artist name or title holds every typed word (case and accents aside), in
    // the index's order; every title for a text without words.
    [[nodiscard]] std::vector<TitlePlace> Find(std::string_view typed) const;
    // The same, as each title's number in the order of adding (from 0).
    [[nodiscard]] std::vector<std::uint32_t> FindOrdinals(std::string_view typed) const;

    [[nodiscard]] std::size_t size() const { return places_.size(); }

  private:
    // "artist\ntitle" of every title folded, one after the other; a word never holds a line
    // break, so no word is found across the two.
    std::string folded_;
    std::vector<std::size_t> ends_;  // where each title's text ends in folded_
    std::vector<TitlePlace> places_;
};

}  // namespace tonvaro
