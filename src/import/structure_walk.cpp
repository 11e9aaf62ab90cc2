#include "import/structure_walk.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "import/audio_head.h"

namespace tonvaro {
namespace {

std::uint32_t BigEndian32(std::span<const unsigned char, 4> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t LittleEndian32(std::span<const unsigned char, 4> bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[1]} << 8 | bytes[0];
}

std::string_view NameOf(std::span<const unsigned char, 4> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// --- RIFF and IFF ----------------------------------------------------------------------------

// As TagLib takes a chunk's name: four printable ASCII characters.
bool IsChunkName(std::span<const unsigned char, 4> name) {
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return c >= 32 && c <= 126; });
}

// The bytes TagLib reads whole of a chunk: an ID3v2 tag as long as its own header says (it reads
// no further than that, nor does it stop at the chunk's end), the chunks it reads for the tags
// and the properties of WAV and AIFF, nothing of the others.
std::uint64_t ChunkReadWhole(const StructureBytes& file, std::string_view name, std::uint64_t body,
                             std::uint64_t size) {
    if (IsOneOf(name, {"ID3 ", "id3 "})) {
        std::array<unsigned char, 10> header{};
        return file.Read(body, header) ? Id3v2TagLength(header) : 0;
    }
    return IsOneOf(name, {"fmt ", "fact", "LIST", "COMM"}) ? size : 0;
}

// --- MP4 -------------------------------------------------------------------------------------

// The atoms TagLib descends into, and those it reads whole outside "ilst" (whose items it reads
// whole).
constexpr std::array<std::string_view, 11> kContainers{
    "moov", "udta", "mdia", "meta", "ilst", "stbl", "minf", "moof", "traf", "trak", "stsd"};

bool IsAtomName(std::span<const unsigned char, 4> name) {
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return (c >= 32 && c <= 126) || c == 0xA9; });
}

class AtomWalk {
  public:
    explicit AtomWalk(const StructureBytes& file) : file_(file) {}

    bool Fits() {
        for (std::uint64_t at = 0; fits_ && at + 8 <= file_.size();) {
            const Step step = Atom(at, file_.size(), 0, false);
            if (step.ends) {
                break;
            }
            at = step.next;
        }
        return fits_;
    }

  private:
    // Where TagLib goes on after an atom, or that its walk ends there.
    struct Step {
        std::uint64_t next = 0;
        bool ends = false;
    };

    Step Refuse() {
        fits_ = false;
        return {0, true};
    }

    Step Atom(std::uint64_t at, std::uint64_t parentEnd, std::size_t depth, bool inItemList) {
        if (++atoms_ > kMostAtoms || depth > kDeepestAtom) {
            return Refuse();
        }
        std::array<unsigned char, 8> header{};
        if (!file_.Read(at, header)) {
            return {0, true};
        }
        std::uint64_t length = BigEndian32(std::span(header).first<4>());
        std::uint64_t body = at + 8;
        if (length == 0) {
            length = file_.size() - at;  // to the end of the file
        } else if (length == 1) {
            std::array<unsigned char, 8> large{};
            if (!file_.Read(body, large)) {
                return Refuse();
            }
            length = std::uint64_t{BigEndian32(std::span(large).first<4>())} << 32 |
                     BigEndian32(std::span(large).last<4>());
            body += 8;
        }
        if (length < 8) {
            return {0, true};  // TagLib's walk ends at a size no atom has
        }
        if (length > file_.size() - at || length > parentEnd - at) {
            return Refuse();
        }
        const std::span<const unsigned char, 4> name = std::span(header).last<4>();
        if (!IsAtomName(name)) {
            return {0, true};
        }
        const std::string_view type = NameOf(name);
        if (inItemList || IsOneOf(type, {"mvhd", "mdhd", "hdlr", "stsd"})) {
            readWhole_ += length;
            if (readWhole_ > kMostBytesReadWhole) {
                return Refuse();
            }
        }
        const std::uint64_t end = at + length;
        if (std::find(kContainers.begin(), kContainers.end(), type) == kContainers.end()) {
            return {end, false};
        }
        std::uint64_t child = body + ChildOffset(type, body);
        if (child > end) {
            return Refuse();
        }
        while (child < end) {
            const Step step = Atom(child, end, depth + 1, type == "ilst");
            if (step.ends) {
                return step;
            }
            child = step.next;
        }
        return {child, false};
    }

    // Where the children of a container begin after its header: "meta" is a full atom (with 4
    // bytes of version and flags) unless a child's name follows at once, as QuickTime writes it;
    // "stsd" has a version, flags and a count.
    std::uint64_t ChildOffset(std::string_view type, std::uint64_t body) const {
        if (type == "stsd") {
            return 8;
        }
        if (type != "meta") {
            return 0;
        }
        std::array<unsigned char, 8> next{};
        const bool childFollows =
            file_.Read(body, next) &&
            IsOneOf(NameOf(std::span(next).last<4>()), {"hdlr", "ilst", "mhdr", "ctry", "lang"});
        return childFollows ? 0 : 4;
    }

    const StructureBytes& file_;
    std::size_t atoms_ = 0;
    std::uint64_t readWhole_ = 0;
    bool fits_ = true;
};

}  // namespace

bool StructureBytes::Read(std::uint64_t offset, std::span<unsigned char> into) const {
    if (offset > size_ || into.size() > size_ - offset) {
        return false;
    }
    if (offset <= head_.size() && into.size() <= head_.size() - offset) {
        std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
    }
    return more_ && more_(offset, into) == into.size();
}

bool RiffChunksFit(const StructureBytes& file, bool bigEndian) {
    std::size_t chunks = 0;
    std::uint64_t readWhole = 0;
    // After the form's name and size and its type, as TagLib walks them.
    for (std::uint64_t at = 12; at + 8 <= file.size();) {
        std::array<unsigned char, 8> header{};
        if (!file.Read(at, header)) {
            return false;
        }
        const std::span<const unsigned char, 4> name = std::span(header).first<4>();
        if (!IsChunkName(name)) {
            return true;  // where TagLib's walk ends
        }
        const std::span<const unsigned char, 4> sizeBytes = std::span(header).last<4>();
        const std::uint64_t size = bigEndian ? BigEndian32(sizeBytes) : LittleEndian32(sizeBytes);
        if (++chunks > kMostChunks || size > file.size() - at - 8) {
            return false;
        }
        readWhole += ChunkReadWhole(file, NameOf(name), at + 8, size);
        if (readWhole > kMostBytesReadWhole) {
            return false;
        }
        at += 8 + size;
        // An odd size is followed by a padding byte, which TagLib skips when it is zero or when
        // a chunk's name follows it.
        std::array<unsigned char, 1> padding{};
        std::array<unsigned char, 4> after{};
        if ((at & 1) != 0 && file.Read(at, padding) &&
            (padding[0] == 0 || (file.Read(at + 1, after) && IsChunkName(after)))) {
            ++at;
        }
    }
    return true;
}

bool Mp4AtomsFit(const StructureBytes& file) {
    return AtomWalk(file).Fits();
}

bool FlacBlocksFit(const StructureBytes& file) {
    constexpr unsigned kStreamInfo = 0;
    constexpr unsigned kPadding = 1;
    constexpr unsigned kSeekTable = 3;
    std::uint64_t readWhole = 0;
    std::uint64_t at = 4;  // after "fLaC"
    for (std::size_t blocks = 0;; ++blocks) {
        std::array<unsigned char, 4> header{};
        if (!file.Read(at, header)) {
            return true;  // TagLib takes the stream as broken, at once
        }
        const unsigned type = header[0] & 0x7F;
        const bool last = (header[0] & 0x80) != 0;
        const std::uint64_t size = BigEndian32(header) & 0xFFFFFF;
        if ((blocks == 0 && type != kStreamInfo) ||
            (size == 0 && type != kPadding && type != kSeekTable)) {
            return true;  // as above
        }
        // TagLib reads every block whole, padding too.
        readWhole += size;
        if (blocks + 1 > kMostFlacBlocks || size > file.size() - at - 4 ||
            readWhole > kMostBytesReadWhole) {
            return false;
        }
        at += 4 + size;
        if (last || at >= file.size()) {
            return true;
        }
    }
}

}  // namespace tonvaro
