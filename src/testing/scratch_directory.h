// A fresh directory for a test, removed with everything in it when the test is done.
#pragma once

#include <filesystem>

namespace trackdice {

struct scratch_directory {
  scratch_directory();
  ~scratch_directory();
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;
  std::filesystem::path path;  // empty when none could be made
};

}  // namespace trackdice
