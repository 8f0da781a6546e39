// Arbitrary bytes as a route, in blocks of 1 byte to 64 KiB: the streaming rewrite must
// give exactly what a deliberately naive rewrite gives, and find the same lines to note.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/memory_stream.h"
#include "plain_lines.h"

using namespace trackdice;
#include "rewriting/route_rewriter.h"

namespace {

const traffic_parameters kValues{68, 11, 272};

// The whole route in memory, split into lines, each line tried against each key.
std::string naive_rewrite(const std::string& text) {
  std::string written;
  for (std::string line : plain_lines(text)) {
    if (line.rfind("Velocity", 0) == 0) {
      line = "Velocity=68";
    } else if (line.rfind("Acceleration", 0) == 0) {
      line = "Acceleration=1.1";
    } else if (line.rfind("Interval", 0) == 0) {
      line = "Interval=272";
    }
    written += line + "\r\n";
  }
  return written;
}

// Whether a line may read as a key without beginning exactly with it: blanks, the key in
// any case, blanks, "=".
bool looks_like_a_key(const std::string& line) {
  for (const char* key : {"Velocity", "Acceleration", "Interval"}) {
    if (line.rfind(key, 0) == 0) return false;
  }
  std::size_t at = line.find_first_not_of(" \t");
  for (std::string key : {"velocity", "acceleration", "interval"}) {
    if (at == std::string::npos || line.size() - at < key.size()) continue;
    std::string word = line.substr(at, key.size());
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::size_t after = line.find_first_not_of(" \t", at + key.size());
    if (word == key && after != std::string::npos && line[after] == '=') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t block_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 65536);
  const std::string route(reinterpret_cast<const char*>(data) + 2, size - 2);
  memory_source source(route, 1 + size % 5000);
  memory_sink sink;
  rewrite_result result = rewrite_stream(source, sink, kValues, block_size);
  if (result.outcome != rewrite_outcome::complete) std::abort();
  if (sink.text() != naive_rewrite(route)) std::abort();
  // The notes' findings come from the same scan and must not miss or invent a line.
  std::size_t lookalikes = 0;
  std::array<bool, 3> replaced{};
  const char* keys[] = {"Velocity", "Acceleration", "Interval"};
  for (const std::string& line : plain_lines(route)) {
    if (looks_like_a_key(line)) ++lookalikes;
    for (std::size_t k = 0; k < 3; ++k) replaced[k] = replaced[k] || line.rfind(keys[k], 0) == 0;
  }
  if (result.findings.lookalike_count != lookalikes || result.findings.replaced != replaced) {
    std::abort();
  }
  return 0;
}
