// make_bench_list OUT [ARTISTS [TITLES]]: writes a title list of realistic shape (default 5,000
// artists with 20 titles each) byte by byte, without the player's writer, so that the benchmark
// reads a file it did not make itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds the whole list file as one string and writes it in a single call at the end. main walks
// over artists and titles and composes names, albums and paths from the word pools here, through
// Pick and Words, with Uniform behind every random choice. Names and titles stay in Windows-1252;
// Utf8 converts only the paths.
const std::vector<std::string> kFirst = {
    "Anna", "J\xFCrgen", "Marie", "Lukas", "Sophie", "Jonas", "Ren\xE9", "Clara", "Max",
    "Lena", "Bj\xF6rn",  "Ella",  "Paul",  "Mia",    "Felix", "Nora",    "Tom",   "Zo\xEB"};
// "Schäfer" is written in two pieces because a hex escape takes every hex digit that follows: in
// one piece, "f" and "e" would join the \xE4. "Straße" below is split for the same reason.
const std::vector<std::string> kLast = {"M\xFCller",
                                        "Schmidt",
                                        "Schneider",
                                        "Fischer",
                                        "Weber",
                                        "Meyer",
                                        "Wagner",
                                        "Becker",
                                        "Hoffmann",
                                        "Sch\xE4"
                                        "fer",
                                        "Koch",
                                        "Richter",
                                        "Klein",
                                        "Wolf",
                                        "Neumann",
                                        "Braun"};
const std::vector<std::string> kWords = {"Nacht",
                                         "Sommer",
                                         "Regen",
                                         "Liebe",
                                         "Stadt",
                                         "Herz",
                                         "Licht",
                                         "Wind",
                                         "Feuer",
                                         "Himmel",
                                         "Tr\xE4ume",
                                         "Stra\xDF"
                                         "e",
                                         "Meer",
                                         "Sterne",
                                         "Zeit",
                                         "Morgen",
                                         "Schatten",
                                         "Winter",
                                         "Blue",
                                         "Night",
                                         "Song",
                                         "Dancing",
                                         "Lonely",
                                         "Golden",
                                         "River",
                                         "Heart",
                                         "Fire",
                                         "Road"};

// The fixed seed makes repeated runs of one build with the same arguments write the same bytes.
// All draws come from this one sequence, so one draw more or less changes everything random after
// it.
std::mt19937 generator(20261222);

int Uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(generator);
}

// The pool must not be empty, or the range would end at -1. The reference points into the pool.
const std::string& Pick(const std::vector<std::string>& pool) {
    return pool[static_cast<std::size_t>(Uniform(0, static_cast<int>(pool.size()) - 1))];
}

std::string Words(int low, int high) {
    std::string text = Pick(kWords);
    // One word is already there, so a draw of 3 adds two more. A low of 0 would still give one
    // word.
    for (int n = Uniform(low, high) - 1; n > 0; --n) {
        text += " " + Pick(kWords);
    }
    return text;
}

// Paths are file-system bytes (UTF-8), the texts Windows-1252.
std::string Utf8(const std::string& latin) {
    std::string out;
    for (const char c : latin) {
        // char may be signed, and a negative value would pass the test for ASCII below.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Right for bytes whose value is also their Unicode code point: "ü", 0xFC, becomes
            // 0xC3 0xBC. Windows-1252 differs from that in 0x80 to 0x9F, which the pools do not
            // use.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string VideoId() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string id;
    for (int i = 0; i < 11; ++i) {
        // 63 is the last of the 64 characters; index 64 would be the terminating zero.
        id += kChars[Uniform(0, 63)];
    }
    return id;
}

// A count of the command line: digits only, at least 1.
bool ParseCount(const char* text, int& count) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // strtol saturates on overflow, so a huge number fails the upper bound too. It would accept a
    // leading plus, hence the separate test. On refusal count keeps its value.
    if (end == text || *end != '\0' || value < 1 || value > 10'000'000 || *text == '+') {
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: %s OUT [ARTISTS [TITLES]]\n"
        "Writes a title list of ARTISTS (5000) artists with TITLES (20) "
        "titles each to OUT.\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(kUsage, argv[0]);
        return 0;
    }
    int artists = 5000;
    int titles = 20;
    // An option is no file name: "--help" among other arguments, or any other "-x", is refused
    // rather than written to.
    if (argc < 2 || argc > 4 || argv[1][0] == '-' || (argc > 2 && !ParseCount(argv[2], artists)) ||
        (argc > 3 && !ParseCount(argv[3], titles))) {
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
    }
    std::string out =
        "; Titellist-Datei von Tonvaro\r\n; Titelliste eines Musikspielers\r\n; Version: RC 1\r\n"
        "; \r\n; Manuelle \xC4nderungen werden nicht abgefangen!\r\n; " +
        std::string(44, '-') +
        "\r\n[Optionen]\r\nWindowX = 312\r\nWindowY = 205\r\nMaxPos = 40000\r\nlastPos = 0\r\n"
        "Lautst\xE4rke Global = 70\r\nLautst\xE4rke Einstellung = 2\r\n";
    // Appends one line: key("Titel", 3, "Nacht") adds "Titel3 = Nacht" and CR LF.
    const auto key = [&](const char* base, int n, const std::string& value) {
        out += base + std::to_string(n) + " = " + value + "\r\n";
    };
    for (int a = 0; a < artists; ++a) {
        const std::string artist =
            Uniform(0, 2) == 0 ? "The " + Words(1, 2) : Pick(kFirst) + " " + Pick(kLast);
        // Drawn names can repeat, so the artist's number keeps the section names apart. The paths
        // use the name without it.
        out += "[" + artist + " " + std::to_string(a) + "]\r\n";
        const std::string album = Words(1, 3);
        for (int t = 1; t <= titles; ++t) {
            const std::string title = Words(2, 4);
            // True for 0 to 6 of the ten values, about 70 % of the titles; the others get an empty
            // ID and a VideoSharingID of 0.
            const bool video = Uniform(0, 9) < 7;
            key("Titel", t, title);
            key("ID", t, video ? VideoId() : "");
            key("VideoSharingID", t, video ? "1" : "0");
            key("Position", t, std::to_string(Uniform(0, artists * titles)));
            // About one title in four gets a start offset and, by a draw of its own, one in four
            // an end offset.
            key("StartOffset", t, std::to_string(Uniform(0, 3) == 0 ? Uniform(500, 30000) : 0));
            key("EndOffset", t, std::to_string(Uniform(0, 3) == 0 ? Uniform(500, 20000) : 0));
            key("Priorit\xE4t", t, std::to_string(Uniform(0, 100)));
            key("Format", t, "2");
            key("Lautst\xE4rke", t, std::to_string(Uniform(40, 100)));
            key("Path", t,
                Utf8("/home/anna/Musik/" + artist + "/" + album + "/" + (t < 10 ? "0" : "") +
                     std::to_string(t) + " " + title + ".mp3"));
        }
    }
    // The text already holds its CR LF, so the file is opened in binary mode. fclose is checked as
    // well, because buffered bytes may fail to be written only then.
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%d artists, %d titles, %zu bytes\n", artists, artists * titles, out.size());
    return 0;
}
