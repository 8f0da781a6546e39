// Arbitrary bytes as a route, in blocks of 1 byte to 64 KiB: the streaming rewrite must
// give exactly what a deliberately naive rewrite gives, and find the same lines to note;
// and so must the rewrite that writes a train ahead into a route that has none.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/memory_stream.h"

using namespace trackdice;
#include "rw_route/route_rewriter.h"

namespace {

const traffic_parameters kValues{68, 11, 272};
const char* const kKeyNames[] = {"Velocity", "Acceleration", "Interval"};
const char* const kKeyLines[] = {"Velocity=68", "Acceleration=1.1", "Interval=272"};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string trimmed(const std::string& text, const char* blanks) {
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool begins_with_a_key(const std::string& line) {
  for (const char* key : kKeyNames) {
    if (line.rfind(key, 0) == 0) return true;
  }
  return false;
}

// Whether text reads as `word`: blanks, the word in any case, blanks, "=".
bool reads_as(const std::string& text, const std::string& word) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos || text.size() - at < word.size()) return false;
  std::size_t after = text.find_first_not_of(" \t", at + word.size());
  return lower(text.substr(at, word.size())) == word && after != std::string::npos &&
         text[after] == '=';
}

// A line the simulator may read as a key, which the line rules leave as it is.
bool looks_like_a_key(const std::string& line, const std::string& read) {
  return !begins_with_a_key(line) && (reads_as(read, "velocity") ||
                                      reads_as(read, "acceleration") || reads_as(read, "interval"));
}

// A line that begins with the route's gravity, read as the simulator reads a name.
bool is_gravity(const std::string& line) {
  if (line.rfind("Acceleration", 0) != 0 ||
      lower(line.substr(0, 24)) != "accelerationduetogravity") {
    return false;
  }
  return line.size() == 24 || std::string(" \t=(;\r").find(line[24]) != std::string::npos;
}

// The whole route read line by line, the sections as the simulator reads them.
struct naive_result {
  std::string written;
  std::size_t lookalikes = 0;
  std::array<bool, 3> replaced{};
  bool gravity_kept = false;
  bool run_interval = false;
  bool train_section = false;
  std::uint64_t train_keys_at = 0;
};

naive_result naive_rewrite(const std::string& route, const train_addition& addition) {
  naive_result r;
  std::string added;
  if (addition.keys != key_set{}) {
    if (addition.make_section) added = "[Train]\r\n";
    for (std::size_t k = 0; k < 3; ++k) {
      if (addition.keys[k]) added += std::string(kKeyLines[k]) + "\r\n";
    }
  }
  const std::string text = route.substr(0, route.find('\x1A'));
  bool description = true;
  std::string section;
  bool section_seen = false;
  bool in_first_train = false;
  std::uint64_t first_section = 0;
  std::uint64_t train_end = 0;
  // The text convention as plainly as it can be read: cut at a Ctrl-Z, split at each LF,
  // one CR before an LF dropped.
  for (std::size_t offset = 0, next = 0; offset < text.size(); offset = next) {
    std::size_t newline = text.find('\n', offset);
    next = newline == std::string::npos ? text.size() : newline + 1;
    std::string line =
        text.substr(offset, newline == std::string::npos ? std::string::npos : newline - offset);
    if (newline != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    if (!added.empty() && offset >= addition.at) {
      r.written += added;
      added.clear();
    }
    // The text the simulator reads: a UTF-8 mark is none of it. A ";" before any "="
    // starts a comment.
    std::string read = offset == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0 ? line.substr(3) : line;
    std::size_t semicolon = read.find(';');
    std::string cut = semicolon < read.find('=') ? read.substr(0, semicolon) : read;
    if (description && ((cut.rfind("[", 0) == 0 && cut.find(']') != std::string::npos) ||
                        read.rfind("$", 0) == 0)) {
      description = false;
    }
    std::string head = trimmed(cut, " \t");
    std::string tail = trimmed(head, " \t\r");
    if (!description && head.rfind("[", 0) == 0 && tail.size() >= 2 && tail.back() == ']') {
      std::string name = lower(trimmed(tail.substr(1, tail.size() - 2), " \t\r"));
      if (!section_seen) first_section = offset;
      section_seen = true;
      if (in_first_train) train_end = offset;
      in_first_train = name == "train" && !r.train_section;
      r.train_section = r.train_section || name == "train";
      section = name;
    }
    bool in_route = !description && section == "route";
    if (in_route && !begins_with_a_key(line) && reads_as(read, "runinterval")) {
      r.run_interval = true;
    }
    // Look-alikes count where the simulator reads the train ahead's keys.
    bool watched = !section_seen || section == "train" || section == "route";
    if (watched && looks_like_a_key(line, read)) ++r.lookalikes;
    std::string written = line;
    for (std::size_t k = 0; k < 3; ++k) {
      if (line.rfind(kKeyNames[k], 0) != 0) continue;
      if (k == 1 && in_route && is_gravity(line)) {
        r.gravity_kept = true;
      } else {
        written = kKeyLines[k];
        r.replaced[k] = true;
      }
      break;
    }
    r.written += written + "\r\n";
  }
  r.written += added;
  if (in_first_train) train_end = text.size();
  r.train_keys_at = r.train_section ? train_end : section_seen ? first_section : text.size();
  return r;
}

bool same(const result<route_findings, copy_failure>& copied, const naive_result& naive,
          const std::string& written) {
  if (!copied.ok()) return false;
  const route_findings& found = *copied;
  return written == naive.written && found.lookalike_count == naive.lookalikes &&
         found.replaced == naive.replaced && found.gravity_kept == naive.gravity_kept &&
         found.run_interval == naive.run_interval;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t block_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 65536);
  const std::string route(reinterpret_cast<const char*>(data) + 2, size - 2);
  memory_source source(route, 1 + size % 5000);
  memory_sink sink;
  result<route_findings, copy_failure> copied = rewrite_stream(source, sink, kValues, block_size);
  naive_result naive = naive_rewrite(route, {});
  if (!same(copied, naive, sink.text())) std::abort();
  // The keys a train ahead lacks, written where the plain reading says they go.
  train_addition addition;
  if (!naive.replaced[2] && !naive.run_interval) {
    for (std::size_t k = 0; k < addition.keys.size(); ++k) addition.keys[k] = !naive.replaced[k];
    addition.make_section = !naive.train_section;
    addition.at = naive.train_keys_at;
  }
  memory_source again(route, 1 + size % 7000);
  memory_sink with_train;
  result<route_findings, copy_failure> added =
      rewrite_stream(again, with_train, kValues, addition, block_size);
  if (!same(added, naive_rewrite(route, addition), with_train.text())) std::abort();
  return 0;
}
