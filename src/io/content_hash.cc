/*
 * Hashes bytes eight at a time into a 64-bit state and keeps a partial word between calls, so the
 * result does not depend on how the input was split. hashing_source adds each read's bytes as they
 * pass through.
 */
#include "io/content_hash.h"

#include <cstring>

namespace trackdice {

void content_hash::mix(std::uint64_t word) {
  state_ ^= word;
  state_ *= 0xFF51AFD7ED558CCDu;
  state_ ^= state_ >> 29;
}

void content_hash::add(std::string_view bytes) {
  length_ += bytes.size();
  std::size_t at = 0;
  // Tops up a partial word left by the previous call before whole words are read from the new
  // bytes.
  while (carried_ > 0 && carried_ < sizeof carry_ && at < bytes.size()) {
    carry_[carried_++] = static_cast<unsigned char>(bytes[at++]);
  }
  if (carried_ == sizeof carry_) {
    std::uint64_t word = 0;
    std::memcpy(&word, carry_, sizeof word);
    mix(word);
    carried_ = 0;
  }
  for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    mix(word);
  }
  // Fewer than eight bytes are left here, and they wait in carry_ for the next call.
  for (; at < bytes.size(); ++at) carry_[carried_++] = static_cast<unsigned char>(bytes[at]);
}

std::uint64_t content_hash::value() const {
  // Works on a copy, so value can be taken mid-stream and more bytes added afterwards.
  content_hash last = *this;
  std::uint64_t word = 0;
  std::memcpy(&word, last.carry_, last.carried_);
  // The zero-padded carry alone cannot tell "ab" from "ab\0", but the mixed-in length can.
  last.mix(word ^ (last.length_ << 3));
  last.mix(last.length_);
  return last.state_;
}

std::uint64_t hash_of(std::string_view bytes) {
  content_hash hash;
  hash.add(bytes);
  return hash.value();
}

result<std::size_t> hashing_source::read(char* data, std::size_t size) {
  std::size_t got = TRY(from_.read(data, size));
  hash_.add(std::string_view(data, got));
  return got;
}

}  // namespace trackdice
