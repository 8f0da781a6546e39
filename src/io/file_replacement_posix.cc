// A stop signal removes the unfinished file in its handler; the rename is made durable by
// a sync of the directory. A run holds a lock on its unfinished file until it is put in
// place or removed, which the system drops however the run ends.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

#include "io/file_replacement_host.h"

namespace trackdice {
namespace {

namespace fs = std::filesystem;

// The unfinished file of this run, for a signal handler to remove. The handler reads only
// the pointer, which is lock-free, and calls only what is safe there (unlink, sigaction,
// raise); the name it points to is not changed while the pointer is set.
std::string g_unfinished_name;
std::atomic<const char*> g_unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_earlier[std::size(kStopSignals)];

void remove_unfinished_and_stop(int signal_number) {
  if (const char* name = g_unfinished.load(); name != nullptr) unlink(name);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (kStopSignals[i] == signal_number) sigaction(signal_number, &g_earlier[i], nullptr);
  }
  raise(signal_number);  // held until the handler returns, then acts as it did before
}

// A signal ignored when the tool started stays ignored: `nohup trackdice` must outlive
// its terminal.
void watch_for_stops() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  struct sigaction stop {};
  stop.sa_handler = remove_unfinished_and_stop;
  sigemptyset(&stop.sa_mask);
  for (int signal_number : kStopSignals) sigaddset(&stop.sa_mask, signal_number);
  stop.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (sigaction(kStopSignals[i], nullptr, &g_earlier[i]) != 0) continue;
    if (g_earlier[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &stop, nullptr);
  }
}

// Stop signals wait while the unfinished file is created and remembered, so that none
// falls between the two and leaves the file behind.
class stops_held {
 public:
  stops_held() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal_number : kStopSignals) sigaddset(&stops, signal_number);
    pthread_sigmask(SIG_BLOCK, &stops, &earlier_);
  }
  ~stops_held() { pthread_sigmask(SIG_SETMASK, &earlier_, nullptr); }
  stops_held(const stops_held&) = delete;
  stops_held& operator=(const stops_held&) = delete;

 private:
  sigset_t earlier_{};
};

void remember_unfinished(const std::string& name) {
  g_unfinished.store(nullptr);
  g_unfinished_name = name;
  g_unfinished.store(g_unfinished_name.c_str());
}

void forget_unfinished() {
  g_unfinished.store(nullptr);
}

// The new file gets the old one's permissions, or those a new file gets by default, rather
// than a temporary file's owner-only ones.
void set_permissions(int fd, const std::string& replaced) {
  struct stat status {};
  if (stat(replaced.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    fchmod(fd, status.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

// The rename is on disk only once the directory is. A failure here is not told: the new
// file is in place and whole, and the system writes the directory out soon anyway.
void sync_directory(const fs::path& directory) {
  fs::path folder = directory.empty() ? fs::path(".") : directory;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace

// Write permission, which root has whatever the bits say, so they are looked at first.
result<> check_file_writable(const fs::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return errno_code(errno);
  if ((status.st_mode & S_IWUSR) == 0) return errno_code(EACCES);
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return errno_code(errno);
  return {};
}

result<> check_directory_writable(const fs::path& directory) {
  fs::path folder = directory.empty() ? fs::path(".") : directory;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno_code(errno);
  return {};
}

result<std::FILE*> create_unfinished(std::string& pattern, const std::string& replaced) {
  stops_held held;
  errno = 0;
  int fd = mkstemp(pattern.data());
  if (fd < 0) return last_errno();
  errno = 0;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    std::error_code error = last_errno();
    close(fd);
    unlink(pattern.c_str());
    return error;
  }
  // Taken before anything is written; a run that looks in the moment between mkstemp and
  // here takes the empty file for a left one, and only says so.
  (void)flock(fd, LOCK_EX | LOCK_NB);
  remember_unfinished(pattern);
  watch_for_stops();
  set_permissions(fd, replaced);
  return {file};
}

// A lock that cannot be shared is another run's; a file that cannot be opened or locked
// (a file system without locks) cannot be told apart from one.
bool being_written(const fs::path& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return true;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

void remove_unfinished(const std::string& name) {
  unlink(name.c_str());
  forget_unfinished();
}

result<> put_in_place(file_sink&, const std::string& unfinished, const std::string& target) {
  if (std::rename(unfinished.c_str(), target.c_str()) != 0) return errno_code(errno);
  forget_unfinished();
  sync_directory(fs::path(target).parent_path());
  return {};
}

}  // namespace trackdice
