/*
 * Reads a scenario's header and its `key = value` lines, and plans the byte edits that turn it
 * into the copy's scenario. read_scenario_text takes the encoding from the header, then records
 * where the last Route line's map paths sit and where the Title's text ends. scenario_copy_edits
 * takes that record, with one tag per route, and yields offset-sorted edits that name each copied
 * map and mark the Title. The header checks look at the first line alone, to tell a scenario, its
 * version and the other BVE 5/6 file kinds apart.
 */
#include "bve5_route/scenario_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/ascii.h"
#include "base/messages.h"
#include "bve5_route/map_files.h"

namespace trackdice {
namespace {

struct file_kind_header {
  std::string_view header;  // lower case
  std::string_view kind;
};

// Matched in order as prefixes of the lowered first line; what follows a prefix, a version or an
// encoding, is not looked at.
constexpr std::array<file_kind_header, 8> kKinds = {{
    {"bvets map", tr_later("a map")},
    {"bvets station list", tr_later("a station list")},
    {"bvets structure list", tr_later("a structure list")},
    {"bvets signal list", tr_later("a signal list")},
    {"bvets sound list", tr_later("a sound list")},
    {"bvets sound3d list", tr_later("a 3D sound list")},
    {"bvets train", tr_later("a scripted train's file")},
    {"bvets vehicle", tr_later("a vehicle")},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The end of a value: a comment or the line's end, blanks before them left out.
std::size_t value_end(std::string_view bytes, std::size_t from, std::size_t line_end,
                      bve5_encoding encoding) {
  // end only moves past a character that is not a blank, so trailing blanks stay out: in `A line #
  // x` it stops after `line`, and for a value of only blanks or a comment it stays at from. A
  // double-byte character always counts as text.
  std::size_t end = from;
  for (std::size_t at = from; at < line_end;) {
    std::size_t size = char_size(bytes, at, encoding);
    if (size == 1 && (bytes[at] == '#' || bytes[at] == ';')) break;
    at += size;
    if (size == 2 || !is_blank(bytes[at - 1])) end = at;
  }
  return end;
}

}  // namespace

bool is_scenario_text(std::string_view bytes) {
  return lower_ascii(first_line(bytes)).starts_with("bvets scenario");
}

std::string scenario_version_refused(std::string_view bytes) {
  // OpenBVE reads the version from the header's 16th character on: digits and points.
  const std::string_view line = first_line(bytes);
  // Starting at min(15, size) keeps a header of 15 characters or fewer in range, and such a header
  // then has no version.
  std::size_t end = std::min<std::size_t>(15, line.size());
  while (end < line.size() && (is_ascii_digit(line[end]) || line[end] == '.')) ++end;
  if (end <= 15) return std::string(tr("its header gives no version"));
  const std::string_view version = line.substr(15, end - 15);
  double number = 0;
  // from_chars reads the longest number it can, so `2.0.1` is read as 2.0; where it reads none,
  // number stays 0 and the header passes.
  std::from_chars(version.data(), version.data() + version.size(), number);
  if (number <= 2.0) return {};
  return tr("it is of version {1}, and OpenBVE loads 2.00 and earlier", {version});
}

std::string bve5_file_kind(std::string_view bytes) {
  std::string header = lower_ascii(first_line(bytes));
  for (const file_kind_header& known : kKinds) {
    if (header.starts_with(known.header)) return std::string(known.kind);
  }
  return {};
}

scenario_text read_scenario_text(std::string_view bytes) {
  scenario_text scenario;
  scenario.encoding = list_encoding(bytes);
  // The header line is skipped. at moves past a line's first CR or LF alone, so in CR LF text the
  // LF begins an empty line, which has no '=' and is passed over.
  for (std::size_t at = second_line_start(bytes); at < bytes.size();) {
    std::size_t line_end = bytes.find_first_of("\r\n", at);
    if (line_end == std::string_view::npos) line_end = bytes.size();
    std::size_t start = at;
    at = line_end + 1;
    while (start < line_end && is_blank(bytes[start])) ++start;
    // The search may run past this line; an '=' at or beyond line_end means the line holds no key.
    std::size_t equals = bytes.find('=', start);
    if (equals >= line_end) continue;
    std::size_t key_end = equals;
    while (key_end > start && is_blank(bytes[key_end - 1])) --key_end;
    const std::string key = lower_ascii(bytes.substr(start, key_end - start));
    std::size_t value = equals + 1;
    while (value < line_end && is_blank(bytes[value])) ++value;
    const std::size_t end = value_end(bytes, value, line_end, scenario.encoding);
    // A later Title line replaces an earlier one; a value of only blanks or a comment gives end ==
    // value, so it counts as empty.
    if (key == "title") {
      scenario.title_end = end;
      scenario.title_empty = end == value;
    } else if (key == "route") {
      // A later Route line replaces an earlier one, so only the last Route line's maps are kept.
      scenario.routes.clear();
      std::size_t entry = value;
      // i runs up to end inclusive: reaching end closes the last entry as a '|' would. A '|' parts
      // the list only as a single-byte character. Each entry's path is what comes before its '*'
      // weight, trimmed; its offset points past the leading blanks, and an entry with an empty
      // path is dropped.
      for (std::size_t i = value; i <= end;) {
        std::size_t size = i < end ? char_size(bytes, i, scenario.encoding) : 1;
        if (i == end || (size == 1 && bytes[i] == '|')) {
          std::string_view part = bytes.substr(entry, i - entry);
          std::size_t path_end = part.find('*');
          std::string_view path = part.substr(0, path_end);
          std::size_t lead = 0;
          while (lead < path.size() && is_blank(path[lead])) ++lead;
          path.remove_prefix(lead);
          while (!path.empty() && is_blank(path.back())) path.remove_suffix(1);
          if (!path.empty()) scenario.routes.push_back({std::string(path), entry + lead});
          entry = i + 1;
        }
        i += size;
      }
    }
  }
  return scenario;
}

std::vector<text_edit> scenario_copy_edits(std::string_view bytes, const scenario_text& scenario,
                                           const std::vector<std::string>& root_tags,
                                           std::string_view stem) {
  std::vector<text_edit> edits;
  // Routes and tags pair by index up to the shorter list; an empty tag leaves that path as
  // written.
  for (std::size_t i = 0; i < scenario.routes.size() && i < root_tags.size(); ++i) {
    if (root_tags[i].empty()) continue;
    const route_entry& route = scenario.routes[i];
    edits.push_back({route.offset, route.path.size(),
                     random_name(route.path, scenario.encoding, root_tags[i])});
  }
  // An empty title becomes the file's name, as a missing one does: the simulator's list
  // would show " (random)" alone.
  if (scenario.title_end && scenario.title_empty) {
    // The text is inserted where the Title's text ends, before trailing blanks and any comment, so
    // the comment still comes after it.
    edits.push_back({*scenario.title_end, 0, std::string(stem) + " (random)"});
  } else if (scenario.title_end) {
    edits.push_back({*scenario.title_end, 0, " (random)"});
  } else {
    // Without a Title line, one is appended in the file's own line end, with a line end put first
    // where the text does not end in one.
    std::string line_end(line_end_of(bytes));
    std::string added =
        bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r' ? std::string() : line_end;
    added += "Title = " + std::string(stem) + " (random)" + line_end;
    edits.push_back({bytes.size(), 0, added});
  }
  // The Title may stand before the Route line, so sorting by offset puts the edits in file order.
  std::ranges::sort(edits, {}, &text_edit::offset);
  return edits;
}

}  // namespace trackdice
