// What the first bytes of a file say it holds, read without a tag library. TagLib searches a
// file whose start it does not recognise for a frame or a signature, to its end if need be (about
// 10 MB/s): only a file whose head is a format's own header goes to it, as that format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "import/structure_walk.h"

namespace tonvaro {

enum class AudioFormat {
    unknown,
    mpeg,  // MPEG-1/2/2.5 audio, layers I to III
    flac,
    oggVorbis,
    oggOpus,
    oggSpeex,
    oggFlac,
    wav,
    aiff,
    mp4,
    asf,
    ape,
    musepack,
    wavPack,
    trueAudio,
    // Not read by TagLib; taken by their own signature where the name claims them.
    adts,
    ac3,
    matroska,
};

// How many bytes of a file, from where its audio begins, FormatOfHead wants to see.
inline constexpr std::size_t kAudioHeadSize = 256 * 1024;

// The length of the ID3v2 tag at the start of `start` (header, body and footer), 0 when it holds
// none; a tag needs at most its first 10 bytes to be measured.
[[nodiscard]] std::uint64_t Id3v2TagLength(std::span<const unsigned char> start);

// The format whose header `head` begins with, where `head` is what follows the ID3v2 tag (if any),
// up to kAudioHeadSize bytes or the end of the file. MPEG audio may follow padding or junk: it is
// taken when `head` holds two consecutive frames whose headers agree (as TagLib checks a frame),
// so that TagLib's own search ends within `head`.
[[nodiscard]] AudioFormat FormatOfHead(std::span<const unsigned char> head);

// TagLib finds the length of an Ogg stream in its last page, searching backwards from the end
// for it: the last kTailSize bytes (a page is at most 65,307 bytes long) must hold its signature,
// which TailSignature names (empty for the formats TagLib reads from the start only).
inline constexpr std::size_t kTailSize = 66 * 1024;
[[nodiscard]] std::string_view TailSignature(AudioFormat format);

// Whether TagLib reads the format.
[[nodiscard]] bool TagLibReads(AudioFormat format);

// Whether the header in `head` describes sound, for a file read without TagLib: a sample rate and
// channels where the header holds them where FormatOfHead looked (FLAC, WAV, AIFF); the found
// frames or codec header elsewhere; an audio stream among the header objects of ASF.
[[nodiscard]] bool HeadDescribesSound(AudioFormat format, std::span<const unsigned char> head);

// TagLib trusts the counts of records a format's header claims and reads that many, past the
// end of their object and of the file if need be: 65,535 claimed in a few bytes cost it seconds;
// and it walks every chunk, atom and metadata block a file holds. StructureLength is how many
// bytes of the file (from where `head` begins) StructureFits wants in `head`, when that is more
// than kAudioHeadSize (0 where the head suffices; so far for ASF, whose header is read whole).
// StructureFits says whether TagLib's reading stays within the bounds and the file (`fileSize`
// bytes from where `head` begins): for ASF, the header's objects lie within the header and the
// file and the records each claims fill exactly its size; for WAV, AIFF, MP4 and FLAC, the walks
// of structure_walk.h, reading through `more` what lies beyond `head` (without it, nothing does).
[[nodiscard]] std::uint64_t StructureLength(AudioFormat format,
                                            std::span<const unsigned char> head);
[[nodiscard]] bool StructureFits(AudioFormat format, std::span<const unsigned char> head,
                                 std::uint64_t fileSize, const ReadBytes& more = {});

}  // namespace tonvaro
