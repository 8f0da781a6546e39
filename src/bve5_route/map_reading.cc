/*
 * Reads a route map and, depth first, each map it includes, turning their statements into a
 * map_reading. closure_walk holds what the whole walk shares: one variable store for every file,
 * an index of files by name, a running order counter and whether any map read so far has declared
 * Shift-JIS. walk feeds each statement of a file to take, which moves the current distance,
 * assigns variables, recurses into includes or hands element calls to element and train. Each
 * included file gets its own file_state starting at the includer's distance, so distance changes
 * inside it stay there. read_map_closure runs the walk and then stable-sorts the timed lists by
 * distance.
 */
#include "bve5_route/map_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "base/ascii.h"
#include "bve5_route/map_expression.h"

namespace trackdice {
namespace {

// Includes nested deeper, or more in all, are not read: a map that includes itself would
// never end, nor one that includes itself twice for a very long time.
constexpr int kIncludeDepth = 32;
constexpr std::size_t kIncludesRead = 4096;

// Strips ASCII white space from both ends; the result views the same characters, so it is valid
// only as long as the storage behind text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_ascii_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// Reads a signed whole number, with white space around it allowed. The '+' is removed because
// from_chars accepts only a '-' sign, and the whole text must be consumed, so " 8 " gives 8 while
// "0.5" and "" give empty. The value is parsed into 32 bits, so a number beyond that range is
// reported out of range by from_chars and also gives empty.
std::optional<std::int64_t> whole_number(std::string_view text) {
  text = trimmed(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// True when strtod consumes the whole trimmed text, as for " 28801 " or "1e3", and false for
// "8:00:10", where it stops at the colon. The copy supplies the terminating null that strtod needs
// and a string_view does not promise.
bool is_number_text(const std::string& text) {
  std::string_view kept = trimmed(text);
  if (kept.empty()) return false;
  char* end = nullptr;
  std::string copy(kept);
  std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

// A statement's element call: Element[key].Sub[key].Function(arguments).
struct element_call {
  std::string element;  // lower case
  // Only a bracket directly after the element name is kept here; later brackets, such as a
  // sub-element's, are skipped.
  std::optional<map_value> key;
  std::string function;                                        // lower case
  // Half-open [from, to) indexes into the statement's tokens, one pair per comma-separated
  // argument; an empty argument has from == to.
  std::vector<std::pair<std::size_t, std::size_t>> arguments;  // token ranges
  // The byte place of each argument, in the same order as arguments.
  std::vector<map_place> places;
};

// Whether text is lower, in any case.
bool equals_lower(std::string_view text, std::string_view lower) {
  // Lowers each ASCII letter of text before comparing, so "Include" matches "include"; lower must
  // already be in lower case.
  return std::ranges::equal(text, lower, {}, ascii_lower);
}

// What the reading needs of each element's statements: all of the stations' and the
// trains', the key of a track's, of the others nothing.
statement_need need_of(std::string_view element) {
  if (element == "station" || element == "pretrain" || element == "train") {
    return statement_need::all;
  }
  return element == "track" ? statement_need::head : statement_need::element;
}

// Reads a closure into the map_reading it is given; read_map_closure makes one per reading and
// calls read_root once.
class closure_walk {
 public:
  closure_walk(map_files& files, map_reading& reading) : files_(files), reading_(reading) {}

  // Only a failure to read the root is returned; includes that cannot be found or read are
  // recorded in missing_includes instead. root_folder_ is set before walking because every
  // include, at any depth, is resolved against it.
  result<> read_root(const std::string& root) {
    result<std::string> bytes = files_.read(root);
    if (!bytes.ok()) return bytes.error();
    root_folder_ = folder_of(root);
    walk(add_file(root, *bytes), *bytes, 0, false, 0);
    return {};
  }

 private:
  // Gives a file its index in reading_.files, adding it the first time its name is seen. A name
  // seen before keeps the index and encoding it got then, so a map included twice is listed once.
  // Detection is told whether an earlier map declared Shift-JIS, and only a declaration, not
  // detection by bytes, sets that flag, which then stays set for every later file.
  std::size_t add_file(const std::string& name, std::string_view bytes) {
    auto known = index_.find(name);
    if (known != index_.end()) return known->second;
    bool declares_shift_jis = false;
    bve5_encoding encoding = map_encoding(bytes, shift_jis_declared_, &declares_shift_jis);
    shift_jis_declared_ = shift_jis_declared_ || declares_shift_jis;
    reading_.files.push_back({name, encoding});
    index_.emplace(name, reading_.files.size() - 1);
    return reading_.files.size() - 1;
  }

  // Where one file's walk stands. Each walk makes its own, so an included file starts at its
  // includer's distance, but the includer never sees how the included file moved it.
  struct file_state {
    std::size_t file;
    std::string_view bytes;
    double distance;
    bool distance_drawn;
    int depth;
  };

  // Recurses through take and include for each include statement; depth counts the nesting so that
  // include can stop it at kIncludeDepth.
  void walk(std::size_t file, std::string_view bytes, double distance, bool drawn, int depth) {
    file_state state{file, bytes, distance, drawn, depth};
    statement_reader reader(bytes, reading_.files[file].encoding, need_of);
    map_statement statement;
    while (reader.next(statement)) take(statement, state);
  }

  expression_scope scope(const file_state& state) {
    // The evaluator sees this file's bytes for token text, the variables shared by every file, and
    // the current distance, which is what the word distance evaluates to.
    return {state.bytes, variables_, state.distance, state.distance_drawn};
  }

  // Evaluates tokens [from, to); empty when the expression does not evaluate, as for "1 +".
  std::optional<map_value> value_of(const map_statement& statement, std::size_t from,
                                    std::size_t to, const file_state& state) {
    std::span<const map_token> tokens(statement.tokens);
    return evaluate(tokens.subspan(from, to - from), scope(state));
  }

  // The byte span from the start of token from to the end of token to - 1. An empty range gives a
  // zero-size place at empty_at, so Stop(3, 30, , 90) still records where its third argument would
  // be.
  map_place place_of(const map_statement& statement, std::size_t from, std::size_t to,
                     std::size_t empty_at, const file_state& state) const {
    if (from == to) return {state.file, empty_at, 0};
    const map_token& last = statement.tokens[to - 1];
    std::size_t begin = statement.tokens[from].offset;
    return {state.file, begin, last.offset + last.size - begin};
  }

  // Bounds-checked, so asking past the last token is just false; only the symbol's first byte is
  // compared.
  bool symbol_is(const map_statement& statement, std::size_t i, char c,
                 const file_state& state) const {
    return i < statement.tokens.size() && statement.tokens[i].kind == token_kind::symbol &&
           token_text(state.bytes, statement.tokens[i])[0] == c;
  }

  // The index of the bracket that closes the one at open, or the statement's size.
  std::size_t closing(const map_statement& statement, std::size_t open, char opening,
                      char closing_char, const file_state& state) const {
    // Counts only this one bracket kind, starting at open so the first step makes depth 1; other
    // bracket kinds inside do not affect it.
    int depth = 0;
    for (std::size_t i = open; i < statement.tokens.size(); ++i) {
      if (symbol_is(statement, i, opening, state)) ++depth;
      if (symbol_is(statement, i, closing_char, state) && --depth == 0) return i;
    }
    return statement.tokens.size();
  }

  // Parses Element[key].Sub[key].Function(arguments). Each .word replaces function, so
  // Track['a'].X.Interpolate(1) gives element track, key 'a' and function interpolate. Empty when
  // a bracket is unclosed, no function name comes before '(' or the closing ')' is not the
  // statement's last token.
  std::optional<element_call> element_of(const map_statement& statement, const file_state& state) {
    element_call call;
    const auto& tokens = statement.tokens;
    call.element = lower_ascii(token_text(state.bytes, tokens[0]));
    std::size_t i = 1;
    bool first_key = true;
    while (i < tokens.size()) {
      if (symbol_is(statement, i, '[', state)) {
        std::size_t end = closing(statement, i, '[', ']', state);
        if (end == tokens.size()) return std::nullopt;
        // first_key is true only on the loop's first pass, so only a bracket right after the
        // element name becomes the key.
        if (first_key) call.key = value_of(statement, i + 1, end, state);
        i = end + 1;
      } else if (symbol_is(statement, i, '.', state) && i + 1 < tokens.size() &&
                 tokens[i + 1].kind == token_kind::word) {
        call.function = lower_ascii(token_text(state.bytes, tokens[i + 1]));
        i += 2;
      } else {
        break;
      }
      first_key = false;
    }
    if (call.function.empty() || !symbol_is(statement, i, '(', state)) return std::nullopt;
    std::size_t end = closing(statement, i, '(', ')', state);
    if (end + 1 != tokens.size()) return std::nullopt;
    std::size_t from = i + 1;
    if (end == from) return call;  // no arguments
    // Splits at commas outside nested brackets, with round and square brackets sharing one depth
    // counter. For (f(1, 2), [3]) the depth is 1 at the inner comma, so only the top-level comma
    // splits, giving two arguments.
    int depth = 0;
    for (std::size_t k = from; k <= end; ++k) {
      if (k < end && (symbol_is(statement, k, '(', state) || symbol_is(statement, k, '[', state))) {
        ++depth;
      }
      if (k < end && (symbol_is(statement, k, ')', state) || symbol_is(statement, k, ']', state))) {
        --depth;
      }
      // k == end closes the last argument; two adjacent commas give from == k, an empty range.
      if (k == end || (depth == 0 && symbol_is(statement, k, ',', state))) {
        std::size_t empty_at = tokens[k].offset;  // before the ',' or ')' that ends it
        call.arguments.push_back({from, k});
        call.places.push_back(place_of(statement, from, k, empty_at, state));
        from = k + 1;
      }
    }
    return call;
  }

  // Empty for an index past the arguments, an empty argument, or a lone null in any case, so
  // Pass() and Pass(null) both leave the time unread.
  std::optional<map_value> argument(const map_statement& statement, const element_call& call,
                                    std::size_t n, const file_state& state) {
    if (n >= call.arguments.size()) return std::nullopt;
    auto [from, to] = call.arguments[n];
    if (from == to) return std::nullopt;
    if (to - from == 1 && lower_ascii(token_text(state.bytes, statement.tokens[from])) == "null") {
      return std::nullopt;
    }
    return value_of(statement, from, to, state);
  }

  // A key in UTF-8, so that keys written in files of either encoding compare alike.
  std::string key_text(const map_value& key, const file_state& state) const {
    return host_text(text_of(key), reading_.files[state.file].encoding);
  }

  // order_ counts across every file in reading order, so the stable sort by distance keeps
  // statements at equal distances in the order they were read.
  map_position position(const file_state& state) {
    return {state.distance, state.distance_drawn, order_++};
  }

  // A number, or text that strtod reads entirely, is taken as seconds and rounded: 28800.4 gives
  // 28800 and ' 28801 ' gives 28801. Other text goes through bve5_time, so '8:00:10' gives 28810
  // and '8:00' gives none. With no first argument, seconds_form stays false and seconds empty.
  timed_statement timed(const map_statement& statement, const element_call& call,
                        const file_state& state) {
    timed_statement timed;
    timed.at = position(state);
    if (call.key) timed.key = key_text(*call.key, state);
    if (!call.places.empty()) timed.argument = call.places[0];
    std::optional<map_value> value = argument(statement, call, 0, state);
    if (!value) return timed;
    timed.drawn = value->drawn;
    if (!value->is_text || is_number_text(value->text)) {
      timed.seconds_form = true;
      // Past a few thousand days no time is meant, and llround would overflow.
      const double seconds = number_of(*value);
      if (std::fabs(seconds) < 1e9) timed.seconds = std::llround(seconds);
    } else {
      timed.seconds = bve5_time(value->text);
    }
    return timed;
  }

  // The path is resolved from the root map's folder, not from the including file's, so a map in
  // parts/ writes 'parts/b.txt' to include its neighbour.
  std::optional<std::string> found_from_root(const map_value& value, const file_state& state) {
    std::string path = host_path(text_of(value), reading_.files[state.file].encoding);
    return find_file(files_, root_folder_, path);
  }

  // Everything after the word include is the path expression, so 'parts/' + $name works. Each
  // include site is recorded even when its file was read before, while the file list keeps one
  // entry per name.
  void include(const map_statement& statement, file_state& state) {
    std::optional<map_value> value = value_of(statement, 1, statement.tokens.size(), state);
    if (!value) return;
    // Checked before any lookup: an include inside a file at depth 32, or after 4096 recorded
    // sites, is neither read nor listed as missing, and too_deep marks the reading as incomplete.
    if (state.depth + 1 > kIncludeDepth || reading_.includes.size() >= kIncludesRead) {
      reading_.too_deep = true;
      return;
    }
    std::optional<std::string> found = found_from_root(*value, state);
    // When nothing is found, bytes holds an error, so the one check below covers both a path not
    // found and a file that cannot be read.
    result<std::string> bytes =
        found ? files_.read(*found) : result<std::string>(std::error_code());
    if (!found || !bytes.ok()) {
      // Missing paths are kept once each by their written text, so a self-including map that
      // repeats a missing include lists it once.
      if (std::ranges::find(reading_.missing_includes, text_of(*value)) ==
          reading_.missing_includes.end()) {
        reading_.missing_includes.push_back(text_of(*value));
      }
      return;
    }
    std::size_t file = add_file(*found, *bytes);
    include_site site;
    site.argument = place_of(statement, 1, statement.tokens.size(), 0, state);
    site.included = file;
    site.written = text_of(*value);
    reading_.includes.push_back(site);
    walk(file, *bytes, state.distance, state.distance_drawn, state.depth + 1);
  }

  // Without a bracket key the first argument is the key, as in Train.Add('a', 'a.txt', '0', 1),
  // and skip moves the file, track and direction one argument later.
  void train(const map_statement& statement, const element_call& call, const file_state& state) {
    auto text_argument = [&](std::size_t n) {
      std::optional<map_value> value = argument(statement, call, n, state);
      return value ? text_of(*value) : std::string();
    };
    auto direction_argument = [&](std::size_t n) {
      std::optional<map_value> value = argument(statement, call, n, state);
      // The direction is -1 only for a value below zero; a missing one gives 1.
      return value && number_of(*value) < 0 ? -1 : 1;
    };
    const std::size_t skip = call.function == "add" ? 1 : 0;
    std::string key = call.key ? key_text(*call.key, state)
                               : host_text(text_argument(0), reading_.files[state.file].encoding);
    if (call.function == "add" || call.function == "load") {
      other_train added{key, lower_ascii(trimmed(text_argument(skip + 1))),
                        direction_argument(skip + 2), false};
      if (added.track.empty()) added.track = "0";
      std::string file = host_path(text_argument(skip), reading_.files[state.file].encoding);
      added.file_found = !file.empty() && find_file(files_, root_folder_, file).has_value();
      // A later Add or Load of the same key replaces the earlier train and moves it to the end of
      // the list.
      std::erase_if(reading_.trains, [&](const other_train& t) { return t.key == key; });
      reading_.trains.push_back(added);
    } else if (call.function == "settrack") {
      // Only trains already added change; a SetTrack for a key not yet added does nothing.
      for (other_train& known : reading_.trains) {
        if (known.key != key) continue;
        known.track = lower_ascii(trimmed(text_argument(0)));
        if (known.track.empty()) known.track = "0";
        known.direction = direction_argument(1);
      }
    } else if (call.function == "enable") {
      reading_.enables.push_back(timed(statement, call, state));
    } else if (call.function == "stop") {
      reading_.stops.push_back({position(state), key, call.places});
    }
  }

  void element(const map_statement& statement, const file_state& state) {
    // A cut statement holds only its head tokens; from it only a Track key is taken, lower-cased,
    // into tracks.
    if (statement.cut) {
      // A track's key, from its head.
      if (!symbol_is(statement, 1, '[', state)) return;
      std::size_t end = closing(statement, 1, '[', ']', state);
      // When no ']' is found, end is the token count and the key is evaluated from everything
      // after '['.
      std::optional<map_value> key = value_of(statement, 2, end, state);
      if (key && equals_lower(token_text(state.bytes, statement.tokens[0]), "track")) {
        reading_.tracks.insert(lower_ascii(text_of(*key)));
      }
      return;
    }
    std::optional<element_call> call = element_of(statement, state);
    if (!call) return;
    if (call->element == "pretrain" && call->function == "pass") {
      reading_.passes.push_back(timed(statement, *call, state));
    } else if (call->element == "station" && call->function == "load") {
      std::optional<map_value> value = argument(statement, *call, 0, state);
      if (!value) return;
      // Each Station.Load overwrites the one before; station_list is empty when the path is not
      // found, while the written text is kept.
      reading_.station_list_written = text_of(*value);
      std::string path = host_path(text_of(*value), reading_.files[state.file].encoding);
      reading_.station_list = find_file(files_, root_folder_, path);
    } else if (call->element == "station" && call->function == "put" && call->key) {
      // Only a Put with a key counts; the key is converted to UTF-8 and then lowered with
      // lower_key.
      reading_.stations.push_back({position(state), lower_key(key_text(*call->key, state))});
    } else if (call->element == "train") {
      train(statement, *call, state);
    }
  }

  // Tries the forms in order: a lone number token, include, a variable assignment, an element
  // statement (a word followed by '.' or '['), and last any expression. Anything that evaluates to
  // a finite value, such as $d + 500 or distance + 10, becomes the distance.
  void take(const map_statement& statement, file_state& state) {
    const auto& tokens = statement.tokens;
    const std::string_view first = token_text(state.bytes, tokens[0]);
    // 1e999 is one number token but infinite, so it leaves the distance unchanged.
    if (tokens.size() == 1 && tokens[0].kind == token_kind::number) {
      // Most statements of a long map are plain distances: read without the evaluator.
      if (const double distance = number_token_value(first); std::isfinite(distance)) {
        state.distance = distance;
        // A literal distance is never drawn, clearing any rand() mark left from before.
        state.distance_drawn = false;
      }
    } else if (tokens[0].kind == token_kind::word && equals_lower(first, "include")) {
      include(statement, state);
    } else if (tokens[0].kind == token_kind::variable && symbol_is(statement, 1, '=', state)) {
      // The name loses its '$' and is lowered, so $D and $d are one variable; a value that fails
      // to evaluate leaves the old value in place.
      if (std::optional<map_value> value = value_of(statement, 2, tokens.size(), state)) {
        variables_[lower_ascii(first.substr(1))] = *value;
      }
    } else if (tokens[0].kind == token_kind::word &&
               (symbol_is(statement, 1, '.', state) || symbol_is(statement, 1, '[', state))) {
      element(statement, state);
    } else if (std::optional<map_value> value = value_of(statement, 0, tokens.size(), state);
               value && std::isfinite(number_of(*value))) {
      // A distance that is no number (0 / 0) would leave the statements in no order.
      state.distance = number_of(*value);
      state.distance_drawn = value->drawn;
    }
  }

  map_files& files_;
  map_reading& reading_;
  // Shared by every file of the closure, so a variable set in an include is seen by its includer
  // afterwards.
  variable_store variables_;
  std::string root_folder_;
  // File name to its index in reading_.files.
  std::unordered_map<std::string, std::size_t> index_;
  std::uint64_t order_ = 0;
  bool shift_jis_declared_ = false;  // a map read so far declares Shift-JIS
};

// Stable, so items at equal distances keep their reading order, since each vector is filled in
// reading order.
template <typename T>
void sort_by_distance(std::vector<T>& items) {
  std::ranges::stable_sort(items,
                           [](const T& a, const T& b) { return a.at.distance < b.at.distance; });
}

}  // namespace

// Splits at every colon: one part is a whole number of seconds, three are hours, minutes and
// seconds, and any other count gives empty. Parts are not range-checked, so '25:00:00' gives
// 90000, and '21:03:00' gives 3600 * 21 + 60 * 3 + 0 = 75780.
std::optional<std::int64_t> bve5_time(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (true) {
    std::size_t colon = text.find(':', at);
    parts.push_back(text.substr(at, colon == std::string_view::npos ? text.npos : colon - at));
    if (colon == std::string_view::npos) break;
    at = colon + 1;
  }
  if (parts.size() == 1) return whole_number(parts[0]);
  if (parts.size() != 3) return std::nullopt;
  std::optional<std::int64_t> h = whole_number(parts[0]);
  std::optional<std::int64_t> m = whole_number(parts[1]);
  std::optional<std::int64_t> s = whole_number(parts[2]);
  if (!h || !m || !s) return std::nullopt;
  return 3600 * *h + 60 * *m + *s;
}

result<map_reading> read_map_closure(map_files& files, const std::string& root) {
  map_reading reading;
  closure_walk walk(files, reading);
  // Returns the error here only when the root itself cannot be read.
  TRY(walk.read_root(root));
  // Only passes, stations, enables and stops are sorted; files, includes and trains stay in
  // reading order.
  sort_by_distance(reading.passes);
  sort_by_distance(reading.stations);
  sort_by_distance(reading.enables);
  sort_by_distance(reading.stops);
  return reading;
}

}  // namespace trackdice
