/*
 * Checks that the hash does not depend on how its input is cut, and that small edits to a text
 * change it.
 */
#include "io/content_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

using namespace std::string_literals;

TEST(ContentHash, GivesTheSameValueHoweverTheBytesAreCut) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  const std::uint64_t whole = hash_of(text);
  // Piece sizes fall below, at and above the eight-byte word, and 299 leaves a one-byte tail, so
  // the carry is filled and emptied across calls.
  for (std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u, 299u}) {
    SCOPED_TRACE(piece);
    content_hash hash;
    for (std::size_t at = 0; at < text.size(); at += piece) hash.add(text.substr(at, piece));
    EXPECT_EQ(hash.value(), whole);
  }
}

TEST(ContentHash, TellsTextsApart) {
  // A byte changed, moved, added or dropped, at the start, the middle or the end.
  const std::string text = "[Train]\r\nInterval=300\r\nVelocity=70\r\n";
  // The entry ending in \0 needs the s suffix, since a plain literal would stop at the null and
  // equal text itself.
  const std::vector<std::string> others = {"[Train]\r\nInterval=301\r\nVelocity=70\r\n",
                                           "[Train]\r\nInterval=300\r\nVelocity=07\r\n",
                                           "[Train]\r\nInterval=300\r\nVelocity=70\r\n\0"s,
                                           "[Train]\r\nInterval=300\r\nVelocity=70\r",
                                           "(Train]\r\nInterval=300\r\nVelocity=70\r\n",
                                           "",
                                           std::string(8, '\0')};
  for (const std::string& other : others) EXPECT_NE(hash_of(other), hash_of(text)) << other;
  // Runs of zero bytes differ only in how many identical words they mix and in their length.
  EXPECT_NE(hash_of(std::string(8, '\0')), hash_of(std::string(16, '\0')));
}

}  // namespace
}  // namespace trackdice
