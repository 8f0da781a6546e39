/*
 * Checks reported_error on three kinds of code: an errno code stays as it is, a system_category
 * code that has an errno meaning becomes that errno code, and a code of another category comes
 * back unchanged.
 */
#include "io/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "base/result.h"

namespace trackdice {
namespace {

TEST(ReportedError, IsAnErrnoValueWhereOneMeansTheSameAndOtherwiseTheErrorItself) {
  struct row {
    const char* name;
    std::error_code from;
    std::error_code to;
  };
  const std::vector<row> rows = {
      {"an errno value", errno_code(ENOENT), errno_code(ENOENT)},
      {"a code of the system's that has an errno value",
       {ENOTDIR, std::system_category()},
       errno_code(ENOTDIR)},
      {"a code of another category", tool_error::not_a_regular_file,
       tool_error::not_a_regular_file},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(reported_error(r.from), r.to);
    // The messages are compared as well, so a converted code must carry the C library's text for
    // its value.
    EXPECT_EQ(reported_error(r.from).message(), r.to.message());
  }
}

}  // namespace
}  // namespace trackdice
