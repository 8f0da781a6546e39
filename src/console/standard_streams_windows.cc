// A console shows UTF-16 and takes answers in its code page; a console of the tool's own
// closes with it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "console/standard_streams.h"
#include "console/standard_streams_host.h"
#include "io/system_errors_windows.h"
#include "io/wide_text_windows.h"

namespace trackdice {
namespace {

// Standard input with a buffer of its own, so that the pause can tell and drop what the
// dialogue left unread; the C runtime's buffer would hide it.
class console_input final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    int got = _read(0, buffer_, sizeof buffer_);
    if (got <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buffer_[4096];
};

console_input g_input;

// The console this process runs in.
console_facts this_console() {
  console_facts facts;
  DWORD processes[2];
  facts.attached_processes = GetConsoleProcessList(processes, 2);
  DWORD mode = 0;
  facts.input_is_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  facts.output_is_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  return facts;
}

// Keys typed but not yet read from the console.
void drop_typed_ahead() {
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace

result<> write_standard(int descriptor, std::string_view bytes) {
  // A console shows UTF-16 as Explorer shows names; what goes to a file or a pipe keeps
  // the bytes as they are.
  HANDLE handle = GetStdHandle(descriptor == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (DWORD mode = 0; GetConsoleMode(handle, &mode) != 0) {
    std::wstring wide = wide_text(bytes);
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      return error_of_system_code(GetLastError());
    }
    return {};
  }
  // Written by the handle, not by the C runtime's _write, which calls a pipe whose reader
  // has closed it (ERROR_NO_DATA) "Invalid argument".
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return error_of_system_code(GetLastError());
    }
    if (written == 0) return make_error_code(tool_error::nothing_written);
    bytes.remove_prefix(written);
  }
  return {};
}

void prepare_host_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::cin.rdbuf(&g_input);
}

result<> finish_standard_output() {
  hold_window_open(this_console(), std::cin, std::cout, drop_typed_ahead);
  return flush_standard_output();
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8_text(wide[i]));
    LocalFree(wide);
    return arguments;
  }
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

input_encoding standard_input_encoding() {
  UINT code_page = GetConsoleCP();
  if (code_page == 0) code_page = GetOEMCP();
  if (code_page == 932) return input_encoding::cp932;
  return code_page == CP_UTF8 ? input_encoding::utf8 : input_encoding::other;
}

}  // namespace trackdice
