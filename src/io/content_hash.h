// What a file held when it was read, to tell whether it is the same when read again: a run
// reads a route before its questions and copies it after them, and a file changed meanwhile
// must not be half applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "io/byte_stream.h"

namespace trackdice {

// A hash of bytes handed in as they come, in pieces of any size: the same bytes give the
// same value however they are cut. Eight bytes at a time, so that it costs little beside
// the reading.
class content_hash {
 public:
  void add(std::string_view bytes);
  std::uint64_t value() const;

 private:
  void mix(std::uint64_t word);

  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
  std::uint64_t length_ = 0;
  unsigned char carry_[8] = {};
  std::size_t carried_ = 0;
};

std::uint64_t hash_of(std::string_view bytes);

// A source whose bytes are hashed as they are read.
class hashing_source final : public byte_source {
 public:
  explicit hashing_source(byte_source& from) : from_(from) {}
  result<std::size_t> read(char* data, std::size_t size) override;
  std::uint64_t value() const { return hash_.value(); }

 private:
  byte_source& from_;
  content_hash hash_;
};

}  // namespace trackdice
