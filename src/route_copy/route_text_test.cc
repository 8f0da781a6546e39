/*
 * Checks both paths of route_text_source: bytes come back unchanged, UTF-8 mark included, and
 * big-endian UTF-16 comes back as UTF-8, one three-byte character then the newline.
 */
#include "route_copy/route_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

TEST(RouteTextSource, ReadsTheTextTheRewriterRead) {
  const std::string plain = "\xEF\xBB\xBFVelocity\n";
  memory_source bytes(plain);
  route_text_source as_bytes(bytes, text_encoding::bytes);
  char buffer[64];
  // The test expects a single read into 64 bytes to return the whole short text.
  result<std::size_t> got = as_bytes.read(buffer, sizeof buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(buffer, *got), plain);
  const std::string route = utf16_text(u"\u6771\n", false);
  memory_source utf16(route);
  route_text_source decoded(utf16, text_encoding::utf16_big);
  got = decoded.read(buffer, sizeof buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(buffer, *got), "\xE6\x9D\xB1\n");
}

}  // namespace
}  // namespace trackdice
