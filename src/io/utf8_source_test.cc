#include "io/utf8_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "io/memory_stream.h"

namespace trackdice {
namespace {

// UTF-16 text of the given code units, little or big endian, behind its mark.
std::string utf16(const std::vector<char16_t>& units, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : units) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

std::string read_all(byte_source& source, std::size_t chunk) {
  std::string text;
  std::vector<char> buffer(chunk);
  for (;;) {
    io_result<std::size_t> got = source.read(buffer.data(), buffer.size());
    EXPECT_TRUE(got.ok());
    if (!got.ok() || got.value == 0) return text;
    text.append(buffer.data(), got.value);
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
  const std::vector<row> rows = {
      {"no mark", "a.rw\r\nb.rw\r\n", "a.rw\r\nb.rw\r\n"},
      {"empty", "", ""},
      {"one byte", "a", "a"},
      {"utf-8 mark",
       "\xEF\xBB\xBF"
       "a.rw\r\n",
       "a.rw\r\n"},
      {"utf-8 mark alone", "\xEF\xBB\xBF", ""},
      {"half a utf-8 mark is text",
       "\xEF\xBB"
       "x",
       "\xEF\xBB"
       "x"},
      {"utf-16 little endian", utf16({0xDC, 'b', 'e', 'r', '\r', '\n'}, true), uber + "\r\n"},
      {"utf-16 big endian", utf16({0x6771, 0x6D77, 0x9053, '.', 'r', 'w'}, false), tokaido + ".rw"},
      {"utf-16 mark alone", "\xFF\xFE", ""},
      {"a character outside the basic plane", utf16({0xD834, 0xDD1E, 'x'}, true),
       "\xF0\x9D\x84\x9E"
       "x"},
      {"a high surrogate alone", utf16({0xD834, 'x'}, true),
       "\xEF\xBF\xBD"
       "x"},
      {"a low surrogate alone", utf16({0xDD1E, 'x'}, false),
       "\xEF\xBF\xBD"
       "x"},
      {"a high surrogate at the end", utf16({'x', 0xD834}, true), "x\xEF\xBF\xBD"},
      {"an odd last byte is dropped", utf16({'a'}, true) + "b", "a"},
      {"ctrl-z stays a byte", utf16({'a', 0x1A, 'b'}, true),
       "a\x1A"
       "b"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 4096u}) {
      SCOPED_TRACE(chunk);
      memory_source raw(r.raw, chunk);
      utf8_source source(raw);
      EXPECT_EQ(read_all(source, chunk), r.text);
    }
  }
}

TEST(Utf8Source, PassesOnAFailedRead) {
  for (const std::string& raw : {std::string("abcdef"), utf16({'a', 'b', 'c'}, true)}) {
    memory_source failing(raw, 4096, 4, EIO);
    utf8_source source(failing);
    char buffer[16];
    io_result<std::size_t> got{};
    do {
      got = source.read(buffer, sizeof buffer);
    } while (got.ok() && got.value > 0);
    EXPECT_EQ(got.error, EIO);
  }
}

}  // namespace
}  // namespace trackdice
