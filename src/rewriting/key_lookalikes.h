// Lines that the simulator may read as a key but that trackdice leaves as they are, since
// they do not begin exactly with it: the key in another case, or blanks before it or
// before its "=". The user is told of them after the run.
#pragma once

#include <cstddef>
#include <string_view>

namespace trackdice {

// Watches the start of one line, fed a piece at a time as the blocks come.
class lookalike_watch {
 public:
  enum class verdict { undecided, lookalike, other };

  // Starts on a new line.
  void start();

  // Looks at the line's next bytes; returns how many it took, which is all of them until
  // the verdict and none after it. It never takes a line end or a Ctrl-Z.
  std::size_t look(std::string_view bytes);

  verdict result() const { return verdict_; }
  std::size_t key() const { return key_; }  // for a lookalike, the key in kKeys

 private:
  enum class phase { blanks_before, key, blanks_after };
  phase phase_ = phase::blanks_before;
  verdict verdict_ = verdict::undecided;
  std::size_t key_ = 0;
  std::size_t matched_ = 0;
};

}  // namespace trackdice
