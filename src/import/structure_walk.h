// The walks TagLib makes over a file's chunks (RIFF, AIFF), atoms (MP4) and metadata blocks
// (FLAC) when it opens the file, made first here, with bounds. TagLib goes on for as many as the
// file holds: 4 million empty chunks in 32 MB cost it 40 s and 750 MB, and atoms nested a million
// deep would overflow its stack. A file whose walk stays within the bounds costs TagLib little;
// one that goes beyond them, or whose parts claim more than their parent or the file holds, is
// judged by its header alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tonvaro {

// Reads up to into.size() bytes at `offset` (counted from where the head begins) and returns how
// many it read.
using ReadBytes = std::function<std::size_t(std::uint64_t offset, std::span<unsigned char> into)>;

// A file as the walks see it: its head in memory, the rest read where a walk goes beyond it.
class StructureBytes {
  public:
    // `size` counts from where `head` begins; `more` may be empty, for a file that is its head.
    StructureBytes(std::span<const unsigned char> head, std::uint64_t size, const ReadBytes& more)
        : head_(head), size_(size), more_(more) {}

    [[nodiscard]] std::uint64_t size() const { return size_; }
    // Fills `into` from `offset`; false where the file holds fewer bytes there.
    [[nodiscard]] bool Read(std::uint64_t offset, std::span<unsigned char> into) const;

  private:
    std::span<const unsigned char> head_;
    std::uint64_t size_;
    const ReadBytes& more_;
};

// The most chunks, atoms and metadata blocks TagLib is left to walk, and how deep atoms nest.
// Real files have tens of chunks and blocks and a few hundred atoms, nested up to seven deep.
inline constexpr std::size_t kMostChunks = 1024;
inline constexpr std::size_t kMostAtoms = 8192;
inline constexpr std::size_t kDeepestAtom = 24;
inline constexpr std::size_t kMostFlacBlocks = 1024;
// The most bytes TagLib may read whole for the tags and the properties, all parts together: the
// chunks and atoms it reads in one block (an ID3v2 tag as long as its header says), and FLAC's
// metadata blocks. An embedded picture beyond this is no picture anyway (kMaxPictureBytes).
inline constexpr std::uint64_t kMostBytesReadWhole = std::uint64_t{16} << 20;

// Whether TagLib's walk over the chunks of a RIFF (WAV, little-endian) or IFF (AIFF, big-endian)
// file stays within the bounds, every chunk within the file. TagLib ends its walk at a chunk
// whose name is no name, and so does this one.
[[nodiscard]] bool RiffChunksFit(const StructureBytes& file, bool bigEndian);

// Whether TagLib's walk over the atoms of an MP4 file stays within the bounds, every atom within
// the file and the atom that holds it.
[[nodiscard]] bool Mp4AtomsFit(const StructureBytes& file);

// Whether the metadata blocks of a FLAC stream (after "fLaC") stay within the bounds and the file.
[[nodiscard]] bool FlacBlocksFit(const StructureBytes& file);

}  // namespace tonvaro
