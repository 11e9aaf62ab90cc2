/*
 * Runs the import command inside the test process, on temporary folders, and checks its exit code,
 * both output streams and the files it leaves. Command captures the streams, and CountAfter picks
 * single numbers out of the summary, so that most of its wording can change freely. The fixture
 * lays out the music and a path for a list that does not exist yet; a test that needs an older
 * list makes it first. Tests of denied access change the mode, then run the command within
 * RunBoundByPermissions and compare one joined string. The last suite starts the built program
 * through the shell.
 */
#include "tools/import_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/title_list_file.h"
#include "import/import_test_util.h"
#include "support/special_files.h"

namespace tonvaro {
namespace {

using testing::CopyFixture;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The exit code stays -1 until the command has returned one.
struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// String streams take the place of the terminal, so a test can compare messages to the byte.
CommandRun Command(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.exitCode = RunImportCommand(args, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The number after a label of the summary ("Titel hinzugefügt:   3"), -1 when it is missing.
long CountAfter(const std::string& out, const std::string& label) {
    // The label has to include its colon. The blanks that align the numbers do not matter, as
    // strtol skips them. A missing label gives -1, which keeps it apart from a count of 0.
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::strtol(out.c_str() + at + label.size(), nullptr, 10);
}

const std::string kAdded = "Titel hinzugef\xC3\xBCgt:";
// The literal is split because a hex escape takes in all hex digits that follow, and the b of the
// next word is one. In kAdded a g follows, which ends the escape by itself.
const std::string kPresent =
    "\xC3\xBC"
    "bersprungen, schon in der Liste:";
const std::string kNotPlayable =
    "\xC3\xBC"
    "bersprungen, nicht abspielbar:";
const std::string kArtists = "Interpreten neu angelegt:";

// Music and list live in separate folders. The walk over the music does not meet the list, and an
// empty list folder proves that nothing was written.
class ImportCommand : public ::testing::Test {
  protected:
    // Two files can be imported, from two artists, and the third is text under the name of an MP3.
    // Hence the counts 2, 2 and 1 in the tests below.
    void SetUp() override {
        CopyFixture("artist_only.mp3", music_.File("Nena/1.mp3"));
        CopyFixture("umlauts.flac", music_.File("2.flac"));
        CopyFixture("text_renamed.mp3", music_.File("kein Ton.mp3"));
    }
    // This is a path and no more: the file exists once a test or the command has created it.
    [[nodiscard]] std::string List() const { return lists_.File("musik.dat"); }

    TempFolder music_;
    TempFolder lists_;
};

TEST_F(ImportCommand, CreatesAListAndSaysWhatItDid) {
    const CommandRun run = Command({List(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitOk) << run.err;
    EXPECT_EQ(CountAfter(run.out, kAdded), 2);
    EXPECT_EQ(CountAfter(run.out, kPresent), 0);
    EXPECT_EQ(CountAfter(run.out, kNotPlayable), 1);
    EXPECT_EQ(CountAfter(run.out, kArtists), 2);
    // The path is part of the message, so a new list under a mistyped name is noticed.
    EXPECT_NE(run.out.find("neue Titelliste: " + List()), std::string::npos);
    EXPECT_EQ(run.err, "");

    // The summary could claim what was not saved, so the titles are counted again in the list read
    // back from the disk.
    TitleList list;
    ASSERT_EQ(LoadTitleList(list, List()), LoadResult::loaded);
    EXPECT_EQ(list.Titles().size(), 2u);
    EXPECT_EQ(list.Options.VolumeMode, VolumeMode::oneForAll);  // as in every new list
}

TEST_F(ImportCommand, ASecondRunChangesNothing) {
    ASSERT_EQ(Command({List(), music_.path()}).exitCode, kImportExitOk);
    const std::string before = ReadBytes(List());
    // The option -v makes the command name the file it cannot play. The first test runs without it
    // and expects no errors at all, although the same file is skipped.
    const CommandRun run = Command({"-v", List(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitOk);
    EXPECT_EQ(CountAfter(run.out, kAdded), 0);
    EXPECT_EQ(CountAfter(run.out, kPresent), 2);
    EXPECT_EQ(CountAfter(run.out, kArtists), 0);
    EXPECT_EQ(run.err, "nicht abspielbar: " + music_.File("kein Ton.mp3") + "\n");
    // Comparing bytes also catches a list that was rewritten with the same titles in another form.
    EXPECT_EQ(ReadBytes(List()), before);
}

TEST_F(ImportCommand, ADryRunListsTheTitlesAndWritesNothing) {
    const CommandRun run = Command({"--dry-run", List(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitOk);
    // A title's line has artist, title and path, with two blanks before the bracket. The umlauts
    // come from the file's tags and have to arrive as UTF-8.
    EXPECT_NE(run.out.find("+ Die \xC3\x84rzte - M\xC3\xA4nner sind Schweine  (" +
                           music_.File("2.flac") + ")\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("+ Nena - 99 Luftballons  (" + music_.File("Nena/1.mp3") + ")\n"),
              std::string::npos);
    EXPECT_EQ(CountAfter(run.out, kAdded), 2);
    EXPECT_NE(run.out.find("Probelauf"), std::string::npos);
    // Neither a list nor a temporary file may be left behind, though the count above reads as in a
    // real run.
    EXPECT_EQ(lists_.EntryCount(), 0u);
}

TEST_F(ImportCommand, RefusesAFileThatIsNoTitleList) {
    // The file is readable text without the form of a list. Taking it for an empty list would
    // overwrite somebody's notes.
    WriteBytes(List(), "Einkaufsliste\r\nBrot\r\n");
    const CommandRun run = Command({List(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitFailed);
    EXPECT_EQ(run.err, "tonvaro-import: " + List() +
                           ": ist keine Titelliste; die Datei bleibt unver\xC3\xA4ndert\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(List()), "Einkaufsliste\r\nBrot\r\n");
}

TEST_F(ImportCommand, TakesAnEmptyFileAsANewList) {
    // A file of zero bytes has nothing to lose, so it is filled like a new list instead of being
    // refused like the text above.
    WriteBytes(List(), "");
    EXPECT_EQ(Command({List(), music_.path()}).exitCode, kImportExitOk);
    TitleList list;
    ASSERT_EQ(LoadTitleList(list, List()), LoadResult::loaded);
    EXPECT_EQ(list.Titles().size(), 2u);
}

TEST_F(ImportCommand, ReportsAFolderAsList) {
    const CommandRun run = Command({lists_.path(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitFailed);
    EXPECT_EQ(run.err,
              "tonvaro-import: " + lists_.path() + ": kann nicht als Titelliste gelesen werden\n");
}

TEST_F(ImportCommand, ReportsAListThatCannotBeCreated) {
    // The folder fehlt does not exist, and the command is expected to report that rather than
    // create it.
    const std::string list = lists_.File("fehlt/musik.dat");
    const CommandRun run = Command({list, music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitFailed);
    EXPECT_EQ(run.err, "tonvaro-import: " + list + ": kann nicht angelegt werden\n");
}

TEST_F(ImportCommand, ReportsAFailedSaveAndKeepsTheOldList) {
    // The list has to exist before the folder is locked, so that loading succeeds and the save is
    // what fails.
    TitleList empty;
    ASSERT_EQ(CreateEmptyTitleList(empty, List()), SaveResult::saved);
    const std::string before = ReadBytes(List());
    ASSERT_EQ(chmod(lists_.path().c_str(), 0555), 0);  // no new file beside the list
    // The exit code, the errors and the output come back as one string, with a bar before the
    // output. Nothing behind the bar in the expected text means that no summary was printed.
    const std::string result = testing::RunBoundByPermissions([&] {
        const CommandRun run = Command({List(), music_.path()});
        return std::to_string(run.exitCode) + " " + run.err + "|" + run.out;
    });
    // Nothing about titles added: none were kept.
    EXPECT_EQ(result, "1 tonvaro-import: " + List() +
                          ": Speichern fehlgeschlagen; die Datei bleibt, wie sie war\n|");
    EXPECT_EQ(ReadBytes(List()), before);
}

TEST_F(ImportCommand, NamesUnreadableFolders) {
    CopyFixture("no_tags.mp3", music_.File("gesperrt/x.mp3"));
    // Mode 0 forbids listing the folder. The command names it and counts it once, but the exit
    // code stays 0, since the other music was imported.
    ASSERT_EQ(chmod(music_.File("gesperrt").c_str(), 0), 0);
    const std::string result = testing::RunBoundByPermissions([&] {
        const CommandRun run = Command({List(), music_.path()});
        return std::to_string(run.exitCode) + " " + run.err + "|" +
               std::to_string(CountAfter(run.out, "nicht lesbar:"));
    });
    EXPECT_EQ(result, "0 nicht lesbar: " + music_.File("gesperrt") + "\n|1");
}

TEST_F(ImportCommand, AFifoOrADeviceAsTheListIsRefusedAtOnce) {
    for (const testing::SpecialFile& special : testing::MakeSpecialFiles(lists_.path())) {
        // The type is taken before the run, without following links, and compared afterwards: the
        // command must not have put a regular file in the special one's place. Opening a FIFO for
        // reading can wait forever for a writer, so it has to be refused before that.
        const auto type = std::filesystem::symlink_status(special.path).type();
        const CommandRun run = Command({special.path, music_.path()});
        EXPECT_EQ(run.exitCode, kImportExitFailed) << special.what;
        EXPECT_EQ(run.err, "tonvaro-import: " + special.path +
                               ": kann nicht als Titelliste gelesen werden\n")
            << special.what;
        EXPECT_EQ(std::filesystem::symlink_status(special.path).type(), type) << special.what;
    }
}

TEST_F(ImportCommand, AnUnreadableFileIsCountedAsUnreadable) {
    // The file is a good MP3 without read permission. It must not be counted with those that
    // cannot be played, because the remedy is another one.
    const std::string locked = CopyFixture("no_tags.mp3", music_.File("gesperrt.mp3"));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const std::string result = testing::RunBoundByPermissions([&] {
        const CommandRun run = Command({List(), music_.path()});
        return std::to_string(run.exitCode) + " " + run.err + "|" +
               std::to_string(CountAfter(run.out, "nicht lesbar:")) + " " +
               std::to_string(CountAfter(run.out, kNotPlayable));
    });
    EXPECT_EQ(result, "0 nicht lesbar: " + locked + "\n|1 1");  // the one not playable: the text
}

// A link that leads in a circle is there, so it is no wrong argument: the walk cannot read it.
TEST_F(ImportCommand, ALinkLoopIsNamedAndTheRestImported) {
    const std::string loop = lists_.File("kreis");
    // The link points to itself, so following it ends in an error, although the link as an entry
    // is there.
    std::filesystem::create_symlink(loop, loop);
    const CommandRun run = Command({List(), loop, music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitOk) << run.err;
    EXPECT_EQ(run.err, "nicht lesbar, symbolische Verweise im Kreis: " + loop + "\n");
    EXPECT_EQ(CountAfter(run.out, "nicht lesbar:"), 1);
    EXPECT_EQ(CountAfter(run.out, kAdded), 2);
}

// The list file would store the line break as a blank, that is a path that names nothing.
TEST_F(ImportCommand, AFileWithALineBreakInItsNameIsNamedAndLeftOut) {
    // The name holds a real line break. The message shows it as a backslash and an n, which keeps
    // each message on one line.
    const std::string broken = CopyFixture("no_tags.mp3", music_.File("zwei\nZeilen.mp3"));
    const CommandRun run = Command({List(), music_.path()});
    EXPECT_EQ(run.exitCode, kImportExitOk) << run.err;
    EXPECT_EQ(run.err, "Zeilenumbruch im Namen, nicht aufgenommen: " +
                           music_.File("zwei\\nZeilen.mp3") + "\n");
    EXPECT_EQ(CountAfter(run.out,
                         "\xC3\xBC"
                         "bersprungen, Zeilenumbruch im Namen:"),
              1);
    EXPECT_EQ(CountAfter(run.out, kAdded), 2);
    TitleList list;
    ASSERT_EQ(LoadTitleList(list, List()), LoadResult::loaded);
    // Neither the changed path nor one that leads nowhere may have got into the list.
    for (const Title& title : list.Titles()) {
        EXPECT_NE(title.Path, music_.File("zwei Zeilen.mp3"));
        EXPECT_EQ(EntryAt(title.Path).kind, EntryKind::file) << title.Path;
    }
}

// LIST and MUSIC are placeholders, because the cases are built before the fixture has its folders.
// The test puts the real paths in.
struct UsageCase {
    std::vector<std::string> args;
    const char* message;  // UTF-8
};

// GoogleTest finds this by its name and argument type and prints the arguments of a failed case
// with it, instead of raw bytes.
void PrintTo(const UsageCase& usage, std::ostream* out) {
    *out << "arguments:";
    for (const std::string& arg : usage.args) {
        *out << " " << arg;
    }
}

class ImportCommandUsage : public ImportCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ImportCommandUsage, IsRefusedBeforeAnythingIsWritten) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        // An argument is replaced when it equals the placeholder as a whole; others, such as
        // options, pass unchanged.
        args.push_back(arg == "LIST" ? List() : arg == "MUSIC" ? music_.path() : arg);
    }
    const CommandRun run = Command(args);
    EXPECT_EQ(run.exitCode, kImportExitUsage);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // This matters most for the case with a missing third path: list and music are valid there,
    // yet nothing may be imported before all arguments are checked.
    EXPECT_EQ(lists_.EntryCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ImportCommandUsage,
    ::testing::Values(
        UsageCase{{}, "tonvaro-import: die Titelliste und mindestens ein Pfad fehlen\nAufruf:"},
        UsageCase{{"LIST"}, "kein Pfad zum Aufnehmen angegeben"},
        UsageCase{{"--schnell", "LIST", "MUSIC"}, "tonvaro-import: --schnell: unbekannte Option"},
        UsageCase{{"LIST", "MUSIC", "/gibt/es/nicht"},
                  "tonvaro-import: /gibt/es/nicht: nicht gefunden\n"}));

TEST_F(ImportCommand, OptionsEndAtADoubleDash) {
    CopyFixture("no_tags.mp3", music_.File("-n"));
    // The double dash itself must not be taken for the list. A count of 1 shows that the single
    // file was imported and not its whole folder.
    const CommandRun run = Command({"--", List(), music_.File("-n")});
    EXPECT_EQ(run.exitCode, kImportExitOk);
    EXPECT_EQ(CountAfter(run.out, kAdded), 1);
}

// --loudness measures every playable title of the list into the store, each once; it fails while
// a title that is there could not be measured or its value not kept.
TEST_F(ImportCommand, LoudnessMeasuresEveryTitleOnceAndTellsWhatIsLeft) {
    std::vector<std::string> measured;
    std::string unreadable;
    LoudnessSetup setup;
    setup.storePath = lists_.File("data/tonvaro/loudness.sqlite");
    setup.threads = 2;
    // Two threads may call the measuring function at once, so the lock guards the list of measured
    // paths.
    std::mutex mutex;
    // The loader returns a function that refers to the test's own variables. So a later change to
    // the unreadable path takes effect without a new loader.
    setup.loadMeasure = [&](std::string&) -> MeasureFunction {
        return [&](const TitlePart& part, const std::function<bool()>&) {
            const std::lock_guard lock(mutex);
            measured.push_back(part.path);
            if (part.path == unreadable) {
                // A measurement left at its defaults counts as failed; the second run expects it
                // under the files that cannot be read.
                return Measurement{};
            }
            return Measurement{Measurement::Outcome::measured, -20, -3};
        };
    };
    // The setup is captured by reference, so the third run uses the loader that is replaced below,
    // and all runs share one store.
    auto run = [&](std::vector<std::string> args) {
        std::ostringstream out;
        std::ostringstream err;
        CommandRun result;
        result.exitCode = RunImportCommand(args, out, err, false, setup);
        result.out = out.str();
        result.err = err.str();
        return result;
    };
    CommandRun first = run({"--loudness", List(), music_.path()});
    EXPECT_EQ(first.exitCode, kImportExitOk) << first.err;
    EXPECT_EQ(CountAfter(first.out, kAdded), 2);
    EXPECT_EQ(CountAfter(first.out, "Titel gemessen:"), 2);
    EXPECT_EQ(measured.size(), 2U);

    // Only measuring: what is kept is not measured again; a changed file is.
    WriteBytes(music_.File("2.flac"), ReadBytes(music_.File("2.flac")) + "x");
    // The added byte makes the stored value of this file out of date, and now measuring it fails
    // too. The other title keeps its value.
    unreadable = music_.File("2.flac");
    const CommandRun second = run({"-l", List()});
    EXPECT_EQ(second.exitCode, kImportExitFailed);
    EXPECT_EQ(CountAfter(second.out, "schon vorher gemessen:"), 1);
    EXPECT_EQ(CountAfter(second.out, "nicht lesbar:"), 1);
    EXPECT_NE(second.err.find("nicht lesbar: " + unreadable), std::string::npos) << second.err;
    // Two measurements from the first run and one new attempt: the unchanged title was not
    // measured again.
    EXPECT_EQ(measured.size(), 3U);

    // A loader that fails returns an empty function and writes the reason into the string, which
    // has to reach the user.
    setup.loadMeasure = [](std::string& problem) {
        problem = "no library";
        return MeasureFunction{};
    };
    const CommandRun noLibrary = run({"-l", List()});
    EXPECT_EQ(noLibrary.exitCode, kImportExitFailed);
    EXPECT_NE(noLibrary.err.find("no library"), std::string::npos);
    EXPECT_EQ(run({"-l", lists_.File("none.dat")}).exitCode, kImportExitFailed);
}

// The installed program: its arguments reach the command, and so does its exit code.
int RunProgram(const std::string& arguments, const TempFolder& folder, std::string& out,
               std::string& err) {
    // The arguments go to the shell as they are, so a caller quotes its own paths. Both outputs go
    // to files in the folder, where they are read after the program has ended.
    const std::string command = std::string("'") + TONVARO_IMPORT_PROGRAM + "' " + arguments +
                                " >'" + folder.File("out") + "' 2>'" + folder.File("err") + "'";
    // The result is a wait status, not the exit code, so it has to be unpacked below; -1 means
    // that there was no normal exit.
    const int status = std::system(command.c_str());
    out = ReadBytes(folder.File("out"));
    err = ReadBytes(folder.File("err"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImportProgram, HelpAndExitCodes) {
    TempFolder folder;
    std::string out;
    std::string err;
    EXPECT_EQ(RunProgram("--help", folder, out, err), 0);
    EXPECT_TRUE(out.starts_with(
        "Aufruf: tonvaro-import [--dry-run] [--verbose] [--loudness] LISTE.dat PFAD..."))
        << out;
    EXPECT_NE(out.find("Exit-Status"), std::string::npos);
    EXPECT_EQ(RunProgram("", folder, out, err), 2);
    EXPECT_NE(err.find("fehlen"), std::string::npos);
    // A folder given as the list is a failure while working, code 1, and differs from wrong
    // arguments, code 2.
    EXPECT_EQ(RunProgram("'" + folder.path() + "' '" + folder.path() + "'", folder, out, err), 1);
}

}  // namespace
}  // namespace tonvaro
