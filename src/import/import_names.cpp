#include "import/import_names.h"

#include "core/text_encoding.h"
#include "core/text_rules.h"
#include "core/title_list.h"

namespace tonvaro {
namespace {

constexpr std::string_view kOptionsGroup = "Optionen";
constexpr std::string_view kArtistSuffix = " (Interpret)";

// Control characters are single bytes in both UTF-8 and Windows-1252, so this works on either.
std::string WithoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // CR LF is one line break: the LF gives the blank
        }
        out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    return out;
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// Cut to kMaxNameLength; a blank the cut leaves at the end goes too, as the file would drop it.
std::string Limited(std::string text) {
    if (text.size() > kMaxNameLength) {
        text = Trimmed(std::string_view(text).substr(0, kMaxNameLength));
    }
    return text;
}

}  // namespace

std::string TextOfTag(std::string_view utf8) {
    return Limited(Trimmed(Utf8ToWindows1252(WithoutControls(utf8))));
}

std::string TextOfFileName(std::string_view bytes) {
    return TextOfTag(PathToUtf8(bytes));
}

std::string StorableArtistName(std::string_view name) {
    std::string stored = Trimmed(WithoutControls(name));
    for (char& c : stored) {
        if (c == ']') {
            c = ')';
        }
    }
    if (EqualNamesIgnoringCase(stored, kOptionsGroup)) {
        stored += kArtistSuffix;
    }
    return stored;
}

std::string_view FileNameStem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

std::string_view FolderName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) {
        return {};
    }
    const std::string_view folder = path.substr(0, slash);
    return folder.substr(folder.rfind('/') + 1);
}

}  // namespace tonvaro
