/*
 * Advances a 32-bit linear congruential state and maps its outputs onto integer ranges, so one
 * seed fixes every later draw. clock_seed takes that seed from the current time.
 */
#include "dice/generator.h"

#include <cstdint>
#include <ctime>

namespace trackdice {

generator seeded_generator(std::uint32_t seed) {
  return generator{seed};
}

int next_output(generator& random) {
  random.state = random.state * 214013u + 2531011u;
  return static_cast<int>((random.state >> 16) & 0x7FFFu);
}

int draw_in_range(generator& random, int low, int high) {
  // Widened to 64 bits so that high - low + 1 cannot overflow int when the range spans most of
  // int.
  std::int64_t size = std::int64_t{high} - low + 1;
  return static_cast<int>(low + next_output(random) % size);
}

std::uint32_t clock_seed() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
}

}  // namespace trackdice
