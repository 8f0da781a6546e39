#include "testing/rw_oracle.h"

namespace trackdice {
namespace {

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

// The key a line may be read as by the simulator, which the line rules leave as it is; or
// 3 for none.
std::size_t key_looked_like(const std::string& line, const std::string& read) {
  if (begins_with_a_key(line)) return 3;
  const char* const words[] = {"velocity", "acceleration", "interval"};
  for (std::size_t k = 0; k < 3; ++k) {
    if (reads_as(read, words[k])) return k;
  }
  return 3;
}

// A line that begins with the route's gravity, read as the simulator reads a name.
bool is_gravity(const std::string& line) {
  if (line.rfind("Acceleration", 0) != 0 ||
      lower(line.substr(0, 24)) != "accelerationduetogravity") {
    return false;
  }
  return line.size() == 24 || std::string(" \t\v\f=(;\r").find(line[24]) != std::string::npos;
}

// Whether a line ends the description: one that, without its comment, begins with "[" and
// holds "]", or begins with "$".
bool ends_description(const std::string& text) {
  std::size_t offset = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (offset <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", offset);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(offset, end - offset);
    std::string cut = line;
    int level = 0;
    for (std::size_t j = 0; j < line.size(); ++j) {
      level += line[j] == '(' ? 1 : line[j] == ')' ? -1 : 0;
      if (level == 0 && line[j] == '=') break;
      if (level == 0 && line[j] == ';') {
        cut = line.substr(0, j);
        break;
      }
    }
    if ((cut.rfind("[", 0) == 0 && cut.find(']') != std::string::npos) || line.rfind("$", 0) == 0) {
      return true;
    }
    offset = end + 1;
  }
  return false;
}

}  // namespace

// The text up to the first Ctrl-Z, where no more than 32 KiB of blanks, line ends and
// Ctrl-Z bytes follow it; else all of it, the Ctrl-Z bytes as text.
std::string text_read(const std::string& route) {
  std::size_t ctrl_z = route.find('\x1A');
  if (ctrl_z == std::string::npos) return route;
  std::string after = route.substr(ctrl_z + 1);
  bool pads = after.find_first_not_of(" \t\r\n\x1A") == std::string::npos;
  return pads && after.size() <= 32 * 1024 ? route.substr(0, ctrl_z) : route;
}

rw_oracle_result rewrite_rw_plainly(const std::string& route, const rw_oracle_addition& addition,
                                    bool keys_as_read) {
  rw_oracle_result r;
  std::string added;
  if (addition.keys != std::array<bool, 3>{}) {
    if (addition.make_section) added = "[Train]\r\n";
    for (std::size_t k = 0; k < 3; ++k) {
      if (addition.keys[k]) added += std::string(kKeyLines[k]) + "\r\n";
    }
  }
  std::string text = text_read(route);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    r.written = "\xEF\xBB\xBF";
    text = text.substr(3);
  }
  bool description = true;
  const bool description_ends = ends_description(text);
  std::string section;
  bool section_seen = false;
  bool in_first_train = false;
  std::uint64_t first_section = 0;
  std::uint64_t train_end = 0;
  // The lines as plainly as the simulator splits them: the mark left out, split at each
  // CR LF, LF or CR.
  std::uint64_t number = 0;
  for (std::size_t offset = 0, next = 0; offset < text.size(); offset = next) {
    std::size_t end = text.find_first_of("\r\n", offset);
    next = end == std::string::npos            ? text.size()
           : text.compare(end, 2, "\r\n") == 0 ? end + 2
                                               : end + 1;
    std::string line =
        text.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
    ++number;
    if (!added.empty() && number == addition.before) {
      r.written += added;
      added.clear();
    }
    // A ";" before any "=" starts a comment, where as many "(" as ")" come before either.
    const std::string& read = line;
    std::string cut = read;
    int level = 0;
    for (std::size_t j = 0; j < read.size(); ++j) {
      level += read[j] == '(' ? 1 : read[j] == ')' ? -1 : 0;
      if (level == 0 && read[j] == '=') break;
      if (level == 0 && read[j] == ';') {
        cut = read.substr(0, j);
        break;
      }
    }
    if (description && ((cut.rfind("[", 0) == 0 && cut.find(']') != std::string::npos) ||
                        read.rfind("$", 0) == 0)) {
      description = false;
    }
    // The simulator trims a section line of all white space, VT and FF too.
    std::string head = trimmed(cut, " \t\v\f");
    std::string tail = trimmed(head, " \t\v\f\r");
    if (!description && head.rfind("[", 0) == 0 && tail.size() >= 2 && tail.back() == ']') {
      std::string name = lower(trimmed(tail.substr(1, tail.size() - 2), " \t\v\f\r"));
      if (!section_seen) first_section = number;
      section_seen = true;
      if (in_first_train) train_end = number;
      in_first_train = name == "train" && !r.train_section;
      r.train_section = r.train_section || name == "train";
      section = name;
    }
    bool in_route = !description && section == "route";
    bool in_train = !description && section == "train";
    // The line rules: a line that begins exactly with a key gives way to it, up to an '@'
    // that begins another command, but the route's gravity; the description's lines stay,
    // where a line ends it.
    bool is_section_line =
        !description && head.rfind("[", 0) == 0 && tail.size() >= 2 && tail.back() == ']';
    std::size_t ruled_key = 3;
    for (std::size_t k = 0; k < 3 && !is_section_line; ++k) {
      if (line.rfind(kKeyNames[k], 0) != 0) continue;
      if (k == 1 && in_route && is_gravity(line)) {
        r.gravity_kept = true;
      } else if (!description || !description_ends) {
        ruled_key = k;
        r.replaced[k] = true;
      }
      break;
    }
    std::string written = line;
    if (description) {
      // A route none of whose lines ends the description is read by the line rules alone:
      // its look-alikes are told.
      if (ruled_key < 3) {
        const std::size_t at = cut.find('@');
        written =
            at == std::string::npos
                ? std::string(kKeyLines[ruled_key])
                : kKeyLines[ruled_key] + line.substr(trimmed(line.substr(0, at), " \t").size());
      }
      if (ruled_key == 3 && !description_ends) {
        if (std::size_t key = key_looked_like(line, read); key < 3) {
          r.lookalikes.emplace_back(number, key);
        }
      }
    } else if (!is_section_line) {
      // The commands the simulator reads, split at '@': a key of [Train], or RunInterval in
      // [Route], with a value.
      std::string rebuilt;
      std::size_t from = 0;
      for (bool first = true; from <= cut.size(); first = false) {
        std::size_t at = cut.find('@', from);
        if (at == std::string::npos) at = cut.size();
        std::string piece = cut.substr(from, at - from);
        std::string command = trimmed(piece, " \t\v\f");
        // The first "=" reads as a blank.
        std::string spaced = command;
        if (std::size_t equals = spaced.find('='); equals != std::string::npos) {
          spaced[equals] = ' ';
        }
        std::size_t name_end = spaced.find_first_of(" \t\v\f(");
        std::string name = lower(spaced.substr(0, name_end));
        // A name that begins with a dot is the section's, as one without is.
        if (name.starts_with('.')) name.erase(0, 1);
        // A value after the name, or in the parentheses that follow it.
        std::string value = name_end == std::string::npos
                                ? std::string()
                                : trimmed(spaced.substr(name_end), " \t\v\f");
        if (value.starts_with('(')) {
          value = trimmed(value.substr(1, value.ends_with(')') ? value.size() - 2 : value.npos),
                          " \t\v\f");
        }
        bool valued = !value.empty();
        std::size_t key = 3;
        for (std::size_t k = 0; k < 3 && in_train; ++k) {
          if (name == lower(kKeyNames[k])) key = k;
        }
        bool run_interval = in_route && name == "runinterval";
        std::string here = piece;
        if (first && ruled_key < 3) {
          here = kKeyLines[ruled_key] + piece.substr(trimmed(piece, " \t").size());
        } else if (valued && (key < 3 || run_interval)) {
          if (keys_as_read) {
            std::size_t lead = piece.find(command);
            here = piece.substr(0, lead) + (run_interval ? "RunInterval=272" : kKeyLines[key]) +
                   piece.substr(lead + command.size());
            r.replaced[run_interval ? 2 : key] = true;
          } else if (run_interval) {
            r.run_interval = true;
          } else {
            r.lookalikes.emplace_back(number, key);
          }
        }
        rebuilt += here;
        if (at < cut.size()) rebuilt += '@';
        from = at + 1;
      }
      // A line the line rules replace whole loses its comment with it.
      const bool whole = ruled_key < 3 && cut.find('@') == std::string::npos;
      written = whole ? std::string(kKeyLines[ruled_key]) : rebuilt + line.substr(cut.size());
    }
    r.written += written + "\r\n";
  }
  r.written += added;
  if (in_first_train) train_end = 0;
  r.train_keys_before = r.train_section ? train_end : section_seen ? first_section : 0;
  return r;
}

}  // namespace trackdice
