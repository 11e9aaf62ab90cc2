// The player's command line: what it asks for, the texts a terminal gets in answer, and the
// folder of --desktop. Texts for the terminal are UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tonvaro {

enum class CommandAction {
    run,      // start the player
    help,     // print the usage, exit 0
    version,  // print the version, exit 0
    refuse,   // print what is wrong and the usage, exit 2
};

struct CommandLine {
    CommandAction action = CommandAction::run;
    bool desktop = false;  // start in the user's data folder, as the menu entry does
    std::string refused;   // the argument that was refused
};

[[nodiscard]] CommandLine ParseCommandLine(std::span<const std::string> args);

[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string VersionText();
// What stderr gets for a refused command line: the reason, then the usage.
[[nodiscard]] std::string RefusalText(const CommandLine& command);
// The one line that says that no display was found.
[[nodiscard]] std::string NoDisplayText();

// The folder of --desktop: $XDG_DATA_HOME/tonvaro when that is an absolute path, as the XDG base
// directories say, otherwise $HOME/.local/share/tonvaro. None without either.
[[nodiscard]] std::optional<std::filesystem::path> DesktopDataFolder(const char* dataHome,
                                                                     const char* home);

}  // namespace tonvaro
