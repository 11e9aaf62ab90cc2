// The player's command line: the parse, and the built program answering it without a display.

#include "ui/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace tonvaro {
namespace {

// These tests check the parse of an argument list, the choice of data folder from two environment
// values, and the built program as a process of its own. The first two compare plain function
// results with tables. The program tests go through a shell: RunProgram collects exit code, output
// and error text into an Answer, and each part is compared in full. The expected texts come from
// UsageText and NoDisplayText, which the test links as well, so a separate test pins the words the
// usage must contain.
TEST(CommandLine, WhatTheArgumentsAskFor) {
    struct Case {
        std::vector<std::string> args;
        CommandAction action;
        bool desktop;
        std::string refused;
    };
    // Refusal beats help, and help beats version, whatever the order of the arguments. A refusal
    // also drops what was read before it: "--desktop --bunt" expects desktop false and names
    // "--bunt".
    const Case cases[] = {
        {{}, CommandAction::run, false, ""},
        {{"--desktop"}, CommandAction::run, true, ""},
        {{"--help"}, CommandAction::help, false, ""},
        {{"-h", "--version"}, CommandAction::help, false, ""},
        {{"--version", "--help"}, CommandAction::help, false, ""},
        {{"--version"}, CommandAction::version, false, ""},
        {{"--desktop", "--bunt"}, CommandAction::refuse, false, "--bunt"},
        {{"-platform", "offscreen"}, CommandAction::refuse, false, "-platform"},
        {{"liste.dat"}, CommandAction::refuse, false, "liste.dat"},
        {{"--help", "liste.dat"}, CommandAction::refuse, false, "liste.dat"},
    };
    for (const Case& c : cases) {
        const CommandLine command = ParseCommandLine(c.args);
        // front() on an empty vector is undefined, so the case without arguments gets an empty
        // label.
        SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.desktop, c.desktop);
        EXPECT_EQ(command.refused, c.refused);
    }
}

TEST(CommandLine, TheDesktopFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::optional<std::filesystem::path> folder;
    };
    // An empty value counts the same as an unset one, for both variables. With neither a usable
    // data home nor a home there is no folder at all, rather than a relative one.
    const Case cases[] = {
        {"/daten", "/home/u", "/daten/tonvaro"},
        {nullptr, "/home/u", "/home/u/.local/share/tonvaro"},
        {"", "/home/u", "/home/u/.local/share/tonvaro"},
        // Only an absolute XDG_DATA_HOME counts.
        {"relativ", "/home/u", "/home/u/.local/share/tonvaro"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopDataFolder(c.dataHome, c.home), c.folder)
            << (c.dataHome ? c.dataHome : "unset") << " " << (c.home ? c.home : "unset");
    }
}

// The -1 stays when the program could not be started or did not exit normally; a real exit code
// lies between 0 and 255, so the two can't be confused.
struct Answer {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The built program, with nothing of the environment but PATH and HOME: no display, no bus.
Answer RunProgram(const std::string& arguments) {
    const std::string folder = ::testing::TempDir();
    // popen delivers standard output alone, so the error text takes a detour through a file. The
    // process id keeps test processes running side by side from sharing it.
    const std::string errFile = folder + "/tonvaro-command-err-" + std::to_string(::getpid());
    // The arguments go in unquoted and the shell splits them, so an empty string starts the
    // program with none. TONVARO_PROGRAM is joined to its neighbours as a string literal and must
    // stay one.
    const std::string command = "cd '" + folder + "' && env -i PATH=/usr/bin:/bin HOME='" + folder +
                                "' " TONVARO_PROGRAM " " + arguments + " 2>'" + errFile + "'";
    Answer answer;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return answer;
    }
    std::array<char, 4096> buffer{};
    // Reading to the end before pclose keeps the program from blocking on a full pipe.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        answer.out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = std::fopen(errFile.c_str(), "r")) {
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), err)) {
            answer.err.append(buffer.data(), n);
        }
        std::fclose(err);
    }
    std::remove(errFile.c_str());
    return answer;
}

TEST(Program, AnswersItsCommandLineWithoutADisplay) {
    if (std::string(TONVARO_PROGRAM).empty()) {
        GTEST_SKIP() << "built without the Qt layer";
    }
    struct Case {
        std::string arguments;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Asked-for text goes to standard output with exit 0; a refusal writes its reason and the
    // usage to the error stream with exit 2. The last row passes no arguments, so the program
    // really tries to start and gives up with 1.
    const Case cases[] = {
        {"--help", 0, UsageText(), ""},
        {"-h", 0, UsageText(), ""},
        {"--version", 0, std::string("tonvaro ") + TONVARO_VERSION + "\n", ""},
        {"--bunt", 2, "", "tonvaro: unbekannte Option: --bunt\n\n" + UsageText()},
        {"liste.dat", 2, "", "tonvaro: unerwartetes Argument: liste.dat\n\n" + UsageText()},
        {"", 1, "", NoDisplayText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Answer answer = RunProgram(c.arguments);
        EXPECT_EQ(answer.exitCode, c.exitCode);
        EXPECT_EQ(answer.out, c.out);
        EXPECT_EQ(answer.err, c.err);
    }
}

TEST(Program, AUsageThatNamesItsOptionsAndFolders) {
    const std::string usage = UsageText();
    for (const char* part : {"Aufruf: tonvaro", "Data.dat", "--desktop", "--help", "--version",
                             "XDG_DATA_HOME", "DISPLAY", "QT_QPA_PLATFORM", "SDL_AUDIODRIVER"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

// A display that is named but not there: one line, exit 1, not Qt's abort.
TEST(Program, ADisplayThatIsNotThereIsOneLine) {
    if (std::string(TONVARO_PROGRAM).empty()) {
        GTEST_SKIP() << "built without the Qt layer";
    }
    const std::string folder = ::testing::TempDir();
    // Both streams are merged here, so a stray line on either one breaks the comparison.
    FILE* pipe = ::popen(
        ("cd '" + folder + "' && env -i PATH=/usr/bin:/bin DISPLAY=:9999 " TONVARO_PROGRAM " 2>&1")
            .c_str(),
        "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    // The exit status has a meaning only after a normal exit. An abort fails here if it shows as a
    // signal, or on the next line if the shell reports it as 128 + 6 = 134.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, NoDisplayText());
}

}  // namespace
}  // namespace tonvaro
