// Sixteen bytes compared at once, in the vectors GCC and clang give every target (SSE2 on
// x86-64, NEON on ARM), for the scans that pass over the lines that cannot matter.
#pragma once

#include <cstdint>
#include <cstring>

namespace trackdice {

using byte_lanes = signed char __attribute__((vector_size(16)));
inline constexpr int kLaneCount = 16;

inline byte_lanes lanes_at(const char* at) {
  byte_lanes loaded;
  std::memcpy(&loaded, at, sizeof loaded);
  return loaded;
}

inline constexpr byte_lanes splat(char byte) {
  const auto c = static_cast<signed char>(byte);
  return byte_lanes{c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
}

// Whether any lane of a comparison matched (all ones in a lane that did, zero elsewhere).
inline bool any_lane(byte_lanes matched) {
  std::uint64_t halves[2];
  std::memcpy(halves, &matched, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The first lane of a comparison that matched, or kLaneCount.
inline int first_lane(byte_lanes matched) {
  if (!any_lane(matched)) return kLaneCount;
  int lane = 0;
  while (matched[lane] == 0) ++lane;
  return lane;
}

}  // namespace trackdice
