#include "io/file_replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/native_name.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace trackdice {
namespace {

namespace fs = std::filesystem;

// The unfinished file of this run, for a signal handler to remove: only what is safe to
// touch from one (a fixed buffer of the name as the system takes it, unlink).
#ifdef _WIN32
wchar_t g_unfinished[4096];
#else
char g_unfinished[4096];
#endif
volatile std::sig_atomic_t g_unfinished_fd = -1;

#ifdef _WIN32

// Ctrl-C, Ctrl-Break and the console window being closed. Windows will not remove a file
// that is still open, so it is closed first; the process ends right after.
BOOL WINAPI remove_unfinished_on_event(DWORD) {
  if (g_unfinished_fd >= 0) _close(g_unfinished_fd);
  if (g_unfinished[0] != L'\0') _wunlink(g_unfinished);
  return FALSE;  // the default handler ends the process
}

void watch_for_stops() {
  SetConsoleCtrlHandler(remove_unfinished_on_event, TRUE);
}

bool remember_unfinished(const std::string& name, int fd) {
  std::wstring wide = native_path(name).native();
  if (wide.size() >= std::size(g_unfinished)) return false;
  std::wmemcpy(g_unfinished, wide.c_str(), wide.size() + 1);
  g_unfinished_fd = fd;
  return true;
}

#else

void remove_unfinished_and_stop(int signal_number) {
  if (g_unfinished[0] != '\0') unlink(g_unfinished);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void watch_for_stops() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    std::signal(signal_number, remove_unfinished_and_stop);
  }
}

bool remember_unfinished(const std::string& name, int fd) {
  if (name.size() >= sizeof g_unfinished) return false;
  std::memcpy(g_unfinished, name.c_str(), name.size() + 1);
  g_unfinished_fd = fd;
  return true;
}

#endif

void forget_unfinished() {
  g_unfinished_fd = -1;
  g_unfinished[0] = 0;
}

// The new file gets the old one's permissions, or those a new file gets by default, rather
// than a temporary file's owner-only ones. (Windows keeps only a read-only flag, which the
// new file has not.)
void set_permissions(int fd, const std::string& target, file_kind kind) {
#ifdef _WIN32
  (void)fd, (void)target, (void)kind;
#else
  struct stat status {};
  if (kind == file_kind::regular && stat(target.c_str(), &status) == 0) {
    fchmod(fd, status.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
#endif
}

void remove_file(const std::string& name) {
  std::error_code ignored;
  fs::remove(native_path(name), ignored);
}

// Whether the file can be replaced: write permission (which root has whatever the bits
// say, so they are looked at first), and the system's answer to opening it for writing,
// which on Windows also says whether another program holds it.
io_result<> check_writable(const std::string& name) {
  std::error_code error;
  fs::file_status status = fs::status(native_path(name), error);
  if (error) return fail_with(errno_of(error));
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) return fail_with(EACCES);
  errno = 0;
  std::FILE* file = open_native(name, "r+b");
  if (file == nullptr) return fail_with(errno != 0 ? errno : EACCES);
  std::fclose(file);
  return {};
}

}  // namespace

file_replacement::file_replacement(std::unique_ptr<file_sink> sink, std::string unfinished,
                                   std::string target)
    : sink_(std::move(sink)), unfinished_(std::move(unfinished)), target_(std::move(target)) {}

io_result<std::unique_ptr<file_replacement>> file_replacement::begin(const std::string& name) {
  io_result<file_kind> kind = kind_of(name);
  if (!kind.ok()) return fail_with(kind.error);
  if (kind.value == file_kind::directory) return fail_with(EISDIR);
  if (kind.value == file_kind::other) {
    io_result<std::unique_ptr<file_sink>> device = open_sink(name);
    if (!device.ok()) return fail_with(device.error);
    return {
        std::unique_ptr<file_replacement>(new file_replacement(std::move(device.value), "", name))};
  }
  std::string target = name;
  if (kind.value == file_kind::regular) {
    std::error_code error;
    fs::path resolved = fs::canonical(native_path(name), error);  // through any links
    if (error) return fail_with(errno_of(error));
    target = name_of(resolved);
    if (io_result<> writable = check_writable(target); !writable.ok()) {
      return fail_with(writable.error);
    }
  }
  fs::path directory = native_path(target).parent_path();
  std::string unfinished = name_of(directory / (std::string(kUnfinishedPrefix) + "XXXXXX"));
  io_result<std::FILE*> file = create_unique(unfinished);
  if (!file.ok()) return fail_with(file.error);
  auto sink = std::make_unique<file_sink>(file.value);  // closes it on any early return
  if (!remember_unfinished(unfinished, fileno(file.value))) {
    sink.reset();  // Windows removes no open file
    remove_file(unfinished);
    return fail_with(ENAMETOOLONG);
  }
  watch_for_stops();
  set_permissions(fileno(file.value), target, kind.value);
  std::setvbuf(file.value, nullptr, _IONBF, 0);
  return {
      std::unique_ptr<file_replacement>(new file_replacement(std::move(sink), unfinished, target))};
}

file_replacement::~file_replacement() {
  if (unfinished_.empty()) return;
  if (sink_ != nullptr) (void)sink_->close();
  remove_file(unfinished_);
  forget_unfinished();
}

io_result<> file_replacement::commit() {
  io_result<> closed = sink_->close();
  sink_.reset();
  g_unfinished_fd = -1;
  if (!closed.ok() || unfinished_.empty()) return closed;
  io_result<> replaced = rename_native(unfinished_, target_);
  if (!replaced.ok()) return replaced;  // the destructor removes what is left
  unfinished_.clear();
  forget_unfinished();
  return {};
}

}  // namespace trackdice
