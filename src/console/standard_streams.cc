#include "console/standard_streams.h"

#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "base/messages.h"
#include "console/console_lines.h"
#include "console/shown_text.h"
#include "console/standard_streams_host.h"
#include "io/host.h"

namespace trackdice {
namespace {

// text with every CR LF made LF.
std::string lf_line_ends(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  }
  return lines;
}

}  // namespace

std::size_t flushable_length(std::string_view pending, bool lf_only) {
  std::size_t whole = whole_utf8_length(pending);
  if (whole == pending.size() && lf_only && pending.ends_with('\r')) return whole - 1;
  return whole;
}

namespace {

// Standard output or standard error, one writer for both, that keeps the reason of its
// first failed write, which a C stream would only flag: the run goes on, and the reason is
// reported at its end. With host_line_ends, the CR LF of every line becomes the host's line
// end (LF on POSIX), for the scripts that read it.
class reporting_output final : public std::streambuf {
 public:
  reporting_output(int descriptor, bool host_line_ends)
      : descriptor_(descriptor), lf_only_(host_line_ends && !kWindowsHost) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  // The first failed write's reason; empty (false) while all went well.
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    std::size_t held = pending.size() - flushable_length(pending, lf_only_);
    char kept[4];
    std::memcpy(kept, pptr() - held, held);
    pbump(-static_cast<int>(held));
    if (sync() != 0) return traits_type::eof();
    std::memcpy(pptr(), kept, held);
    pbump(static_cast<int>(held));
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  int sync() override {
    std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    if (!error_) {
      result<> written = write_standard(descriptor_, lf_only_ ? lf_line_ends(pending) : pending);
      if (!written.ok()) error_ = written.error();
    }
    setp(buffer_, buffer_ + sizeof buffer_);  // lost output is not tried again
    return error_ ? -1 : 0;
  }

 private:
  int descriptor_;
  bool lf_only_;
  char buffer_[4096];
  std::error_code error_;
};

reporting_output g_output(1, false);
std::streambuf* g_original_output = nullptr;

// Standard error is unit-buffered: each write reaches the screen at once. It stays ours
// until the end: the C++ runtime flushes std::cerr at exit, so it is given back to the
// runtime first, when this is destroyed.
struct error_output {
  reporting_output writer{2, true};
  std::streambuf* original = nullptr;
  ~error_output() {
    if (original != nullptr) std::cerr.rdbuf(original);
  }
};
error_output g_errors;

}  // namespace

void prepare_standard_streams() {
  prepare_host_streams();
  g_original_output = std::cout.rdbuf(&g_output);
  g_errors.original = std::cerr.rdbuf(&g_errors.writer);
}

result<> flush_standard_output() {
  std::cout.flush();
  // The C++ runtime flushes std::cout once more at exit, after g_output is gone.
  if (g_original_output != nullptr) std::cout.rdbuf(g_original_output);
  // A pipe closed by its reader (a pager that was quit, `head`) took all it wanted: the
  // run ends quietly, as a program that SIGPIPE ends does.
  if (g_output.error() && g_output.error() != std::errc::broken_pipe) return g_output.error();
  return {};
}

bool window_closes_with_tool(const console_facts& facts) {
  return facts.attached_processes == 1 && facts.input_is_console && facts.output_is_console;
}

void hold_window_open(const console_facts& facts, std::istream& in, std::ostream& out,
                      void (*drop_unread_keys)()) {
  if (!window_closes_with_tool(facts)) return;
  // The Enter after the last answer, or answers typed ahead, would close the window at
  // once; only an Enter typed after the request counts.
  // Only what is buffered: istream::ignore would read on past it and wait for a key.
  for (std::streamsize unread = in.rdbuf()->in_avail(); unread > 0; --unread) in.rdbuf()->sbumpc();
  drop_unread_keys();
  wait_for_enter(in, out);
}

void wait_for_enter(std::istream& in, std::ostream& out) {
  write_blank_line(out);
  write_prompt(out, tr("Press Enter to close this window."));
  out.flush();
  in.clear();  // a cancelled run may have met the end of the input; this waits anew
  for (int c = in.get(); c != '\n' && c != std::istream::traits_type::eof(); c = in.get()) {
  }
}

}  // namespace trackdice
