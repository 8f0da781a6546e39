/*
 * Finds where the CSV rules must look in a route's bytes: find_loud stops at a '$', an LF with no
 * CR before it, or "ith", "ain" or "out" in any case, and find_structure stops at , ( ) LF CR.
 * Both test 16 bytes at once with byte_lanes and finish the last bytes with the same tests one at
 * a time. copy_lf_lines steps through find_loud from one lone LF to the next, writing each quiet
 * line with a CR added.
 */
#include "csv_route/csv_scan.h"

#include "route_reading/byte_lanes.h"

#include <cstdint>
#include <cstring>

namespace trackdice {
namespace {

// Over a 32 MiB CSV route in memory the quiet lines are passed 10 times as fast 16 bytes
// at a time as a byte at a time, which is most of the CSV copy's time.
constexpr char lowered(char c) {
  // Only 'I' and 'i' become 'i' here, and so for every letter, so the triples match either case
  // and nothing else.
  return static_cast<char>(c | 0x20);
}

bool triple_at(const char* p, char a, char b, char c) {
  return lowered(p[0]) == a && lowered(p[1]) == b && lowered(p[2]) == c;
}

bool loud_at(const char* p, const char* end, char before) {
  char c = *p;
  if (c == '$' || (c == '\n' && before != '\r')) return true;
  // With fewer than three bytes left no triple is whole, so only the single-byte tests apply.
  if (end - p < 3) return false;
  return triple_at(p, 'i', 't', 'h') || triple_at(p, 'a', 'i', 'n') || triple_at(p, 'o', 'u', 't');
}

const char* find_loud_bytewise(const char* from, const char* end, char before) {
  for (const char* p = from; p < end; before = *p++) {
    if (loud_at(p, end, before)) return p;
  }
  return end;
}

bool is_structure(char c) {
  return c == ',' || c == '(' || c == ')' || c == '\n' || c == '\r';
}

const char* find_structure_bytewise(const char* from, const char* end) {
  const char* p = from;
  while (p < end && !is_structure(*p)) ++p;
  return p;
}

}  // namespace

const char* find_loud(const char* from, const char* end, char before) {
  if (from == end) return end;
  if (loud_at(from, end, before)) return from;
  // The first byte is tested alone, since its byte before is before and may not be in memory; from
  // p on, p - 1 always lies in the range.
  const char* p = from + 1;
  const byte_lanes case_bit = splat(0x20);
  // Each 16 bytes are read at p - 1 .. p + 17: the byte before for the CR, two after for
  // the triples.
  for (; end - p >= kLaneCount + 2; p += kLaneCount) {
    byte_lanes here = lanes_at(p);
    byte_lanes a = here | case_bit;
    byte_lanes b = lanes_at(p + 1) | case_bit;
    byte_lanes c = lanes_at(p + 2) | case_bit;
    byte_lanes loud = (here == splat('$')) |
                      ((here == splat('\n')) & (lanes_at(p - 1) != splat('\r'))) |
                      ((a == splat('i')) & (b == splat('t')) & (c == splat('h'))) |
                      ((a == splat('a')) & (b == splat('i')) & (c == splat('n'))) |
                      ((a == splat('o')) & (b == splat('u')) & (c == splat('t')));
    if (int lane = first_lane(loud); lane < kLaneCount) return p + lane;
  }
  // p[-1] carries the byte before across the seam, so a CR ending the last block still silences
  // the LF after it.
  return find_loud_bytewise(p, end, p[-1]);
}

const char* copy_lf_lines(const char* from, const char* end, char*& out, std::size_t room) {
  char* const limit = out + room;
  const char* p = from;
  for (;;) {
    *out++ = '\r';
    *out++ = '\n';
    ++p;
    // Example: "\n1;2\n3;4\n5" with room 100 writes "\r\n1;2\r\n3;4\r\n" and returns the '5',
    // where find_loud reaches end.
    const char* next = find_loud(p, end, '\n');
    bool lone_lf = next < end && *next == '\n' && (next > p ? next[-1] : '\n') != '\r';
    std::size_t size = static_cast<std::size_t>(next - p);
    // Returning p always leaves it just after an LF: a line is written whole or not at all.
    if (!lone_lf || size + 2 > static_cast<std::size_t>(limit - out)) return p;
    std::memcpy(out, p, size);
    out += size;
    p = next;
  }
}

const char* find_structure(const char* from, const char* end) {
  const char* p = from;
  for (; end - p >= kLaneCount; p += kLaneCount) {
    byte_lanes here = lanes_at(p);
    byte_lanes found = (here == splat(',')) | (here == splat('(')) | (here == splat(')')) |
                       (here == splat('\n')) | (here == splat('\r'));
    if (int lane = first_lane(found); lane < kLaneCount) return p + lane;
  }
  return find_structure_bytewise(p, end);
}

}  // namespace trackdice
