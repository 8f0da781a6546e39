#include "route_copy/route_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

TEST(CheckRouteEncoding, ReadsAUtf16RouteThroughAndNoOtherPastItsFirstBytes) {
  struct row {
    const char* name;
    std::string route;
    result<text_encoding> checked;
    std::size_t most_read;  // of the route's bytes; npos: all of them
  };
  const std::string big(1 << 20, 'x');
  const std::vector<row> rows = {
      {"empty", "", {text_encoding::bytes}, 0},
      {"plain", "Velocity=1\r\n" + big, {text_encoding::bytes}, 4},
      {"utf-8 mark", "\xEF\xBB\xBFVelocity=1\r\n" + big, {text_encoding::bytes}, 4},
      {"half a utf-16 mark", "\xFF", {text_encoding::bytes}, 1},
      {"utf-16 le",
       utf16_text(u"Velocity=1\r\n\u6771" + std::u16string(100000, u'x'), true),
       {text_encoding::utf16_little},
       std::string::npos},
      {"utf-16 be",
       utf16_text(u"\U0001D11E", false),
       {text_encoding::utf16_big},
       std::string::npos},
      {"utf-16 mark alone", "\xFE\xFF", {text_encoding::utf16_big}, std::string::npos},
      {"lone surrogate far in", utf16_text(std::u16string(300000, u'x') + u'\xDC00', true),
       make_error_code(tool_error::lone_surrogate), std::string::npos},
      {"odd byte count", utf16_text(u"Interval=1", false) + "\n",
       make_error_code(tool_error::odd_byte_count), std::string::npos},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    memory_source route(r.route, 4096);
    result<text_encoding> checked = check_route_encoding(route);
    EXPECT_EQ(checked, r.checked);
    std::size_t most = r.most_read == std::string::npos ? r.route.size() : r.most_read;
    if (checked.ok()) {
      EXPECT_LE(route.consumed(), most);
      if (r.most_read == std::string::npos) {
        EXPECT_EQ(route.consumed(), r.route.size());
      }
    }
  }
}

TEST(CheckRouteEncoding, FailsOnAReadErrorInAUtf16RouteOnly) {
  const std::string utf16 = utf16_text(std::u16string(10000, u'x'), true);
  memory_source failing(utf16, 4096, 5000, errno_code(EIO));
  EXPECT_EQ(check_route_encoding(failing), result<text_encoding>(errno_code(EIO)));
  // The copy reports it for any other route, as ever.
  memory_source unreadable("Velocity=1\r\n", 4096, 0, errno_code(EIO));
  EXPECT_EQ(check_route_encoding(unreadable), result<text_encoding>(text_encoding::bytes));
}

TEST(RouteTextSource, ReadsTheTextTheRewriterRead) {
  const std::string plain = "\xEF\xBB\xBFVelocity\n";
  memory_source bytes(plain);
  route_text_source as_bytes(bytes, text_encoding::bytes);
  char buffer[64];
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
