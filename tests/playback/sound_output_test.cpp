/*
 * Checks SoundOutput with files on disk: a complete library, one that lacks a function, a text
 * file posing as a library, and an empty folder. Load answers with a status and a detail text,
 * after which Loaded and Table show whether anything stayed loaded. The tests that need a folder
 * of their own build it with ScratchFolder, which deletes it again at the end of the test. The
 * last test needs no library and compares the error texts by code.
 */
#include "playback/sound_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tonvaro {
namespace {

namespace fs = std::filesystem;

// Must be created inside a running test: the folder's name is taken from the current test, which
// also keeps the folders of different tests apart.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(fs::temp_directory_path() /
                ("tonvaro-sound-output-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    [[nodiscard]] const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

TEST(SoundOutput, LoadsTheLibraryAndCallsItThroughTheTable) {
    SoundOutput output;
    const SoundLoadResult result = output.Load(TONVARO_SOUND_LIBRARY_DIR);
    ASSERT_EQ(result.status, SoundLoadStatus::loaded) << result.detail;
    EXPECT_TRUE(output.Loaded());
    // The calls before FSOUND_Init show that the table leads into the library: its error state
    // changes to the code for a missing FSOUND_Init.
    const SoundTable& sound = output.Table();
    EXPECT_EQ(sound.FSOUND_IsPlaying(0), 0);
    EXPECT_EQ(sound.FSOUND_GetError(), FSOUND_ERR_NOT_INITIALIZED);
    ASSERT_NE(sound.FSOUND_Init(32000, 1, 0), 0);
    EXPECT_EQ(sound.FSOUND_Stream_Open("/nonexistent/title.mp3", FSOUND_2D, 0, 0), nullptr);
    EXPECT_STREQ(SoundErrorText(sound.FSOUND_GetError()), "File not found");
    EXPECT_NE(sound.FSOUND_SetVolume(0, 128), 0);
    // Closed before Unload, as the table's entries are empty afterwards and no call could be made
    // through them.
    sound.FSOUND_Close();
    output.Unload();
    EXPECT_FALSE(output.Loaded());
    EXPECT_FALSE(output.Table().FSOUND_Init);
}

TEST(SoundOutput, AMissingLibraryIsNotLoadableWithTheLoadersMessage) {
    ScratchFolder empty;
    SoundOutput output;
    const SoundLoadResult result = output.Load(empty.Path());
    EXPECT_EQ(result.status, SoundLoadStatus::libraryNotLoadable);
    // The wording belongs to the system's loader, so the test looks just for the file name in it.
    EXPECT_NE(result.detail.find(kSoundLibraryFileName), std::string::npos) << result.detail;
    EXPECT_FALSE(output.Loaded());
}

TEST(SoundOutput, ABrokenLibraryIsNotLoadable) {
    ScratchFolder folder;
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // Load reads the file.
    std::ofstream(folder.Path() / kSoundLibraryFileName) << "not a shared library";
    SoundOutput output;
    const SoundLoadResult result = output.Load(folder.Path());
    EXPECT_EQ(result.status, SoundLoadStatus::libraryNotLoadable);
    EXPECT_FALSE(result.detail.empty());
}

TEST(SoundOutput, TheFirstMissingNameIsReported) {
    SoundOutput output;
    const SoundLoadResult result = output.Load(TONVARO_INCOMPLETE_SOUND_LIBRARY_DIR);
    EXPECT_EQ(result.status, SoundLoadStatus::nameMissing);
    // For a missing name the detail is the bare function name, not a sentence.
    EXPECT_EQ(result.detail, "FSOUND_SetVolume");
    EXPECT_FALSE(output.Loaded());
    EXPECT_FALSE(output.Table().FSOUND_Init) << "nothing stays loaded";
}

TEST(SoundOutput, TheLibraryIsLookedForInTheProgramsFolderOnly) {
    // Both sides go through canonical, so a symbolic link in either path makes no difference.
    EXPECT_EQ(fs::canonical(ProgramFolder()), fs::canonical(TONVARO_TEST_PROGRAM_DIR));
    // The folder is always given; the loader's search path never comes into play.
    ScratchFolder folder;
    // The working directory belongs to the whole process; it is put back before the scratch folder
    // is deleted.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path());
    // A loadable library now lies in the working directory, so a Load that fell back to it for an
    // empty path would succeed and be noticed.
    fs::copy_file(fs::path(TONVARO_SOUND_LIBRARY_DIR) / kSoundLibraryFileName,
                  folder.Path() / kSoundLibraryFileName);
    SoundOutput output;
    EXPECT_EQ(output.Load("").status, SoundLoadStatus::libraryNotLoadable)
        << "an unknown program folder is not the working directory";
    EXPECT_EQ(output.Load(".").status, SoundLoadStatus::loaded)
        << "the folder given, made absolute";
    output.Unload();
    fs::current_path(previous);
}

TEST(SoundErrorText, EveryCodeHasTheLibrarysText) {
    struct Case {
        int code;
        const char* text;
    };
    for (const Case& c : {
             // Compared character by character: the double blank in code 1 and the trailing blank
             // in code 12 count. Past 19, and below 0, the answer is the general text.
             Case{0, "No errors"},
             Case{1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
             Case{2, "This command failed because FSOUND_Init was not called"},
             Case{3, "Error initializing output device."},
             Case{4, "The output device is already in use and cannot be reused."},
             Case{5, "Playing the sound failed."},
             Case{6,
                  "Soundcard does not support the features needed for this soundsystem "
                  "(16bit stereo output)"},
             Case{7, "Error setting cooperative level for hardware."},
             Case{8, "Error creating hardware sound buffer."},
             Case{9, "File not found"},
             Case{10, "Unknown file format"},
             Case{11, "Error loading file"},
             Case{12, "Not enough memory "},
             Case{13, "The version number of this file format is not supported"},
             Case{14, "An invalid parameter was passed to this function"},
             Case{15, "Tried to use an EAX command on a non EAX enabled channel or output."},
             Case{16, "Failed to allocate a new channel"},
             Case{17, "Recording not supported on this device"},
             Case{18, "Required Mediaplayer codec is not installed"},
             Case{19, "An error occurred trying to open the specified CD device"},
             Case{20, "Unknown error"},
             Case{-1, "Unknown error"},
             Case{1 << 30, "Unknown error"},
         }) {
        EXPECT_STREQ(SoundErrorText(c.code), c.text) << "code " << c.code;
    }
}

}  // namespace
}  // namespace tonvaro
