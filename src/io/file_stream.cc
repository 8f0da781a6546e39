#include "io/file_stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {
namespace {

// A name with a NUL byte in it would reach the C library cut short, naming another file.
bool has_nul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

// Opens a file in binary for mode, refusing names that would name another file, and
// directories: Windows refuses those with "Permission denied", Linux opens them and fails
// later, so both are told "Is a directory" here instead, before anything is opened. With
// only_regular, pipes, devices and sockets are refused too: a read from one may block or
// never end.
result<std::FILE*> open_file(const std::string& name, const char* mode, bool only_regular) {
  file_kind kind = TRY(kind_of(name));
  if (kind == file_kind::directory) return errno_code(EISDIR);
  if (only_regular && kind == file_kind::other) {
    return make_error_code(tool_error::not_a_regular_file);
  }
  errno = 0;
  std::FILE* file = open_native(name, mode);
  if (file == nullptr) return last_errno();
  // It may have been replaced since it was looked at.
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 &&
      (S_ISDIR(status.st_mode) || (only_regular && !S_ISREG(status.st_mode)))) {
    std::fclose(file);
    if (S_ISDIR(status.st_mode)) return errno_code(EISDIR);
    return make_error_code(tool_error::not_a_regular_file);
  }
  // Reads and writes come in large blocks; a stdio buffer would only add a copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return {file};
}

}  // namespace

file_source::~file_source() {
  std::fclose(file_);
}

result<std::size_t> file_source::read(char* data, std::size_t size) {
  errno = 0;
  std::size_t count = std::fread(data, 1, size, file_);
  if (count == 0 && std::ferror(file_)) return last_errno();
  return {count};
}

result<> file_source::rewind() {
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return last_errno();
  std::clearerr(file_);
  return {};
}

file_sink::~file_sink() {
  if (file_ != nullptr) std::fclose(file_);
}

result<> file_sink::close() {
  errno = 0;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fflush(file) != 0) {
    std::error_code error = last_errno();
    std::fclose(file);
    return error;
  }
  errno = 0;
  if (std::fclose(file) != 0) return last_errno();
  return {};
}

result<file_kind> kind_of(const std::string& name) {
  if (has_nul(name)) return errno_code(EINVAL);
  std::error_code error;
  switch (std::filesystem::status(native_path(name), error).type()) {
    case std::filesystem::file_type::not_found:
      return {file_kind::absent};
    case std::filesystem::file_type::regular:
      return {file_kind::regular};
    case std::filesystem::file_type::directory:
      return {file_kind::directory};
    case std::filesystem::file_type::none:
      return reported_error(error);
    default:
      return {file_kind::other};
  }
}

result<std::unique_ptr<file_source>> open_source(const std::string& name) {
  std::FILE* file = TRY(open_file(name, "rb", true));
  return {std::make_unique<file_source>(file)};
}

result<std::unique_ptr<file_sink>> open_sink(const std::string& name) {
  std::FILE* file = TRY(open_file(name, "wb", false));
  return {std::make_unique<file_sink>(file)};
}

bool same_file(const std::string& a, const std::string& b) {
  if (has_nul(a) || has_nul(b)) return false;
  std::error_code ignored;
  return std::filesystem::equivalent(native_path(a), native_path(b), ignored);
}

}  // namespace trackdice
