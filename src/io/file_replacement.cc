#include "io/file_replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "io/folder_links.h"
#include "io/native_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace trackdice {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

// The system removes the unfinished file when the process ends, whatever ends it (the
// file carries a deletion mark until it is renamed), so Ctrl-C, Ctrl-Break and the closing
// window need only keep a run that is being stopped from putting its file in place. The
// handler runs on a thread of its own and touches nothing the main thread uses.
volatile std::sig_atomic_t g_stopping = 0;

BOOL WINAPI note_stop(DWORD) {
  g_stopping = 1;
  return FALSE;  // the default handler ends the process
}

void watch_for_stops() {
  SetConsoleCtrlHandler(note_stop, TRUE);
}

bool stopping() {
  return g_stopping != 0;
}

struct stops_held {};  // the deletion mark covers the file from its creation

bool remember_unfinished(const std::string&) {
  return true;
}

void forget_unfinished() {}

// Whether the process may do what wanted asks of path, by its security descriptor. True
// when the system cannot tell: the operation itself then gives the answer.
bool may_access(const fs::path& path, DWORD wanted) {
  const SECURITY_INFORMATION asked =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), asked, nullptr, 0, &size);
  std::vector<char> descriptor(size);
  if (size == 0 || !GetFileSecurityW(path.c_str(), asked, descriptor.data(), size, &size)) {
    return true;
  }
  HANDLE process_token = nullptr;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process_token)) {
    return true;
  }
  BOOL duplicated = DuplicateToken(process_token, SecurityImpersonation, &token);
  CloseHandle(process_token);
  if (!duplicated) return true;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privileges_size = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  BOOL checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges,
                             &privileges_size, &granted, &allowed);
  CloseHandle(token);
  return !checked || allowed;
}

// A read-only file is refused, as the simulator's users set it so to keep it.
result<> check_file_writable(const fs::path& file) {
  DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errno_code_of_system_error(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return errno_code(EACCES);
  if (!may_access(file, FILE_WRITE_DATA)) return errno_code(EACCES);
  return {};
}

result<> check_directory_writable(const fs::path& directory) {
  fs::path folder = directory.empty() ? fs::path(L".") : directory;
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errno_code_of_system_error(GetLastError());
  if (!may_access(folder, FILE_ADD_FILE)) return errno_code(EACCES);
  return {};
}

void sync_directory(const fs::path&) {}  // NTFS journals the rename itself

#else

// The unfinished file of this run, for a signal handler to remove: only what is safe to
// touch from one (a fixed buffer of the name, unlink, sigaction, raise).
char g_unfinished[4096];

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_earlier[std::size(kStopSignals)];

void remove_unfinished_and_stop(int signal_number) {
  if (g_unfinished[0] != '\0') unlink(g_unfinished);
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

bool stopping() {
  return false;  // a stopped run never gets back here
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

bool remember_unfinished(const std::string& name) {
  if (name.size() >= sizeof g_unfinished) return false;
  std::memcpy(g_unfinished, name.c_str(), name.size() + 1);
  return true;
}

void forget_unfinished() {
  g_unfinished[0] = '\0';
}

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

// The rename is on disk only once the directory is. A failure here is not told: the new
// file is in place and whole, and the system writes the directory out soon anyway.
void sync_directory(const fs::path& directory) {
  fs::path folder = directory.empty() ? fs::path(".") : directory;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

#endif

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

struct replacement_target {
  std::string name;  // the file itself, links followed
  file_kind kind = file_kind::absent;
};

// Where name's new content goes, or why it cannot go there.
result<replacement_target> find_target(const std::string& name) {
  file_kind kind = TRY(kind_of(name));
  if (kind == file_kind::directory) return errno_code(EISDIR);
  // Refused here too, not only by the dialogue before its questions, so that no caller
  // writes through such a link.
  if (TRY(link_out_of_folder(name))) return make_error_code(tool_error::link_out_of_folder);
  if (kind == file_kind::other) return {replacement_target{name, kind}};
  fs::path target = TRY(follow_links(native_path(name)));
  if (kind == file_kind::regular) TRY(check_file_writable(target));
  return {replacement_target{name_of(target), kind}};
}

}  // namespace

result<> check_replaceable(const std::string& name) {
  replacement_target target = TRY(find_target(name));
  if (target.kind == file_kind::other) return {};
  return check_directory_writable(native_path(target.name).parent_path());
}

file_replacement::file_replacement(std::unique_ptr<file_sink> sink, std::string unfinished,
                                   std::string target)
    : sink_(std::move(sink)), unfinished_(std::move(unfinished)), target_(std::move(target)) {}

result<std::unique_ptr<file_replacement>> file_replacement::begin(const std::string& name) {
  replacement_target target = TRY(find_target(name));
  if (target.kind == file_kind::other) {
    std::unique_ptr<file_sink> device = TRY(open_sink(name));
    return {std::unique_ptr<file_replacement>(new file_replacement(std::move(device), "", name))};
  }
  fs::path directory = native_path(target.name).parent_path();
  std::string unfinished = name_of(directory / (std::string(kUnfinishedPrefix) + "XXXXXX"));
  [[maybe_unused]] stops_held held;
  std::FILE* file = TRY(create_unique(unfinished));
  auto sink = std::make_unique<file_sink>(file);  // closes it on any early return
  if (!remember_unfinished(unfinished)) {
    sink.reset();
    remove_file(unfinished);
    return errno_code(ENAMETOOLONG);
  }
  watch_for_stops();
  set_permissions(fileno(file), target.name, target.kind);
  std::setvbuf(file, nullptr, _IONBF, 0);
  return {std::unique_ptr<file_replacement>(
      new file_replacement(std::move(sink), unfinished, target.name))};
}

file_replacement::~file_replacement() {
  if (unfinished_.empty()) return;
  sink_.reset();  // on Windows the deletion mark removes the file here
  remove_file(unfinished_);
  forget_unfinished();
}

result<> file_replacement::commit() {
  if (unfinished_.empty()) {  // a device, written in place
    result<> closed = sink_->close();
    sink_.reset();
    return closed;
  }
  // Flushed before the rename: a power cut after it must find the new content, not an
  // empty file under the old name (file systems other than ext4 reorder the two).
  if (result<> flushed = sink_->flush_to_disk(); !flushed.ok()) return flushed;
  if (stopping()) return errno_code(EINTR);
  result<> replaced = rename_open_file(sink_->descriptor(), unfinished_, target_);
  if (!replaced.ok()) return replaced;  // the destructor removes what is left
  // On disk and in place: a close can lose nothing more.
  (void)sink_->close();
  sink_.reset();
  unfinished_.clear();
  forget_unfinished();
  sync_directory(native_path(target_).parent_path());
  return {};
}

}  // namespace trackdice
