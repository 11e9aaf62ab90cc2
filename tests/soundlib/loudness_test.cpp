// FSOUND_MeasureLoudness against ffmpeg's own EBU R128 meter on generated files, without
// FSOUND_Init, on several threads, and abandoned.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tonvaro/fsound.h"

namespace {

// The tests compare measured loudness and true peak with a table of reference values, then check
// the offsets, the error codes, parallel calls and the callback that can end a measurement early.
// The table is read by references() into one Reference per line, and expectNear compares each pair
// of values, with silence as a case of its own. Most calls go through measure(), which passes no
// callback; the tests of null arguments and of abandoning call the library directly.
std::string loudnessFixture(const std::string& name) {
    const char* folder = std::getenv("TONVARO_LOUDNESS_FIXTURES");
    return std::string(folder != nullptr ? folder : "loudness") + "/" + name;
}

// The offsets are those handed to the library: startMs from the beginning, endOffsetMs back from
// the end.
struct Reference {
    std::string file;
    int startMs = 0;
    int endOffsetMs = 0;
    double lufs = 0;
    double dbtp = 0;
};

// std::stod throws on text that is no number, so a blank line or a missing field in the table
// fails the test rather than reading as 0.
double valueOf(const std::string& text) {
    return text == "-inf" ? -HUGE_VAL : std::stod(text);
}

// The lines of reference.txt that make_loudness_fixtures.sh wrote with ffmpeg's meter.
std::vector<Reference> references() {
    // A file that cannot be opened yields an empty list, which the caller has to refuse, or its
    // loop would pass without checking a thing.
    std::ifstream in(loudnessFixture("reference.txt"));
    std::vector<Reference> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Reference reference;
        std::string lufs;
        std::string dbtp;
        // Fields are split at white space, so a file name cannot contain any. The levels are read
        // as text first because a stream does not extract -inf into a double.
        fields >> reference.file >> reference.startMs >> reference.endOffsetMs >> lufs >> dbtp;
        reference.lufs = valueOf(lufs);
        reference.dbtp = valueOf(dbtp);
        cases.push_back(reference);
    }
    return cases;
}

int measure(const std::string& path, int startMs, int endOffsetMs, FSOUND_LOUDNESS& result) {
    return FSOUND_MeasureLoudness(path.c_str(), startMs, endOffsetMs, nullptr, nullptr, &result);
}

// Infinity minus infinity is not a number and within no tolerance, so a silent reference asks for
// negative infinity instead.
void expectNear(double measured, double reference, double tolerance, const char* what) {
    if (std::isinf(reference)) {
        EXPECT_TRUE(std::isinf(measured) && measured < 0) << what << " " << measured;
    } else {
        EXPECT_NEAR(measured, reference, tolerance) << what;
    }
}

TEST(Loudness, AgreesWithFfmpegsMeter) {
    const std::vector<Reference> cases = references();
    ASSERT_FALSE(cases.empty()) << "reference.txt from make_loudness_fixtures.sh";
    for (const Reference& reference : cases) {
        SCOPED_TRACE(reference.file);
        FSOUND_LOUDNESS result{};
        ASSERT_EQ(measure(loudnessFixture(reference.file), reference.startMs, reference.endOffsetMs,
                          result),
                  FSOUND_ERR_NONE);
        expectNear(result.integrated, reference.lufs, 0.1, "LUFS");
        // ffmpeg prints the peak to a tenth of a dB.
        expectNear(result.truePeak, reference.dbtp, 0.2 + 0.05, "dBTP");
    }
}

TEST(Loudness, OffsetsMeasureOnlyThePlayablePart) {
    // The file is 2 s quiet, 3 s loud, 2 s quiet.
    FSOUND_LOUDNESS quietStart{};
    FSOUND_LOUDNESS loud{};
    FSOUND_LOUDNESS nothing{};
    // Of the 7000 ms, these calls leave 0 to 2000 (quiet), 2000 to 5000 (loud) and 4000 to 4000,
    // which is empty. The empty part is no error: both its values come back infinite.
    ASSERT_EQ(measure(loudnessFixture("offsets.flac"), 0, 5000, quietStart), FSOUND_ERR_NONE);
    ASSERT_EQ(measure(loudnessFixture("offsets.flac"), 2000, 2000, loud), FSOUND_ERR_NONE);
    ASSERT_EQ(measure(loudnessFixture("offsets.flac"), 4000, 3000, nothing), FSOUND_ERR_NONE);
    EXPECT_LT(quietStart.integrated, loud.integrated - 20);
    EXPECT_LT(quietStart.truePeak, loud.truePeak - 20);
    EXPECT_TRUE(std::isinf(nothing.integrated) && std::isinf(nothing.truePeak));
}

TEST(Loudness, FailuresAreThoseOfOpening) {
    const std::string notAudio = loudnessFixture("reference.txt");
    // A directory counts as not found, while a readable text file fails by its format.
    const struct {
        const char* path;
        int expected;
    } cases[] = {
        {"/nonexistent/title.flac", FSOUND_ERR_FILE_NOT_FOUND},
        {"/", FSOUND_ERR_FILE_NOT_FOUND},
        {notAudio.c_str(), FSOUND_ERR_FILE_FORMAT},
    };
    for (const auto& c : cases) {
        FSOUND_LOUDNESS result{};
        EXPECT_EQ(measure(c.path, 0, 0, result), c.expected) << c.path;
    }
    FSOUND_LOUDNESS result{};
    EXPECT_EQ(FSOUND_MeasureLoudness(nullptr, 0, 0, nullptr, nullptr, &result),
              FSOUND_ERR_INVALID_PARAM);
    // The file is no audio either, yet the missing result is what gets reported.
    EXPECT_EQ(FSOUND_MeasureLoudness(notAudio.c_str(), 0, 0, nullptr, nullptr, nullptr),
              FSOUND_ERR_INVALID_PARAM);
}

TEST(Loudness, SeveralThreadsAtOnceGetTheSameValues) {
    FSOUND_LOUDNESS alone{};
    ASSERT_EQ(measure(loudnessFixture("pink.mp3"), 0, 0, alone), FSOUND_ERR_NONE);
    std::vector<FSOUND_LOUDNESS> results(6);
    std::vector<int> outcomes(results.size(), -2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is copied because the loop goes on changing it. Each thread writes only its
        // own slots in vectors that are already at full size, so no lock is needed.
        threads.emplace_back([&, i] {
            outcomes[i] =
                measure(loudnessFixture(i % 2 == 0 ? "pink.mp3" : "hires.flac"), 0, 0, results[i]);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Even slots hold pink.mp3 and must equal the lone run exactly, without tolerance; the odd
    // ones ran hires.flac, for which there is no such value.
    for (size_t i = 0; i < results.size(); i += 2) {
        EXPECT_EQ(outcomes[i], FSOUND_ERR_NONE);
        EXPECT_EQ(results[i].integrated, alone.integrated);
        EXPECT_EQ(results[i].truePeak, alone.truePeak);
    }
}

TEST(Loudness, AbandonedAtOnceWhenAsked) {
    struct Asked {
        std::atomic<int> times{0};
        int allowed = 0;
    };
    for (const int allowed : {0, 3}) {
        Asked asked;
        asked.allowed = allowed;
        FSOUND_LOUDNESS result{-1, -1};
        const int outcome = FSOUND_MeasureLoudness(
            loudnessFixture("pink.flac").c_str(), 0, 0,
            [](void* context) {
                auto* state = static_cast<Asked*>(context);
                // With allowed at 3, calls one to three return 1 and the fourth returns 0, leaving
                // times at 4. The count of allowed + 1 thus also shows that no call follows the
                // refusal.
                return state->times++ < state->allowed ? 1 : 0;
            },
            &asked, &result);
        EXPECT_EQ(outcome, FSOUND_MEASURE_ABANDONED);
        EXPECT_EQ(asked.times.load(), allowed + 1);
        EXPECT_EQ(result.integrated, -1) << "untouched";
    }
}

}  // namespace
