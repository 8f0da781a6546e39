// Files on disk as byte sources and sinks, opened in binary so that line ends are ours to
// write on every host. What the hosts do differently is in file_stream_posix.cc and
// file_stream_windows.cc.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "io/byte_stream.h"

namespace trackdice {

class file_source final : public byte_source {
 public:
  explicit file_source(std::FILE* file) : file_(file) {}
  ~file_source() override;
  file_source(const file_source&) = delete;
  file_source& operator=(const file_source&) = delete;

  result<std::size_t> read(char* data, std::size_t size) override;
  // Goes back to the first byte, for another pass over the file.
  result<> rewind();

 private:
  std::FILE* file_;
};

class file_sink final : public byte_sink {
 public:
  explicit file_sink(std::FILE* file) : file_(file) {}
  ~file_sink() override;
  file_sink(const file_sink&) = delete;
  file_sink& operator=(const file_sink&) = delete;

  result<> write(const char* data, std::size_t size) override;
  // Flushes and closes. A close can be the first to hear of a full disk, so callers must
  // look at it.
  result<> close();
  // Waits until what was written is on the disk itself, not only in the system's cache.
  result<> flush_to_disk();
  int descriptor() const { return fileno(file_); }

 private:
  std::FILE* file_;
  // POSIX: the bytes written so far, and those the disk was set to work on.
  std::uint64_t written_ = 0;
  std::uint64_t writeback_started_ = 0;
};

enum class file_kind { absent, regular, directory, other };

// What name is, links followed; failing when it cannot be looked at, but not when it does
// not exist.
result<file_kind> kind_of(const std::string& name);

// Opens a regular file for reading. Anything else is refused before it is opened: a
// directory with EISDIR on every host, a pipe, device or socket with
// tool_error::not_a_regular_file.
result<std::unique_ptr<file_source>> open_source(const std::string& name);

// Creates or empties name for writing; a directory is refused with EISDIR.
result<std::unique_ptr<file_sink>> open_sink(const std::string& name);

// True when both names reach the same existing file (through links, "./" and the like).
bool same_file(const std::string& a, const std::string& b);

}  // namespace trackdice
