// Loaded into a tool with LD_PRELOAD, it watches the calls that put a file on disk and in
// place, so that a test can see their order, make them fail, or stop the tool at one of
// them. Each is asked for by the environment:
//   TRACKDICE_SYNC_LOG=FILE     one line per flush or rename, appended to FILE: the call and
//                               the base names of its files
//   TRACKDICE_OPEN_LOG=FILE     one line per file opened by name (fopen), appended to FILE:
//                               "fopen", its base name and its mode, so that a test counts
//                               how often a run opens the route
//   TRACKDICE_SYNC_FAILS        every flush fails with "No space left on device", as on a
//                               full disk whose lack of room shows only then (a quota, a
//                               network share)
//   TRACKDICE_SYNC_SKIPPED      every flush succeeds without waiting for the disk, for a
//                               test that writes much and times none of it
//   TRACKDICE_HOLD_AT="CALL N"  the tool stops itself (SIGSTOP) just before the Nth call
//                               CALL on an unfinished file: "write" (write, writev, pwrite),
//                               "flush" (fdatasync or fsync of it), "rename" (it into
//                               place), or "directory flush" (fsync of a directory, the last
//                               step of a replacement). The test, which sees the stop with
//                               waitpid, then knows exactly how far the tool has gone, and
//                               sends it what it likes, SIGCONT to go on.
// The Windows executables call the same functions of the C library through Wine.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUnfinishedPrefix = "trackdice-unfinished-";

template <typename function>
function next_definition(const char* name) {
  return reinterpret_cast<function>(dlsym(RTLD_NEXT, name));
}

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

bool is_unfinished(const std::string& name) {
  return name.starts_with(kUnfinishedPrefix);
}

bool is_directory(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

void log_call(const std::string& call, const char* log_variable = "TRACKDICE_SYNC_LOG") {
  const char* log = std::getenv(log_variable);
  if (log == nullptr) return;
  int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = call + "\n";
  (void)!next_definition<ssize_t (*)(int, const void*, size_t)>("write")(fd, line.data(),
                                                                         line.size());
  close(fd);
}

// Stops the tool when this is the call TRACKDICE_HOLD_AT names. Calls are counted per
// kind for the whole process; a tool replaces one file a run.
void hold_if_asked(const char* kind) {
  const char* hold_at = std::getenv("TRACKDICE_HOLD_AT");
  if (hold_at == nullptr) return;
  const char* space = std::strrchr(hold_at, ' ');
  if (space == nullptr) return;
  if (std::string(hold_at, space) != kind) return;
  static int counts[4];
  static const char* const kinds[4] = {"write", "flush", "rename", "directory flush"};
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(kinds[i], kind) == 0 && ++counts[i] == std::atoi(space + 1)) raise(SIGSTOP);
  }
}

void hold_if_unfinished(int fd) {
  if (std::getenv("TRACKDICE_HOLD_AT") != nullptr && is_unfinished(name_of_descriptor(fd))) {
    hold_if_asked("write");
  }
}

// The flush named call, logged, held, and failed or skipped as the environment asks.
int flush(const char* call, int fd) {
  std::string name = name_of_descriptor(fd);
  log_call(call + (" " + name));
  if (is_unfinished(name)) hold_if_asked("flush");
  if (is_directory(fd)) hold_if_asked("directory flush");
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

// A rename, logged and held; Wine renames with renameat2.
void renaming(const char* from, const char* to) {
  log_call("rename " + base_name(from) + " " + base_name(to));
  if (is_unfinished(base_name(from))) hold_if_asked("rename");
}

extern "C" int rename(const char* from, const char* to) {
  renaming(from, to);
  return next_definition<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  renaming(from, to);
  return next_definition<int (*)(int, const char*, int, const char*)>("renameat")(from_folder, from,
                                                                                  to_folder, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) {
  renaming(from, to);
  return next_definition<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
      from_folder, from, to_folder, to, flags);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  hold_if_unfinished(fd);
  return next_definition<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

extern "C" ssize_t writev(int fd, const iovec* pieces, int count) {
  hold_if_unfinished(fd);
  return next_definition<ssize_t (*)(int, const iovec*, int)>("writev")(fd, pieces, count);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  hold_if_unfinished(fd);
  return next_definition<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size,
                                                                                 offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  hold_if_unfinished(fd);
  return next_definition<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size,
                                                                                     offset);
}

extern "C" FILE* fopen(const char* name, const char* mode) {
  log_call("fopen " + base_name(name) + " " + mode, "TRACKDICE_OPEN_LOG");
  return next_definition<FILE* (*)(const char*, const char*)>("fopen")(name, mode);
}

extern "C" FILE* fopen64(const char* name, const char* mode) {
  log_call("fopen " + base_name(name) + " " + mode, "TRACKDICE_OPEN_LOG");
  return next_definition<FILE* (*)(const char*, const char*)>("fopen64")(name, mode);
}
