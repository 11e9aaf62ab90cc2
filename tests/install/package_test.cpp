// The Debian package of this build (fixture package, in TONVARO_TEST_PACKAGE): what it holds
// beside the install tree, its control fields, the hardening of its binaries, and lintian.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace tonvaro::testing;  // Quoted, RunCommand, ReadFile

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The package unpacked once for all tests: its files under root(), its control area under
// control().
class PackageTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        unpacked_ = fs::temp_directory_path() / ("tonvaro-package-" + std::to_string(::getpid()));
        fs::remove_all(unpacked_);
        fs::create_directories(unpacked_);
        const std::string deb = Quoted(Deb().string());
        const RunResult files = RunCommand("dpkg-deb -x " + deb + " " + Quoted(unpacked_ / "root"));
        const RunResult control =
            RunCommand("dpkg-deb -e " + deb + " " + Quoted(unpacked_ / "control"));
        unpackedOk_ = files.exitCode == 0 && control.exitCode == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(unpacked_); }
    void SetUp() override { ASSERT_TRUE(unpackedOk_) << Deb(); }

    static fs::path Deb() {
        for (const auto& entry : fs::directory_iterator(TONVARO_TEST_PACKAGE)) {
            if (entry.path().extension() == ".deb") {
                return entry.path();
            }
        }
        return {};
    }
    static fs::path root() { return unpacked_ / "root"; }
    static fs::path control() { return unpacked_ / "control"; }

    // The value of a field of the control file, continuation lines included.
    static std::string Field(const std::string& name) {
        std::string value;
        bool inField = false;
        for (const std::string& line : Lines(ReadFile(control() / "control"))) {
            if (StartsWith(line, name + ": ")) {
                value = line.substr(name.size() + 2);
                inField = true;
            } else if (inField && StartsWith(line, " ")) {
                value += "\n" + line;
            } else {
                inField = false;
            }
        }
        return value;
    }

  private:
    static inline fs::path unpacked_;
    static inline bool unpackedOk_ = false;
};

TEST_F(PackageTest, HoldsTheInstallTreeAndTheFilesOfADebianPackage) {
    std::set<std::string> expected;
    const fs::path prefix = std::getenv("TONVARO_TEST_PREFIX");
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (!entry.is_directory()) {
            expected.insert("usr/" + fs::relative(entry.path(), prefix).string());
        }
    }
    expected.insert("usr/share/doc/tonvaro/copyright");
    expected.insert("usr/share/doc/tonvaro/changelog.gz");
    expected.insert("usr/share/lintian/overrides/tonvaro");
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), root()).string());
        }
    }
    EXPECT_EQ(files, expected);
    // The private library folder is not ld.so's, so no maintainer script calls ldconfig: the
    // control area holds no script at all.
    std::set<std::string> controlFiles;
    for (const auto& entry : fs::directory_iterator(control())) {
        controlFiles.insert(entry.path().filename().string());
    }
    EXPECT_EQ(controlFiles, (std::set<std::string>{"control", "md5sums"}));
}

TEST_F(PackageTest, ControlFieldsNameTheProjectAndWhatThePlayerLoads) {
    EXPECT_EQ(Field("Package"), "tonvaro");
    EXPECT_EQ(Field("Version"), TONVARO_VERSION);
    EXPECT_EQ(Field("Maintainer"), "Tonvaro-Projekt <pakete@tonvaro.org>");
    EXPECT_EQ(Field("Homepage"), "https://tonvaro.org/");
    // What it loads at run time, then what it links (found by dpkg-shlibdeps).
    const std::string depends = Field("Depends");
    EXPECT_TRUE(StartsWith(depends, "qt6-qpa-plugins, qt6-translations-l10n, xdg-utils, "))
        << depends;
    for (const char* library : {"libqt6widgets6", "libsdl2-2.0-0", "libavcodec59", "libtag1v5"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    // The Wayland plugin is the fallback after X11.
    EXPECT_EQ(Field("Recommends"), "fonts-liberation, qt6-wayland");
    // dpkg shows the description as it stands: lines short enough for a terminal.
    for (const std::string& line : Lines(Field("Description"))) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST_F(PackageTest, CopyrightIsMachineReadableAndChangelogNamesThisVersion) {
    const std::vector<std::string> copyright =
        Lines(ReadFile(root() / "usr/share/doc/tonvaro/copyright"));
    ASSERT_FALSE(copyright.empty());
    EXPECT_EQ(copyright[0],
              "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_NE(ReadFile(root() / "usr/share/doc/tonvaro/copyright").find("\nLicense: GPL-3+\n"),
              std::string::npos);

    const fs::path changelog = root() / "usr/share/doc/tonvaro/changelog.gz";
    const RunResult text = RunCommand("gzip -dc " + Quoted(changelog));
    ASSERT_EQ(text.exitCode, 0) << text.output;
    const std::vector<std::string> lines = Lines(text.output);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "tonvaro (" TONVARO_VERSION ") unstable; urgency=medium");
    EXPECT_TRUE(StartsWith(lines[2], "  * ")) << lines[2];
    bool signedOff = false;
    for (const std::string& line : lines) {
        signedOff = signedOff || StartsWith(line, " -- Tonvaro-Projekt <pakete@tonvaro.org>  ");
    }
    EXPECT_TRUE(signedOff) << text.output;
}

// gzip -9n: no file name and no time stamp in the header, so that the same sources give the
// same package.
TEST_F(PackageTest, CompressedFilesCarryNoNameOrTime) {
    for (const char* file :
         {"usr/share/doc/tonvaro/changelog.gz", "usr/share/man/man1/tonvaro.1.gz",
          "usr/share/man/man1/tonvaro-import.1.gz"}) {
        const std::string bytes = ReadFile(root() / file);
        ASSERT_GE(bytes.size(), 10u) << file;
        EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << file;
        EXPECT_EQ(bytes[3] & 0x08, 0) << file << ": a file name";
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file << ": a time stamp";
    }
}

// Debian's hardening flags and strip: bound at start (BIND_NOW) with a read-only relocation
// table, a stack protector, fortified libc calls where the compiler could check them, and no
// symbol table or .comment section.
TEST_F(PackageTest, BinariesAreHardenedAndStripped) {
    struct Binary {
        const char* path;
        bool fortified;  // the module and the library call nothing that the compiler can check
    };
    for (const Binary& binary :
         {Binary{"usr/lib/tonvaro/tonvaro", true}, Binary{"usr/bin/tonvaro-import", true},
          Binary{"usr/lib/tonvaro/libtonvaro-sound.so", false},
          Binary{"usr/lib/tonvaro/libtonvaro-decoder.so", false}}) {
        SCOPED_TRACE(binary.path);
        const std::string file = Quoted((root() / binary.path).string());
        const RunResult dynamic = RunCommand("readelf -d -W " + file);
        ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output;
        EXPECT_NE(dynamic.output.find("BIND_NOW"), std::string::npos) << dynamic.output;
        EXPECT_NE(RunCommand("readelf -l -W " + file).output.find("GNU_RELRO"), std::string::npos);
        const std::string symbols = RunCommand("readelf --dyn-syms -W " + file).output;
        EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
        if (binary.fortified) {
            // __snprintf_chk@GLIBC_2.3.4 and the like ("__stack_chk_fail@" does not match).
            EXPECT_NE(symbols.find("_chk@"), std::string::npos) << symbols;
        }
        const std::string sections = RunCommand("readelf -S -W " + file).output;
        for (const char* section : {" .symtab ", " .comment ", " .debug_info "}) {
            EXPECT_EQ(sections.find(section), std::string::npos) << section;
        }
    }
}

// At lintian's default level: no error and no warning (tags that name a real exception are
// overridden in data/debian/lintian-overrides, with the reason).
TEST_F(PackageTest, LintianFindsNoErrorOrWarning) {
    if (RunCommand("command -v lintian").exitCode != 0) {
        GTEST_SKIP() << "lintian is not installed";
    }
    const RunResult lintian = RunCommand("lintian --fail-on error,warning " + Quoted(Deb()));
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    for (const std::string& line : Lines(lintian.output)) {
        EXPECT_FALSE(StartsWith(line, "E: ") || StartsWith(line, "W: ")) << line;
    }
}

}  // namespace
