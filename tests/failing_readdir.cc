// Preloaded into a tool to make a directory listing fail after its first entry, as a
// failing disk or a network share that drops does.
#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>

namespace {

int g_entries_read = 0;

template <typename Entry>
Entry* failing_after_first(const char* name, DIR* directory) {
  if (g_entries_read++ >= 1) {
    errno = EIO;
    return nullptr;
  }
  auto real = reinterpret_cast<Entry* (*)(DIR*)>(dlsym(RTLD_NEXT, name));
  return real(directory);
}

}  // namespace

extern "C" dirent* readdir(DIR* directory) {
  return failing_after_first<dirent>("readdir", directory);
}

extern "C" dirent64* readdir64(DIR* directory) {
  return failing_after_first<dirent64>("readdir64", directory);
}
