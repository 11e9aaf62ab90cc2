// Video pages: a portal's address with the title's video identifier in it, opened in the browser.
#pragma once

#include <string>
#include <string_view>

#include "core/program_data.h"
#include "core/title_list.h"
#include "gui/gui.h"

namespace tonvaro {

// With an exact "[ID]" in the portal's URL, every "[ID]" (letter case aside) is replaced by the
// identifier; otherwise the identifier is appended. The identifier is inserted as typed.
[[nodiscard]] std::string BuildVideoUrl(const VideoSharingWebsite& portal,
                                        std::string_view identifier);

// Opens the page of every portal whose `ID` is the title's `VideoSharingID`, in record order.
// Only http and https addresses reach the browser (the GUI layer refuses the rest).
void OpenVideoPage(Gui& gui, const ProgramData& data, const Title& title);

void OpenVideoPageFor(Gui& gui, const VideoSharingWebsite& portal, std::string_view identifier);

}  // namespace tonvaro
