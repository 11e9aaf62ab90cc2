// The importer's fixture files, and folders to import from.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/core_test_util.h"
#include "support/bound_by_permissions.h"

namespace tonvaro::testing {

// A file written by make_fixtures.sh.
[[nodiscard]] inline std::string Fixture(std::string_view name) {
    const char* folder = std::getenv("TONVARO_IMPORT_FIXTURES");
    EXPECT_NE(folder, nullptr) << "TONVARO_IMPORT_FIXTURES is not set (run the tests with ctest)";
    return std::string(folder == nullptr ? "." : folder) + "/" + std::string(name);
}

// Copies a fixture to `path`, creating the folders on the way; returns `path`.
inline std::string CopyFixture(std::string_view fixture, const std::string& path) {
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(Fixture(fixture), target,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

}  // namespace tonvaro::testing
