// Loaded into a tool with LD_PRELOAD, logs the calls that put a file on disk and in place,
// one line each, to the file named by TRACKDICE_SYNC_LOG: the call and the base names of
// its files. The tests read the order of the calls from it. With TRACKDICE_SYNC_FAILS set,
// every flush to disk fails with "No space left on device", as on a full disk whose lack
// of room shows only then (a quota, a network share); with TRACKDICE_SYNC_SKIPPED, every
// flush succeeds without waiting for the disk, for a test that writes much and times none
// of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string name_of_descriptor(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  char name[4096];
  ssize_t length = readlink(link.c_str(), name, sizeof name);
  return length > 0 ? base_name(std::string(name, static_cast<std::size_t>(length))) : "?";
}

void log_call(const std::string& call) {
  const char* log = std::getenv("TRACKDICE_SYNC_LOG");
  if (log == nullptr) return;
  int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = call + "\n";
  (void)!write(fd, line.data(), line.size());
  close(fd);
}

template <typename function>
function next_definition(const char* name) {
  return reinterpret_cast<function>(dlsym(RTLD_NEXT, name));
}

// The flush named call, logged, and failed or skipped as the environment asks.
int flush(const char* call, int fd) {
  log_call(call + (" " + name_of_descriptor(fd)));
  if (std::getenv("TRACKDICE_SYNC_FAILS") != nullptr) {
    errno = ENOSPC;
    return -1;
  }
  if (std::getenv("TRACKDICE_SYNC_SKIPPED") != nullptr) return 0;
  return next_definition<int (*)(int)>(call)(fd);
}

}  // namespace

extern "C" int fdatasync(int fd) {
  return flush("fdatasync", fd);
}

extern "C" int fsync(int fd) {
  return flush("fsync", fd);
}

extern "C" int rename(const char* from, const char* to) {
  log_call("rename " + base_name(from) + " " + base_name(to));
  return next_definition<int (*)(const char*, const char*)>("rename")(from, to);
}
