// Temporary folders and whole-file helpers for the data layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"

namespace tonvaro::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonvaro-core-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string File(std::string_view name) const {
        return path_ + "/" + std::string(name);
    }
    [[nodiscard]] std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                      std::filesystem::directory_iterator()));
    }

  private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

[[nodiscard]] inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the two routes of the atomic writer, for suites that run on both: unnamed
// temporary files (true) and named ones.
[[nodiscard]] inline std::string WriterRouteName(const ::testing::TestParamInfo<bool>& route) {
    return route.param ? "Unnamed" : "Named";
}

[[nodiscard]] inline std::string DataFile(std::string_view name) {
    return std::string(TONVARO_CORE_TEST_DATA) + "/" + std::string(name);
}

// An existing file, and whether a writer may replace it.
struct ReplaceCase {
    const char* what;
    std::string bytes;
    bool replaced;
};

// Runs `write` on each case's file, given directly and through a symbolic link: a replaced file
// holds `written` afterwards (the link stays a link), a refused one is byte for byte as it was,
// and no temporary file is left either way.
inline void ExpectReplacedOrRefused(const TempFolder& folder, const std::vector<ReplaceCase>& cases,
                                    const std::string& written,
                                    const std::function<SaveResult(const std::string&)>& write) {
    const std::string file = folder.File("file.dat");
    const std::string link = folder.File("link.dat");
    for (const ReplaceCase& c : cases) {
        for (const bool throughLink : {false, true}) {
            std::filesystem::remove(link);
            WriteBytes(file, c.bytes);
            if (throughLink) {
                std::filesystem::create_symlink("file.dat", link);
            }
            const std::string how = std::string(c.what) + (throughLink ? ", through a link" : "");
            EXPECT_EQ(write(throughLink ? link : file),
                      c.replaced ? SaveResult::saved : SaveResult::refused)
                << how;
            EXPECT_EQ(ReadBytes(file), c.replaced ? written : c.bytes) << how;
            EXPECT_EQ(std::filesystem::is_symlink(link), throughLink) << how;
            EXPECT_EQ(folder.EntryCount(), throughLink ? 2u : 1u) << how;
        }
    }
}

}  // namespace tonvaro::testing
