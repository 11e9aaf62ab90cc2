/*
 * Judges an address by its bytes and its beginning, without parsing host, port or path.
 */
#include "gui/web_address.h"

#include <algorithm>
#include <array>

namespace tonvaro {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(a) == lower(b);
           });
}

bool IsControlByte(char c) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for one below 0x20
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), IsControlByte)) {
        return false;
    }
    constexpr std::array<std::string_view, 2> kSchemes = {"http://", "https://"};
    return std::any_of(kSchemes.begin(), kSchemes.end(), [url](std::string_view scheme) {
        return StartsWithIgnoringCase(url, scheme) && url.size() > scheme.size() &&
               url[scheme.size()] != '/';
    });
}

}  // namespace tonvaro
