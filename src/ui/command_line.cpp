/*
 * Turns the argument list into a CommandLine value and builds the German terminal texts that
 * answer it. ParseCommandLine decides the action and keeps the argument it refused, and
 * RefusalText later turns that into a reason followed by the usage text. Nothing here prints,
 * exits or reads the environment: the caller passes in the two folder variables and acts on the
 * results.
 */
#include "ui/command_line.h"

namespace tonvaro {
namespace {

constexpr const char* kUsage =
    "Aufruf: tonvaro [--desktop]\n"
    "\n"
    "Tonvaro spielt eine Titelliste ohne Ende: Jeder nächste Titel wird zufällig unter den\n"
    "Titeln gezogen, deren Position höchstens MaxPos ist, und ein gespielter Titel wandert\n"
    "in der Rotation nach hinten. Das erste Fenster fragt nach der Titelliste.\n"
    "\n"
    "Die registrierten Titellisten und die Video-Portale stehen in \"Data.dat\" im Ordner,\n"
    "in dem Tonvaro läuft: dem aktuellen Verzeichnis, mit --desktop dem Datenordner.\n"
    "Ein zweiter Start im selben Ordner holt den laufenden Spieler nach vorn.\n"
    "\n"
    "  --desktop   im Datenordner ${XDG_DATA_HOME:-~/.local/share}/tonvaro starten (so\n"
    "              startet ihn das Anwendungsmenü); fehlt der Ordner, wird er angelegt\n"
    "  -h, --help  diese Hilfe\n"
    "  --version   die Version\n"
    "\n"
    "Umgebungsvariablen:\n"
    "  DISPLAY, WAYLAND_DISPLAY  die grafische Oberfläche: X11 zuerst, sonst Wayland\n"
    "  QT_QPA_PLATFORM           eine andere Plattform von Qt, etwa \"wayland\"\n"
    "  XDG_DATA_HOME             der Datenordner von --desktop\n"
    "  XDG_CACHE_HOME            wo die Bilder der Titel für den Desktop liegen (~/.cache)\n"
    "  SDL_AUDIODRIVER           die Tonausgabe, etwa \"pulseaudio\", \"pipewire\" oder \"alsa\"\n"
    "\n"
    "Exit-Status: 0 nach dem Beenden, 1 wenn der Spieler nicht starten konnte (keine\n"
    "grafische Oberfläche, keine Tonausgabe, die Tonbibliothek fehlt), 2 bei falschen\n"
    "Argumenten.\n";

}  // namespace

// Expects the arguments without the program's own name, because a plain word is refused. A refusal
// returns at once and discards what was read before it: "--help list.dat" is refused, not answered
// with help. An empty list means run.
CommandLine ParseCommandLine(std::span<const std::string> args) {
    CommandLine command;
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            command.action = CommandAction::help;
        } else if (arg == "--version") {
            // Help wins over version in either order: "--version --help" and "--help --version"
            // both end as help.
            if (command.action == CommandAction::run) {
                command.action = CommandAction::version;
            }
        } else if (arg == "--desktop") {
            command.desktop = true;
        } else {
            // The player takes no file or folder: Data.dat names its lists.
            return {CommandAction::refuse, false, arg};
        }
    }
    return command;
}

std::string UsageText() {
    return kUsage;
}

std::string VersionText() {
    return std::string("tonvaro ") + TONVARO_VERSION + "\n";
}

std::string RefusalText(const CommandLine& command) {
    // An empty argument has no leading '-', so it is reported as an unexpected argument, not as an
    // unknown option.
    const std::string reason =
        command.refused.starts_with('-') ? "unbekannte Option" : "unerwartetes Argument";
    return "tonvaro: " + reason + ": " + command.refused + "\n\n" + UsageText();
}

std::string NoDisplayText() {
    return "tonvaro: keine grafische Oberfläche gefunden (DISPLAY oder WAYLAND_DISPLAY); Tonvaro "
           "läuft nur auf einem Desktop.\n";
}

// Builds the path without touching the disk. A relative or empty dataHome counts as absent, so
// "data" with home "/home/u" gives "/home/u/.local/share/tonvaro". Either pointer may be null.
std::optional<std::filesystem::path> DesktopDataFolder(const char* dataHome, const char* home) {
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::filesystem::path(dataHome) / "tonvaro";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local/share/tonvaro";
    }
    return std::nullopt;
}

}  // namespace tonvaro
