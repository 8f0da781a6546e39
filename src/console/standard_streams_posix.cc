// A terminal's window outlives the tools it runs, and gives and takes UTF-8.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/standard_streams.h"
#include "console/standard_streams_host.h"

namespace trackdice {

result<> write_standard(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(descriptor, bytes.data(), bytes.size());
    // A write interrupted by a signal is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno_code(errno);
    // A write that takes no bytes would loop forever, so it is reported as an error.
    if (written == 0) return make_error_code(tool_error::nothing_written);
    // A partial write goes on with the bytes that are left.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

void prepare_host_streams() {
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of ending the process,
  // and flush_standard_output takes that as a quiet end.
  std::signal(SIGPIPE, SIG_IGN);
}

result<> finish_standard_output() {
  return flush_standard_output();
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  // Skips the program name when there is one; with argc 0 the result is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

input_encoding standard_input_encoding() {
  return input_encoding::utf8;
}

}  // namespace trackdice
