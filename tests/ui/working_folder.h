#pragma once

// A working folder of its own for a test that runs the program on QtGui: made and entered when
// the test begins, left and removed with everything in it when it ends.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tonvaro {

class WorkingFolder {
  public:
    // name: the folder's name under the system's temporary folder; the process id follows, so
    // that test programs running side by side keep apart.
    explicit WorkingFolder(std::string_view name)
        : folder_(std::filesystem::temp_directory_path() /
                  (std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

  private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path folder_;
};

}  // namespace tonvaro
