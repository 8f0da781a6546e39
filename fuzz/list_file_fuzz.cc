// Arbitrary bytes as filelist.txt: the menu holds at most 50 entries, each a line of the
// file that holds ".rw", in file order, exactly as a plain split of the file gives them
// once it is decoded whole (UTF-8 or UTF-16 with a byte-order mark), however the reads cut
// it.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/route_list.h"
#include "io/utf8_source.h"
#include "plain_lines.h"
#include "testing/memory_stream.h"

using namespace trackdice;

namespace {

// The candidates by a plain reading of the text convention.
std::vector<std::string> plain_candidates(const std::string& text) {
  std::vector<std::string> found;
  for (std::string& line : plain_lines(text)) {
    std::string end = line.substr(line.size() < 4 ? 0 : line.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool offered = line.find(".rw") != std::string::npos || end == ".csv";
    if (line.size() <= kLongestListedName && offered) {
      found.push_back(line);
    }
  }
  return found;
}

// Whether every byte of text above 0x7F belongs to a UTF-8 sequence of lead and
// continuation bytes.
bool plain_is_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// C0 controls and DEL as \xHH, and in UTF-8 text the C1 controls (C2 80 to C2 9F) too.
std::string escaped(const std::string& name) {
  const bool utf8 = plain_is_utf8(name);
  std::string shown;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    bool c1 = utf8 && byte == 0xC2 && i + 1 < name.size() &&
              static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (!c1 && (byte >= 0x20 || byte == '\t') && byte != 0x7F) {
      shown += name[i];
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    shown += hex;
    if (c1) {
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(name[++i]));
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

// The whole list decoded in one read, as the reference reads it.
std::string decoded(const std::string& raw) {
  memory_source whole(raw);
  utf8_source source(whole);
  std::string text(4 * raw.size() + 8, '\0');
  std::size_t filled = 0;
  for (;;) {
    result<std::size_t> got = source.read(text.data() + filled, text.size() - filled);
    if (!got.ok()) std::abort();
    if (*got == 0) break;
    filled += *got;
  }
  text.resize(filled);
  return text;
}

using namespace std::string_literals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  memory_source list(raw, 1 + size % 7);  // reads cut anywhere, a byte-order mark too
  std::ostringstream out;
  run_step<route_list> read = read_route_list(list, out);
  // A list behind a UTF-32 mark is refused, whatever follows.
  if (raw.starts_with("\xFF\xFE\0\0"s) || raw.starts_with("\0\0\xFE\xFF"s)) {
    if (read.ok()) std::abort();
    return 0;
  }
  if (!read.ok()) std::abort();
  const route_list& routes = *read;

  std::vector<std::string> expected = plain_candidates(decoded(raw));
  std::size_t kept = std::min(expected.size(), kRouteListCapacity);
  if (routes.names.size() != kept || routes.left_out != expected.size() - kept) std::abort();
  std::string menu =
      "Please select a file to generate your random file.\r\n#  File name\r\n== =============\r\n";
  for (std::size_t i = 0; i < kept; ++i) {
    if (routes.names[i] != expected[i]) std::abort();
    menu += std::to_string(i + 1) + " " + escaped(expected[i]) + "\r\n";
  }
  if (routes.left_out > 0) {
    menu += "Only the first 50 route files can be chosen; " + std::to_string(routes.left_out) +
            (routes.left_out == 1 ? " more was left out.\r\n" : " more were left out.\r\n");
  }
  if (out.str() != menu + "\r\n") std::abort();
  return 0;
}
