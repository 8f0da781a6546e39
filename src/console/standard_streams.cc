#include "console/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <streambuf>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace trackdice {
namespace {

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
    const char* next = pbase();
    while (next < pptr() && error_ == 0) {
      auto size = static_cast<unsigned>(pptr() - next);
#ifdef _WIN32
      int written = _write(1, next, size);
#else
      ssize_t written = write(1, next, size);
#endif
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) error_ = written < 0 ? errno : EIO;
      if (written > 0) next += written;
    }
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

}  // namespace trackdice
