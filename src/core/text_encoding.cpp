/*
 * Converts texts between UTF-8 and two single-byte encodings, Windows-1252 and Latin-1, which
 * differ only in the bytes 80 to 9F. Everything that reads UTF-8 walks the text with DecodeUtf8,
 * which checks one sequence and advances the position; everything that produces UTF-8 goes through
 * AppendUtf8. The functions keep no state, and they differ in how they treat bad input: a
 * replacement character, false, or another decoding.
 */
#include "core/text_encoding.h"

#include <array>
#include <cstdint>

namespace tonvaro {
namespace {

// Code points of the bytes 80 to 9F; the undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The lead byte carries the length mark and the top bits, each further byte six bits: U+00FC
// becomes C3 BC, U+20AC becomes E2 82 AC. `cp` is not checked; the callers here pass at most
// U+2122.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos and advances pos. Overlong forms, surrogates and values above
// U+10FFFF are invalid; std::nullopt then, with pos moved past the first byte.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& pos) {
    // `pos` must lie inside `s`. It moves at least one byte whatever follows, so the callers'
    // loops end.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    // The lead byte tells how many continuation bytes follow and the least value they may encode.
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte without a lead (80 to BF) or a byte from F8 up.
        return std::nullopt;
    }
    // A separate cursor, so that a failure leaves `pos` just past the lead byte and the byte that
    // broke the sequence is decoded afresh. E2 82 41 thus gives two failures and then "A".
    std::size_t p = pos;
    for (int i = 0; i < extra; ++i, ++p) {
        // The size test comes first, as a text may end in the middle of a sequence.
        if (p >= s.size() || (static_cast<unsigned char>(s[p]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[p]) & 0x3F);
    }
    // C1 81 would give 41 hex, below the minimum of 80 for two bytes, and is rejected as overlong.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos = p;
    return cp;
}

}  // namespace

char32_t Windows1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> CodePointToWindows1252(char32_t codePoint) {
    // Outside 80 to 9F byte and code point are equal. Inside that range the table decides: U+0081
    // is found there, while U+0080 is not and yields std::nullopt.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // A lower bound: each byte gives at least one byte of UTF-8, and up to three for those in the
    // table.
    out.reserve(text.size());
    for (char c : text) {
        AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto cp = DecodeUtf8(utf8, pos);
        const auto byte = cp ? CodePointToWindows1252(*cp) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

// Tells beforehand whether Utf8ToWindows1252 would keep every character; empty text fits.
bool FitsWindows1252(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto cp = DecodeUtf8(utf8, pos);
        if (!cp || !CodePointToWindows1252(*cp)) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (!DecodeUtf8(bytes, pos)) {
            return false;
        }
    }
    return true;
}

std::string PathToUtf8(std::string_view path) {
    // Decided for the path as a whole: a single malformed byte has all of it read as Windows-1252,
    // including parts that are valid UTF-8.
    return IsValidUtf8(path) ? std::string(path) : Windows1252ToUtf8(path);
}

bool Utf8ToLatin1(std::string_view utf8, std::string& out) {
    // `out` is emptied before the input is read, so `utf8` must not be a view into it.
    out.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto cp = DecodeUtf8(utf8, pos);
        if (!cp || *cp > 0xFF) {
            // Drops the characters decoded before the bad one, so no partial text is handed over.
            out.clear();
            return false;
        }
        out += static_cast<char>(*cp);
    }
    return true;
}

// Byte 80 becomes C2 80 here, whereas Windows1252ToUtf8 makes E2 82 AC of it. `bytes` must not
// view `out`, which is cleared first.
void Latin1ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    for (const char c : bytes) {
        // Where char is signed, FC without the cast would widen to FFFFFFFC instead of U+00FC.
        AppendUtf8(out, static_cast<unsigned char>(c));
    }
}

}  // namespace tonvaro
