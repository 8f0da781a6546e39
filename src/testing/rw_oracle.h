// An RW route rewritten as plainly as it can be put, for the tests and the fuzz target to
// check the streaming copy against: the whole route in memory, cut at a Ctrl-Z that only
// ends it, read line by line, the sections as the simulator reads them, with the values
// 68 km/h, 1.1 and 272 s drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trackdice {

// The keys a train ahead lacks, written in front of a line (0: at the end), in a new
// [Train] section or not; by key: Velocity, Acceleration, Interval.
struct rw_oracle_addition {
  std::array<bool, 3> keys{};
  bool make_section = false;
  std::uint64_t before = 0;
};

struct rw_oracle_result {
  std::string written;
  // Each line the simulator may read as a key where it reads them, left as it is: its
  // number, and which key.
  std::vector<std::pair<std::uint64_t, std::size_t>> lookalikes;
  std::array<bool, 3> replaced{};
  bool gravity_kept = false;
  bool run_interval = false;
  bool train_section = false;
  std::uint64_t train_keys_before = 0;  // where the keys of a train ahead would go
};

// A route's text as its lines are read: up to the first Ctrl-Z where no more than 32 KiB of
// blanks, line ends and Ctrl-Z bytes follow it; else all of it, the Ctrl-Z bytes as text.
std::string text_read(const std::string& route);

// keys_as_read: every [Train] key the simulator reads takes the value, not only the lines
// that begin exactly with one, and so does RunInterval in [Route].
rw_oracle_result rewrite_rw_plainly(const std::string& route,
                                    const rw_oracle_addition& addition = {},
                                    bool keys_as_read = false);

}  // namespace trackdice
