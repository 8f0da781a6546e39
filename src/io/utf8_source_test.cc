/*
 * Tests utf8_source on memory_source data read in pieces of several sizes. Every mark is read as
 * UTF-8, and broken UTF-16 is replaced by default and refused when asked. A UTF-32 mark is
 * refused, encoding() reports the mark only after a read has found it, and a failed read of the
 * raw data is passed on. read_all reads a source to its end in reads of chunk bytes.
 */
#include "io/utf8_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

std::string read_all(byte_source& source, std::size_t chunk) {
  std::string text;
  std::vector<char> buffer(chunk);
  for (;;) {
    result<std::size_t> got = source.read(buffer.data(), buffer.size());
    EXPECT_TRUE(got.ok());
    // A read of zero bytes is the end of the text; an error also ends the loop, once the
    // expectation has failed.
    if (!got.ok() || *got == 0) return text;
    text.append(buffer.data(), *got);
  }
}

TEST(Utf8Source, ReadsEveryMarkAsUtf8WhateverTheReadSizes) {
  struct row {
    const char* name;
    std::string raw;
    std::string text;
  };
  // "Über" and "東海道" in UTF-8.
  const std::string uber =
      "\xC3\x9C"
      "ber";
  const std::string tokaido = "\xE6\x9D\xB1\xE6\xB5\xB7\xE9\x81\x93";
  // In "utf-8 mark and one byte", find_encoding reads EF BB BF a, drops the mark and leaves a
  // ready. In "half a utf-8 mark is text", EF BB x does not begin with the whole mark, so all
  // three bytes stay.
  const std::vector<row> rows = {
      {"no mark", "a.rw\r\nb.rw\r\n", "a.rw\r\nb.rw\r\n"},
      {"empty", "", ""},
      {"one byte", "a", "a"},
      {"utf-8 mark",
       "\xEF\xBB\xBF"
       "a.rw\r\n",
       "a.rw\r\n"},
      {"utf-8 mark alone", "\xEF\xBB\xBF", ""},
      {"utf-8 mark and one byte",
       "\xEF\xBB\xBF"
       "a",
       "a"},
      {"utf-16 mark and one character", utf16_text({'a'}, false), "a"},
      {"half a utf-8 mark is text",
       "\xEF\xBB"
       "x",
       "\xEF\xBB"
       "x"},
      {"utf-16 little endian", utf16_text({0xDC, 'b', 'e', 'r', '\r', '\n'}, true), uber + "\r\n"},
      {"utf-16 big endian", utf16_text({0x6771, 0x6D77, 0x9053, '.', 'r', 'w'}, false),
       tokaido + ".rw"},
      {"utf-16 mark alone", "\xFF\xFE", ""},
      {"a character outside the basic plane", utf16_text({0xD834, 0xDD1E, 'x'}, true),
       "\xF0\x9D\x84\x9E"
       "x"},
      {"a high surrogate alone", utf16_text({0xD834, 'x'}, true),
       "\xEF\xBF\xBD"
       "x"},
      {"a low surrogate alone", utf16_text({0xDD1E, 'x'}, false),
       "\xEF\xBF\xBD"
       "x"},
      {"a high surrogate at the end", utf16_text({'x', 0xD834}, true), "x\xEF\xBF\xBD"},
      {"an odd last byte is dropped", utf16_text({'a'}, true) + "b", "a"},
      {"ctrl-z stays a byte", utf16_text({'a', 0x1A, 'b'}, true),
       "a\x1A"
       "b"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Chunks of 1, 2, 3 and 5 cut the mark, the code units and the surrogate pairs at different
    // places, so find_encoding's four bytes can come in several raw reads.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source raw(r.raw, chunk);
      utf8_source source(raw);
      EXPECT_EQ(read_all(source, chunk), r.text);
    }
  }
}

TEST(Utf8Source, RefusesUtf16ThatBreaksItsRulesWhenAsked) {
  struct row {
    const char* name;
    std::string raw;
    std::error_code error;  // none: read whole, as when faults are replaced
  };
  const std::vector<row> rows = {
      {"valid, little endian", utf16_text({'a', 0xD834, 0xDD1E, 0xFFFD, '\n'}, true), {}},
      {"valid, big endian", utf16_text({0x6771, 0xDBFF, 0xDFFF, 0xFEFF}, false), {}},
      {"mark alone", "\xFE\xFF", {}},
      {"no mark: bytes are never refused", "\xED\xA0\x80\xFF", {}},
      {"a high surrogate before a character", utf16_text({'a', 0xD834, 'x'}, true),
       tool_error::lone_surrogate},
      {"two high surrogates", utf16_text({0xD834, 0xD834, 0xDD1E}, false),
       tool_error::lone_surrogate},
      {"a low surrogate alone", utf16_text({0xDD1E, 'x'}, true), tool_error::lone_surrogate},
      {"a high surrogate at the end", utf16_text({'x', 0xD834}, false), tool_error::lone_surrogate},
      {"an odd last byte", utf16_text({'a'}, true) + "b", tool_error::odd_byte_count},
      {"a mark and one byte",
       "\xFF\xFE"
       "a",
       tool_error::odd_byte_count},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t chunk : {1u, 3u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source lenient_raw(r.raw, chunk);
      utf8_source lenient(lenient_raw);
      // The lenient read gives the text that the refusing read must match when the data breaks no
      // rule.
      std::string text = read_all(lenient, chunk);
      memory_source raw(r.raw, chunk);
      utf8_source source(raw, utf16_faults::refused);
      std::vector<char> buffer(chunk);
      std::string read;
      result<std::size_t> got = source.read(buffer.data(), buffer.size());
      while (got.ok() && *got > 0) {
        read.append(buffer.data(), *got);
        got = source.read(buffer.data(), buffer.size());
      }
      // An empty error code means the refusing reads must reach a zero-byte end; otherwise they
      // must end in that error.
      const result<std::size_t> end = r.error ? r.error : result<std::size_t>(0);
      EXPECT_EQ(got, end);
      if (!r.error) {
        EXPECT_EQ(read, text);
      }
      // The failure stays.
      EXPECT_EQ(source.read(buffer.data(), buffer.size()), end);
    }
  }
}

TEST(Utf8Source, RefusesAUtf32Mark) {
  using namespace std::string_literals;
  // Both UTF-32 marks, each followed by one character, and then the little-endian mark alone; each
  // is refused on the first read and again on the second.
  const std::vector<std::string> marked = {"\xFF\xFE\0\0a\0\0\0"s, "\0\0\xFE\xFF\0\0\0a"s,
                                           "\xFF\xFE\0\0"s};
  for (const std::string& raw_text : marked) {
    for (std::size_t chunk : {1u, 3u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source raw(raw_text, chunk);
      utf8_source source(raw);
      char byte;
      EXPECT_EQ(source.read(&byte, 1).error(), make_error_code(tool_error::utf32_text));
      EXPECT_EQ(source.read(&byte, 1).error(), make_error_code(tool_error::utf32_text));
    }
  }
  // UTF-16 with a NUL second is read as it was: only the whole mark is UTF-32's.
  const std::string utf16_with_nul = "\xFF\xFE\0"s;
  memory_source raw(utf16_with_nul);
  utf8_source source(raw);
  char byte;
  // FF FE 00 is three bytes, not the four-byte UTF-32 mark. The 00 after the UTF-16 mark is an odd
  // last byte, dropped under the default replaced faults, so the read succeeds with zero bytes.
  EXPECT_TRUE(source.read(&byte, 1).ok());
  EXPECT_EQ(source.encoding(), text_encoding::utf16_little);
}

TEST(Utf8Source, SaysWhatTheMarkDeclared) {
  struct row {
    std::string raw;
    text_encoding encoding;
  };
  // FF alone is shorter than either UTF-16 mark, so it declares bytes; a UTF-8 mark also declares
  // bytes.
  const std::vector<row> rows = {
      {"", text_encoding::bytes},
      {"\xFF", text_encoding::bytes},
      {"\xEF\xBB\xBF"
       "a",
       text_encoding::bytes},
      {"\xFE\xFF", text_encoding::utf16_big},
      {"\xFF\xFE"
       "a",
       text_encoding::utf16_little},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.raw);
    EXPECT_EQ(declared_encoding(r.raw), r.encoding);
    memory_source raw(r.raw);
    utf8_source source(raw);
    char byte;
    // Before any read, encoding() is bytes whatever the data, since only the first read finds the
    // mark.
    EXPECT_EQ(source.encoding(), text_encoding::bytes);
    (void)source.read(&byte, 1);
    EXPECT_EQ(source.encoding(), r.encoding);
  }
}

TEST(Utf8Source, PassesOnAFailedRead) {
  for (const std::string& raw : {std::string("abcdef"), utf16_text({'a', 'b', 'c'}, true)}) {
    memory_source failing(raw, 4096, 4, errno_code(EIO));
    utf8_source source(failing);
    char buffer[16];
    // The source returns what it filled before a failure and keeps the failure for the next read,
    // so the loop runs until got is the error.
    result<std::size_t> got = source.read(buffer, sizeof buffer);
    while (got.ok() && *got > 0) got = source.read(buffer, sizeof buffer);
    // For both the bytes and the UTF-16 text, the raw source's EIO comes through unchanged.
    EXPECT_EQ(got, result<std::size_t>(errno_code(EIO)));
  }
}

}  // namespace
}  // namespace trackdice
