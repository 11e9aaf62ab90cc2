// The in-memory title list: list options, artists and their titles, the selection references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tonvaro {

// How a title's volume sets its level; the list file stores the number of each.
enum class VolumeMode : std::int32_t {
    relativeToStandard = 0,  // a title's volume spans from the standard volume to full
    absolute = 1,            // a title's volume is its level
    oneForAll = 2,           // the standard volume for every title, title volumes ignored
};

// The mode of a stored number; a number of no mode (a hand-edited file) is the relative one.
[[nodiscard]] constexpr VolumeMode VolumeModeOfNumber(std::int32_t number) {
    return number == 1 || number == 2 ? static_cast<VolumeMode>(number)
                                      : VolumeMode::relativeToStandard;
}

// The fields carry the list file's key names; the comments say what they mean.
struct ListOptions {
    // Where the main window stands on the screen.
    std::int32_t WindowX = -1;
    std::int32_t WindowY = -1;
    // The highest rotation position a title may have to be drawn.
    std::int32_t MaxPos = 0;
    // The position a played title goes back to, before its priority brings it nearer; 0 or less
    // means the number of titles minus one.
    std::int32_t lastPos = 0;
    // The standard volume, in percent.
    std::int32_t GlobalVolume = 0;
    tonvaro::VolumeMode VolumeMode = tonvaro::VolumeMode::relativeToStandard;
    // The draw leaves out the current title's artist while another candidate remains. Off in
    // every list that never turned it on; its key is written only when on.
    bool KeepArtistsApart = false;
    // Each title plays at a gain that brings it to the reference loudness. Off in every list
    // that never turned it on; its key is written only when on, after the others.
    bool MatchLoudness = false;
};

// Whether a title's file is there, as `Format` holds it (the list file stores the numbers).
enum class Availability : std::int32_t {
    missing = 0,
    present = 2,  // a non-empty file exists at `Path`; only such titles can be drawn
};

// The longest artist name or title that the importer and the dialogs give: far beyond any real
// name, and short enough for the windows that show and measure them. A list file may hold longer
// ones; they load and save unchanged.
inline constexpr std::size_t kMaxNameLength = 1000;

// What the title dialog edits of a title: every field but its rotation position and whether
// its file is there.
// The fields carry the list file's key names; the comments say what they mean.
struct TitleFields {
    std::string Titel;                // the title's name
    std::string ID;                   // the video's identifier at its portal
    std::int32_t VideoSharingID = 0;  // the portal's number
    // Milliseconds left out at the file's start and at its end.
    std::int32_t StartOffset = 0;
    std::int32_t EndOffset = 0;
    std::int32_t Lautstaerke = 0;  // the title's volume, in percent
    // How much nearer than lastPos the title goes back after it played, in percent.
    std::int32_t Prioritaet = 0;
    std::string Path;  // the file, relative to the program's folder or absolute
};

struct Title : TitleFields {
    Availability Format = Availability::missing;  // whether the file is there
    // The rotation position: one step nearer the draw with every title played.
    std::int32_t Position = 0;
};

// An artist's run of titles is kept by TitleList alone, so that `TitleCount` and `FirstTitle`
// always describe consecutive titles of `Titles`.
class Artist {
  public:
    std::string Name;

    [[nodiscard]] std::int32_t TitleCount() const { return titleCount_; }
    // nullptr exactly when TitleCount() is 0.
    [[nodiscard]] Title* FirstTitle() const { return firstTitle_; }
    [[nodiscard]] Title* LastTitle() const { return lastTitle_; }

  private:
    friend class TitleList;
    std::int32_t titleCount_ = 0;
    Title* firstTitle_ = nullptr;
    Title* lastTitle_ = nullptr;  // so that adding a title and walking a run cost no search
};

// The sequence of all titles. Titles never move in memory: references to them stay valid until
// the title itself is erased, whatever is inserted, erased or rearranged around it.
class TitleChain {
    struct Node;

  public:
    template <class T>
    class Iterator {
      public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Title;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        Iterator() = default;
        reference operator*() const { return *title_; }
        pointer operator->() const { return title_; }
        Iterator& operator++() {
            title_ = TitleChain::Next(title_);
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator&) const = default;

      private:
        friend class TitleChain;
        explicit Iterator(T* title) : title_(title) {}
        T* title_ = nullptr;
    };
    using iterator = Iterator<Title>;
    using const_iterator = Iterator<const Title>;

    TitleChain();
    TitleChain(const TitleChain&) = delete;
    TitleChain& operator=(const TitleChain&) = delete;
    ~TitleChain();

    [[nodiscard]] iterator begin() { return iterator(head_); }
    [[nodiscard]] iterator end() { return iterator(nullptr); }
    [[nodiscard]] const_iterator begin() const { return const_iterator(head_); }
    [[nodiscard]] const_iterator end() const { return const_iterator(nullptr); }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] Title* front() const { return head_; }
    [[nodiscard]] Title* back() const { return tail_; }

    [[nodiscard]] static iterator At(Title* title) { return iterator(title); }
    // The title after or before the given one, or nullptr at either end.
    [[nodiscard]] static Title* Next(const Title* title);
    [[nodiscard]] static Title* Previous(const Title* title);

    Title& PushBack();
    Title& InsertAfter(Title& position);
    void Erase(Title& title);
    void Clear();
    // Relinks the `order.size()` titles that stand one after the other from `segmentFirst` so
    // that they stand in the given order, in the same place. `order` must hold exactly those
    // titles.
    void Rearrange(Title& segmentFirst, std::span<Title* const> order);

  private:
    // The titles live in blocks, one after the other in the order they were made, so that a walk
    // over the list (a change of titles walks all of them) reads memory in order instead of
    // chasing a pointer to a separate allocation for every title.
    class Blocks;

    Title& Link(Node* node, Title* after);

    Title* head_ = nullptr;
    Title* tail_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<Blocks> blocks_;
};

// Every title and artist, as a range of mutable records; the sequence itself stays TitleList's.
class TitleRange {
  public:
    explicit TitleRange(TitleChain& titles) : titles_(titles) {}
    [[nodiscard]] TitleChain::iterator begin() const { return titles_.begin(); }
    [[nodiscard]] TitleChain::iterator end() const { return titles_.end(); }

  private:
    TitleChain& titles_;
};

class TitleList {
  public:
    TitleList() = default;
    TitleList(const TitleList&) = delete;
    TitleList& operator=(const TitleList&) = delete;

    ListOptions Options;
    std::int32_t LoadedListIndex = -1;

    // Owned one by one, so that artists keep their address when the sequence is reordered. The
    // artists' names may be changed through these pointers; their runs only through the
    // operations below.
    [[nodiscard]] const std::vector<std::unique_ptr<Artist>>& Artists() const { return artists_; }
    [[nodiscard]] const TitleChain& Titles() const { return titles_; }
    // The same titles, for changing their fields.
    [[nodiscard]] TitleRange EveryTitle() { return TitleRange(titles_); }

    // The selection references. Each pair is set and cleared together; a set title belongs to
    // the run of its artist.
    [[nodiscard]] Title* CurrentTitle() const { return currentTitle_; }
    [[nodiscard]] Artist* CurrentArtist() const { return currentArtist_; }
    [[nodiscard]] Title* NextTitle() const { return nextTitle_; }
    [[nodiscard]] Artist* NextArtist() const { return nextArtist_; }
    void SetCurrent(Artist& artist, Title& title);
    void SetNext(Artist& artist, Title& title);
    void ClearCurrent();
    void ClearNext();

    Artist& AddArtist();
    // Removes the artist's whole run, then the artist.
    void RemoveArtist(Artist& artist);
    // The new title stands directly after the artist's last title, or at the end of `Titles`
    // when the artist has none yet.
    Title& AddTitle(Artist& artist);
    // An index outside the run removes nothing.
    void RemoveTitle(Artist& artist, std::int32_t index);
    // nullptr when the index lies outside the run.
    [[nodiscard]] Title* TitleOfArtist(const Artist& artist, std::int32_t index) const;
    // Puts the artist's run into the given order (a permutation of the run) in place, and makes
    // its first element the artist's `FirstTitle`.
    void RearrangeRun(Artist& artist, std::span<Title* const> order);
    // Puts `Artists` into the given order, a permutation of its records; `Titles` stays.
    void RearrangeArtists(std::span<Artist* const> order);
    // Clears the selection references, then removes every title and artist; `Options` and
    // `LoadedListIndex` stay.
    void ClearTitleList();

    // Set while the file at a path is known to hold something that is not a title list (or that
    // could not be read), so that saving the list to that path would destroy it.
    [[nodiscard]] bool IsProtectedPath(const std::string& path) const;
    void ProtectPath(const std::string& path);
    void ReleasePath(const std::string& path);

  private:
    void ForgetReferencesTo(const Title* title, const Artist* artist);

    std::vector<std::unique_ptr<Artist>> artists_;
    TitleChain titles_;
    Title* currentTitle_ = nullptr;
    Artist* currentArtist_ = nullptr;
    Title* nextTitle_ = nullptr;
    Artist* nextArtist_ = nullptr;
    std::vector<std::string> protectedPaths_;
};

// Sets `Format` from the file system: present when a file of at least one byte is at `Path`.
void RefreshFormat(Title& title);

// Walks an artist's run, `TitleCount` titles from `FirstTitle`.
class ArtistRun {
  public:
    explicit ArtistRun(const Artist& artist) : artist_(artist) {}
    [[nodiscard]] TitleChain::iterator begin() const;
    [[nodiscard]] TitleChain::iterator end() const;

  private:
    const Artist& artist_;
};

}  // namespace tonvaro
