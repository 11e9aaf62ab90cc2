// The tree that `cmake --install` puts in place (fixture install_tree, in TONVARO_TEST_PREFIX):
// its files, the desktop entry and metadata as the desktop's own validators read them, and the
// launcher's choice of the working folder.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install_test_util.h"
#include "tonvaro/fsound.h"

namespace {

namespace fs = std::filesystem;
using namespace tonvaro::testing;  // Quoted, RunCommand, ReadFile

// Checks an installed tree, found through TONVARO_TEST_PREFIX, first as files and then by running
// it. The InstallTreeTest cases read the tree and stop in SetUp when Prefix() is no folder, as
// with the empty path it gives for an unset variable. The LauncherTest cases copy the launcher
// into a scratch tree where a small script takes the program's place and reports its working
// folder and argument count. The last two tests use the real program and sound library, and read
// the process's memory map to see which library files were loaded.
fs::path Prefix() {
    const char* prefix = std::getenv("TONVARO_TEST_PREFIX");
    return prefix == nullptr ? fs::path() : fs::path(prefix);
}

// Looks at the owner's execute bit and follows symbolic links. A missing file counts as not
// executable.
bool IsExecutable(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

class InstallTreeTest : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below can rely on
    // the folder.
    void SetUp() override { ASSERT_TRUE(fs::is_directory(Prefix())) << Prefix(); }
};

TEST_F(InstallTreeTest, HoldsTheProgramBesideItsLibraryTheLauncherAndTheDesktopFiles) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Prefix())) {
        // Folders themselves are not compared, just what lies in them, by paths such as
        // bin/tonvaro relative to the prefix.
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), Prefix()).string());
        }
    }
    std::set<std::string> expected = {
        "bin/tonvaro",
        "bin/tonvaro-import",  // the command-line importer
        "lib/tonvaro/tonvaro",
        "lib/tonvaro/libtonvaro-sound.so",
        "lib/tonvaro/libtonvaro-decoder.so",  // loaded by the library when a stream opens
        "share/applications/tonvaro.desktop",
        "share/metainfo/org.tonvaro.tonvaro.metainfo.xml",
        "share/icons/hicolor/scalable/apps/tonvaro.svg",
        "share/man/man1/tonvaro.1.gz",
        "share/man/man1/tonvaro-import.1.gz",
    };
    // Size 16 adds share/icons/hicolor/16x16/apps/tonvaro.png. The seven sizes bring the expected
    // set to 17 files.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expected.insert("share/icons/hicolor/" + folder + "/apps/tonvaro.png");
    }
    // Exactly these: no tests, benchmarks or fuzzers.
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(IsExecutable(Prefix() / "bin/tonvaro"));
    EXPECT_TRUE(IsExecutable(Prefix() / "lib/tonvaro/tonvaro"));
}

TEST_F(InstallTreeTest, DesktopEntryPassesTheValidatorAndStartsTheLauncherForTheMenu) {
    const fs::path entry = Prefix() / "share/applications/tonvaro.desktop";
    const RunResult validation = RunCommand("desktop-file-validate " + Quoted(entry));
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // The validator can exit with 0 and still print warnings or hints, so its output must be empty
    // too.
    EXPECT_EQ(validation.output, "");

    const std::string text = ReadFile(entry);
    // The line breaks on both sides pin a whole line. Without the first one, a key that merely
    // ends in Name, such as GenericName, could match.
    EXPECT_NE(text.find("\nName=Tonvaro\n"), std::string::npos);
    EXPECT_NE(text.find("\nCategories=AudioVideo;Audio;Player;\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=tonvaro\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=tonvaro --desktop\n"), std::string::npos);
    // English by default, German for German desktops.
    EXPECT_NE(text.find("\nGenericName=Music Player\n"), std::string::npos);
    EXPECT_NE(text.find("\nGenericName[de]=Musikspieler\n"), std::string::npos);
    // The two comments are matched by their beginning, so the rest of the sentence may change
    // without breaking the test.
    EXPECT_NE(text.find("\nComment=Plays title lists"), std::string::npos);
    EXPECT_NE(text.find("\nComment[de]=Spielt Titellisten"), std::string::npos);
}

TEST_F(InstallTreeTest, MetainfoPassesTheAppStreamValidatorAndNamesThisRelease) {
    const fs::path metainfo = Prefix() / "share/metainfo/org.tonvaro.tonvaro.metainfo.xml";
    // Without network access the result does not depend on whether the linked pages and pictures
    // can be reached.
    const RunResult validation =
        RunCommand("appstreamcli validate --pedantic --no-net " + Quoted(metainfo));
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // Not even a pedantic hint ("P: ...").
    EXPECT_EQ(validation.output.find(": "), std::string::npos) << validation.output;
    const std::string text = ReadFile(metainfo);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">tonvaro.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(text.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    // The compiler joins the version macro with the literals around it. The closing quote makes
    // the match exact: a version 1.2 would not be found in an entry for 1.20.
    EXPECT_NE(text.find("<release version=\"" TONVARO_VERSION "\""), std::string::npos);
    // A screenshot for each picture of the README.
    for (const auto& picture :
         fs::directory_iterator(fs::path(TONVARO_SOURCE_DIR) / "docs/images")) {
        // The slash before the name and the tag after it rule out a match with part of a longer
        // file name.
        EXPECT_NE(text.find("/screenshots/" + picture.path().filename().string() + "</image>"),
                  std::string::npos)
            << picture.path();
    }
}

TEST_F(InstallTreeTest, IconsAreImagesOfTheirSize) {
    const std::string svg = ReadFile(Prefix() / "share/icons/hicolor/scalable/apps/tonvaro.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    for (const int size : {16, 48, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::string png =
            ReadFile(Prefix() / "share/icons/hicolor" / folder / "apps/tonvaro.png");
        // The two four-byte words at offsets 16 and 20 end at byte 24, so a shorter file must stop
        // here before it is indexed.
        ASSERT_GE(png.size(), 24u);
        // Byte 0 of the PNG signature is not a letter, so the name starts at 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // IHDR: width and height, big-endian, at offset 16.
        const auto word = [&png](std::size_t at) {
            // The casts matter where char is signed: a byte of 0x80 or more would otherwise turn
            // negative and set all the higher bits. A width of 256 is stored as 00 00 01 00 and
            // comes out as 1 << 8.
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(word(16), size);
        EXPECT_EQ(word(20), size);
    }
}

// The installed launcher in a copy of the tree whose program only reports where it was started
// and with which arguments.
class LauncherTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time apart. What an
        // earlier process with the same id left behind is removed first.
        root_ = fs::temp_directory_path() /
                ("tonvaro-launcher-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "prefix/lib/tonvaro");
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "terminal");
        // The copy keeps the installed layout, bin beside lib/tonvaro, so the launcher has to find
        // the program from its own place and not from a fixed prefix.
        fs::copy_file(Prefix() / "bin/tonvaro", root_ / "prefix/bin/tonvaro");
        const fs::path program = root_ / "prefix/lib/tonvaro/tonvaro";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it is run. It prints a line such as "/tmp/x/terminal|0".
        std::ofstream(program) << "#!/bin/sh\necho \"$PWD|$#\"\n";
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the launcher from the folder "terminal" with HOME set to the folder "home" and the
    // given XDG_DATA_HOME (nullptr: unset); returns what the program reported.
    std::string Launch(const fs::path& launcher, const std::string& arguments,
                       const char* dataHome) {
        // The variable is removed first, so one inherited from the test's own environment cannot
        // leak into the unset case. An empty string is still passed on below, as a variable that
        // is set but empty.
        std::string command = "cd " + Quoted(root_ / "terminal") +
                              " && env -u XDG_DATA_HOME HOME=" + Quoted(root_ / "home");
        if (dataHome != nullptr) {
            command += " XDG_DATA_HOME=" + Quoted(dataHome);
        }
        // The arguments are not quoted, so an empty string adds no argument at all.
        command += " " + Quoted(launcher) + " " + arguments;
        const RunResult result = RunCommand(command);
        // An ASSERT would not compile here, since it returns without a value and this method
        // returns a string.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
    }

    fs::path root_;
};

TEST_F(LauncherTest, FromATerminalTheProgramStartsInTheCurrentDirectory) {
    EXPECT_EQ(Launch(root_ / "prefix/bin/tonvaro", "", nullptr),
              (root_ / "terminal").string() + "|0\n");
    // Without --desktop no data folder is made.
    EXPECT_FALSE(fs::exists(root_ / "home/.local"));
}

TEST_F(LauncherTest, FromTheMenuTheProgramStartsInTheUsersDataFolderMadeWhenMissing) {
    // Kept in a variable of its own because the cases hold a pointer into it.
    const std::string dataHome = (root_ / "data").string();
    struct Case {
        const char* dataHome;
        fs::path folder;
    };
    const std::vector<Case> cases = {
        {nullptr, root_ / "home/.local/share/tonvaro"},
        {dataHome.c_str(), root_ / "data/tonvaro"},
        {"", root_ / "home/.local/share/tonvaro"},
        // Only an absolute XDG_DATA_HOME counts.
        {"relative/data", root_ / "home/.local/share/tonvaro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome == nullptr ? "unset" : c.dataHome);
        // Both possible folders are removed before each start, so the check below proves that this
        // start made the folder.
        fs::remove_all(root_ / "home/.local");
        fs::remove_all(root_ / "data");
        // The program gets no arguments.
        EXPECT_EQ(Launch(root_ / "prefix/bin/tonvaro", "--desktop", c.dataHome),
                  c.folder.string() + "|0\n");
        EXPECT_TRUE(fs::is_directory(c.folder));
        // A launcher that accepted the relative value would have made this folder under its
        // working folder.
        EXPECT_FALSE(fs::exists(root_ / "terminal/relative"));
    }
    // A second start finds the folder in place.
    EXPECT_EQ(Launch(root_ / "prefix/bin/tonvaro", "--desktop", nullptr),
              (root_ / "home/.local/share/tonvaro").string() + "|0\n");
}

TEST_F(LauncherTest, FindsTheProgramThroughASymbolicLink) {
    // There is no lib/tonvaro beside this folder, so the launcher must follow the link back to
    // prefix/bin to find the program.
    fs::create_directories(root_ / "elsewhere");
    fs::create_symlink(root_ / "prefix/bin/tonvaro", root_ / "elsewhere/tonvaro");
    EXPECT_EQ(Launch(root_ / "elsewhere/tonvaro", "", nullptr),
              (root_ / "terminal").string() + "|0\n");
}

// The installed program itself, started from the menu: the launcher puts it into the data folder,
// and it loads its sound library from its own folder (SDL's dummy driver, Qt's offscreen
// platform, no session bus).
TEST(InstalledProgram, StartsInTheDataFolderWithItsSoundLibrary) {
    const fs::path data =
        fs::temp_directory_path() / ("tonvaro-installed-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string launcher = (Prefix() / "bin/tonvaro").string();
    const pid_t program = ::fork();
    // Checked before the id is used: kill with -1 would signal every process the user may reach.
    ASSERT_GE(program, 0);
    // The variables are set in the child, so the test's own environment stays as it was. If the
    // launcher cannot be run, _exit leaves without going on as a second copy of the test program.
    if (program == 0) {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        ::execl(launcher.c_str(), launcher.c_str(), "--desktop", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The launcher replaces itself with the program, which keeps the process.
    const fs::path library = fs::canonical(Prefix() / "lib/tonvaro/libtonvaro-sound.so");
    const std::string maps = "/proc/" + std::to_string(program) + "/maps";
    bool loaded = false;
    // Waits at most 200 times 50 ms, about 10 seconds, and reads the map afresh each time because
    // libraries appear while the program starts.
    for (int i = 0; i < 200 && !loaded; ++i) {
        loaded = ReadFile(maps).find(library.string()) != std::string::npos;
        if (!loaded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The working folder must be read while the process lives. A failed read gives an empty path,
    // which fails the comparison below instead of throwing before the child is stopped.
    std::error_code ignored;
    const fs::path folder = fs::read_symlink("/proc/" + std::to_string(program) + "/cwd", ignored);
    int status = 0;
    // With WNOHANG a result of 0 means that the child exists and has not ended yet.
    const bool running = ::waitpid(program, &status, WNOHANG) == 0;
    ::kill(program, SIGTERM);
    ::waitpid(program, &status, 0);
    // Checked after the child has been stopped and waited for, so a failure here leaves no process
    // behind.
    EXPECT_TRUE(loaded) << "the library from " << library;
    EXPECT_TRUE(running) << "the chooser waits for the user";
    EXPECT_EQ(folder, data / "tonvaro");
    fs::remove_all(data);
}

// The installed sound library decodes a WAV itself and a Sun AU file through the module installed
// beside it, which only the second loads.
TEST(InstalledSoundLibrary, OpensAStreamItselfAndAnotherThroughItsDecoderModule) {
    const auto name = [](const char* extension) {
        return fs::temp_directory_path() /
               ("tonvaro-installed-tone-" + std::to_string(::getpid()) + extension);
    };
    const fs::path wav = name(".wav");
    const fs::path au = name(".au");
    // A tenth of a second of silence: 16-bit mono PCM at 8 kHz, in both containers.
    constexpr uint32_t kRate = 8000;
    constexpr uint32_t kDataBytes = kRate / 10 * 2;
    {
        std::ofstream out(wav, std::ios::binary);
        const auto word = [&out](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
            }
        };
        out << "RIFF";
        word(36 + kDataBytes, 4);
        out << "WAVEfmt ";
        word(16, 4);
        word(1, 2);  // PCM
        word(1, 2);  // mono
        word(kRate, 4);
        word(kRate * 2, 4);
        word(2, 2);
        word(16, 2);
        out << "data";
        word(kDataBytes, 4);
        out << std::string(kDataBytes, '\0');
    }
    {
        std::ofstream out(au, std::ios::binary);
        const auto word = [&out](uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.put(static_cast<char>((value >> shift) & 0xFF));
            }
        };
        out << ".snd";
        word(24);  // where the samples start
        word(kDataBytes);
        word(3);  // 16-bit linear PCM
        word(kRate);
        word(1);  // mono
        out << std::string(kDataBytes, '\0');
    }
    const fs::path folder = fs::canonical(Prefix() / "lib/tonvaro");
    const std::string module = (folder / "libtonvaro-decoder.so").string();
    // Never unloaded: the engine's threads and the module stay until the process ends.
    void* library = dlopen((folder / "libtonvaro-sound.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto init = reinterpret_cast<decltype(&FSOUND_Init)>(dlsym(library, "FSOUND_Init"));
    const auto open =
        reinterpret_cast<decltype(&FSOUND_Stream_Open)>(dlsym(library, "FSOUND_Stream_Open"));
    const auto getError =
        reinterpret_cast<decltype(&FSOUND_GetError)>(dlsym(library, "FSOUND_GetError"));
    const auto close = reinterpret_cast<decltype(&FSOUND_Close)>(dlsym(library, "FSOUND_Close"));
    ASSERT_TRUE(init && open && getError && close);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(init(32000, 1, 0), 0) << getError();
    EXPECT_NE(open(wav.c_str(), FSOUND_2D, 0, 0), nullptr) << getError();
    EXPECT_EQ(ReadFile("/proc/self/maps").find(module), std::string::npos);
    EXPECT_NE(open(au.c_str(), FSOUND_2D, 0, 0), nullptr) << getError();
    EXPECT_NE(ReadFile("/proc/self/maps").find(module), std::string::npos);
    close();
    fs::remove(wav);
    fs::remove(au);
}

}  // namespace
