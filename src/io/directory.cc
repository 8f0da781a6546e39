#include "io/directory.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace trackdice {

#ifdef _WIN32

// The ANSI names, as fopen takes them.
io_result<std::vector<std::string>> list_regular_files() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return fail_with(EACCES);
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return {names};
}

#else

io_result<std::vector<std::string>> list_regular_files() {
  DIR* directory = opendir(".");
  if (directory == nullptr) return fail_with(errno);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory)) {
    struct stat status {};
    if (stat(entry->d_name, &status) == 0 && S_ISREG(status.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(directory);
  return {names};
}

#endif

}  // namespace trackdice
