/*
 * Turns a portal record and a video identifier into one address and hands it to the GUI layer to
 * open. OpenVideoPage compares the title with the portals and passes a match to OpenVideoPageFor,
 * which builds the address with BuildVideoUrl and shows a message only when no browser was found.
 */
#include "ui/video_portal.h"

#include <string>

#include "core/text_encoding.h"
#include "core/text_rules.h"

namespace tonvaro {
namespace {

constexpr std::string_view kPlaceholder = "[ID]";
constexpr std::string_view kNoBrowserCaption = "Tonvaro";
// Written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kToOpen = Utf8ToWindows1252(" zu öffnen");

bool IsPlaceholderAt(std::string_view url, std::size_t at) {
    return EqualNamesIgnoringCase(url.substr(at, kPlaceholder.size()), kPlaceholder);
}

}  // namespace

std::string BuildVideoUrl(const VideoSharingWebsite& portal, std::string_view identifier) {
    const std::string_view url = portal.URL;
    // This search minds letter case: a URL with only "[id]" in it keeps that text and gets the
    // identifier appended.
    if (url.find(kPlaceholder) == std::string_view::npos) {
        return std::string(url) + std::string(identifier);
    }
    std::string address;
    for (std::size_t i = 0; i < url.size();) {
        if (url.size() - i >= kPlaceholder.size() && IsPlaceholderAt(url, i)) {
            // Inserted text is not scanned again, so an identifier that itself holds "[ID]" cannot
            // be expanded a second time.
            address += identifier;
            i += kPlaceholder.size();
        } else {
            address += url[i++];
        }
    }
    return address;
}

void OpenVideoPage(Gui& gui, const ProgramData& data, const Title& title) {
    for (const VideoSharingWebsite& portal : data.Portals) {
        if (portal.ID == title.VideoSharingID) {
            OpenVideoPageFor(gui, portal, title.ID);
        }
    }
}

void OpenVideoPageFor(Gui& gui, const VideoSharingWebsite& portal, std::string_view identifier) {
    // Anything but a web page is refused by the GUI layer and opens nothing, like a failed open.
    const std::string address = BuildVideoUrl(portal, identifier);
    if (gui.OpenWebAddress(address) == WebAddressOpening::noBrowser) {
        gui.ShowMessage(kNoBrowserCaption, "Kein Browser gefunden, um " + address + kToOpen,
                        MessageIcon::warning);
    }
}

}  // namespace tonvaro
