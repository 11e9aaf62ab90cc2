#pragma once

// Conversions between the program's Windows-1252 texts, file-system paths and UTF-8: the UTF-8
// that toolkits and test doubles work with, and the UTF-8 mode of the data files.

#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

// The Unicode code point of a Windows-1252 byte. The five bytes that Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D) map to the C1 control of the same number, as Windows itself maps them, so
// every byte survives a round trip.
[[nodiscard]] char32_t Windows1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or std::nullopt when Windows-1252 cannot hold it.
[[nodiscard]] std::optional<unsigned char> CodePointToWindows1252(char32_t codePoint);

[[nodiscard]] std::string Windows1252ToUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold, and bytes that are not valid UTF-8, become '?'.
[[nodiscard]] std::string Utf8ToWindows1252(std::string_view utf8);

// True when every character of the UTF-8 text fits into Windows-1252 (invalid UTF-8 does not).
[[nodiscard]] bool FitsWindows1252(std::string_view utf8);

[[nodiscard]] bool IsValidUtf8(std::string_view bytes);

// How a path (file-system bytes) is shown: as it is when it is valid UTF-8, otherwise decoded as
// Windows-1252.
[[nodiscard]] std::string PathToUtf8(std::string_view path);

// The data files' UTF-8 mode (a file that starts with the byte-order mark): each character
// stands for the byte of its code point, U+0000 to U+00FF (Latin-1, not Windows-1252's table).
// False, with `out` empty, when the text is not valid UTF-8 or holds a character above U+00FF.
[[nodiscard]] bool Utf8ToLatin1(std::string_view utf8, std::string& out);

// The reverse: each byte as the UTF-8 of the code point of its number.
void Latin1ToUtf8(std::string_view bytes, std::string& out);

}  // namespace tonvaro
