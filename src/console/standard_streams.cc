#include "console/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "console/console_lines.h"
#include "io/native_name.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#else
#include <unistd.h>
#endif

namespace trackdice {
namespace {

// Writes bytes to standard output; 0 or the errno value of the failure.
int write_out(std::string_view bytes) {
#ifdef _WIN32
  // A console shows UTF-16 as Explorer shows names; what goes to a file or a pipe keeps
  // the bytes as they are.
  static const bool console = [] {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  }();
  if (console) {
    std::wstring wide = wide_text(bytes);
    DWORD written = 0;
    if (!WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(),
                       static_cast<DWORD>(wide.size()), &written, nullptr)) {
      return EIO;
    }
    return 0;
  }
#endif
  while (!bytes.empty()) {
#ifdef _WIN32
    int written = _write(1, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
    ssize_t written = write(1, bytes.data(), bytes.size());
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Standard output that keeps the reason of its first failed write, which a C stream would
// only flag: the run goes on, and the reason is reported at its end.
class reporting_output final : public std::streambuf {
 public:
  reporting_output() { setp(buffer_, buffer_ + sizeof buffer_); }

  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  int sync() override {
    if (error_ == 0) error_ = write_out({pbase(), static_cast<std::size_t>(pptr() - pbase())});
    setp(buffer_, buffer_ + sizeof buffer_);  // lost output is not tried again
    return error_ == 0 ? 0 : -1;
  }

 private:
  char buffer_[4096];
  int error_ = 0;
};

reporting_output g_output;
std::streambuf* g_original_output = nullptr;

}  // namespace

void prepare_standard_streams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
#endif
  g_original_output = std::cout.rdbuf(&g_output);
}

io_result<> finish_standard_output() {
  std::cout.flush();
  // The C++ runtime flushes std::cout once more at exit, after g_output is gone.
  if (g_original_output != nullptr) std::cout.rdbuf(g_original_output);
  if (g_output.error() != 0) return fail_with(g_output.error());
  return {};
}

std::vector<std::string> program_arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8_text(wide[i]));
    LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

console_facts this_console() {
  console_facts facts;
#ifdef _WIN32
  DWORD processes[2];
  facts.attached_processes = GetConsoleProcessList(processes, 2);
  DWORD mode = 0;
  facts.input_is_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  facts.output_is_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#endif
  return facts;
}

bool window_closes_with_tool(const console_facts& facts) {
  return facts.attached_processes == 1 && facts.input_is_console && facts.output_is_console;
}

void wait_for_enter(std::istream& in, std::ostream& out) {
  write_blank_line(out);
  write_prompt(out, "Press Enter to close this window.");
  out.flush();
  in.clear();  // a cancelled run may have met the end of the input; this waits anew
  for (int c = in.get(); c != '\n' && c != std::istream::traits_type::eof(); c = in.get()) {
  }
}

}  // namespace trackdice
