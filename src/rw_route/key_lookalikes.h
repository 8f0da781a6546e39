// How the simulator reads the start of a line, as far as the rewriter must know it: a key
// that the line rules leave as it is since the line does not begin exactly with it (the key
// in another case, or blanks before it or before its "="), which the user is told of after
// the run; a section line; the end of the route's description; and RunInterval, which sets
// the train ahead from [Route].
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace trackdice {

// The sections the rewriter tells apart: none yet (no section line has been read), [Train],
// [Route], and any other.
enum class section_name { none, other, train, route };

// Watches one line from its start, fed a piece at a time as the blocks come.
class line_watch {
 public:
  enum class verdict { undecided, other, lookalike, run_interval, section };

  // Starts on a new line. In the description no line is a command or a section; RunInterval
  // is looked for only in [Route]. The first line may begin with a UTF-8 mark, which the
  // simulator does not read as text.
  void start(bool in_description, bool in_route, bool first_line = false);

  // Looks at the line's next bytes; returns how many it took, which is all of them until
  // the verdict and none after it. It never takes a line end (LF) or a Ctrl-Z: the line
  // ends there, and the verdict is made.
  std::size_t look(std::string_view bytes);

  // The data has ended inside the line: the verdict is made.
  void end();

  verdict result() const { return verdict_; }
  std::size_t key() const { return word_; }          // for a lookalike, the key in kKeys
  section_name section() const { return section_; }  // for a section line
  // The line ends the route's description: it begins with "$", or with "[" and holds "]".
  bool ends_description() const { return ends_description_; }

 private:
  enum class phase { mark, blanks_before, word, blanks_after, section };
  // Where a section line's name stands: blanks*, the name, blanks*, "]", blanks*.
  enum class name_part { lead, name, trail, closed, mismatch };

  void look_first(char c);
  void look_section(char c);
  void decide_section();

  phase phase_ = phase::blanks_before;
  verdict verdict_ = verdict::undecided;
  bool at_line_start_ = true;
  bool description_ = false;
  bool route_ = false;
  std::size_t word_ = 0;
  std::size_t matched_ = 0;
  // A line that begins with "[" (after blanks).
  bool bracket_first_ = false;  // at the line's very start, which ends the description
  bool equals_seen_ = false;    // a ";" after a "=" no longer starts a comment
  bool close_seen_ = false;
  bool last_is_close_ = false;  // the last byte but blanks was "]"
  name_part name_part_ = name_part::lead;
  section_name name_ = section_name::other;
  section_name section_ = section_name::other;
  bool ends_description_ = false;
};

}  // namespace trackdice
