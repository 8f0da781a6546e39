/*
 * Tests name_beside and extension_of on names with either slash, a drive and UTF-8 bytes. Each
 * row's expectation depends on whether the build is for a Windows host.
 */
#include "io/native_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/host.h"

namespace trackdice {
namespace {

TEST(NameBeside, KeepsTheFolderAsTheNameSaysIt) {
  struct row {
    std::string name;
    std::string beside;  // random.rw beside it
    bool windows_only;   // a backslash or a drive ends a folder only on Windows
  };
  const std::vector<row> rows = {
      {"line.rw", "random.rw", false},
      {"../lines/line.rw", "../lines/random.rw", false},
      {"/home/u/\xE6\x9D\xB1\xE6\xB5\xB7\xE9\x81\x93/line.rw",
       "/home/u/\xE6\x9D\xB1\xE6\xB5\xB7\xE9\x81\x93/random.rw", false},
      {"lines.rw/line.csv", "lines.rw/random.rw", false},
      {"Z:\\tmp\\lines\\line.rw", "Z:\\tmp\\lines\\random.rw", true},
      {"C:line.rw", "C:random.rw", true},
      {"..\\lines/line.rw", "..\\lines/random.rw", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Off Windows a backslash or a drive is part of the file's own name, so the whole name is
    // replaced.
    if (r.windows_only && !kWindowsHost) {
      EXPECT_EQ(name_beside(r.name, "random.rw"), "random.rw");
    } else {
      EXPECT_EQ(name_beside(r.name, "random.rw"), r.beside);
    }
  }
}

TEST(ExtensionOf, IsThatOfTheFileItself) {
  struct row {
    std::string name;
    std::string extension;
  };
  // A dot in a folder does not count, and a leading or trailing dot is an extension in itself.
  const std::vector<row> rows = {
      {"line.rw", ".rw"}, {"LINE.CSV", ".CSV"},  {"line.rw.bak", ".bak"},
      {"line", ""},       {"lines.rw/line", ""}, {"../line.Rw", ".Rw"},
      {"lines.rw/", ""},  {".rw", ".rw"},        {"line.", "."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(extension_of(r.name), r.extension);
  }
  // Off Windows the backslash is no separator, so the dot in the folder part starts the extension.
  EXPECT_EQ(extension_of("lines.rw\\line"), kWindowsHost ? "" : ".rw\\line");
}

}  // namespace
}  // namespace trackdice
