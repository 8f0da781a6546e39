/*
 * Tests utf16_sink through encode, which writes a text in pieces of a given size and then finishes
 * it, into a memory_sink that records what it received. The rows check the code units written for
 * UTF-8 characters of one to four bytes, in both byte orders, with a character cut at any place.
 * The other tests check the size of each write, the refusal of bytes that are not UTF-8, and that
 * a failed write stays the result of every later call.
 */
#include "io/utf16_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_stream.h"
#include "testing/utf16_text.h"

namespace trackdice {
namespace {

// text written in pieces of chunk bytes, then finished.
result<> encode(const std::string& text, std::size_t chunk, text_encoding encoding,
                memory_sink& raw) {
  utf16_sink sink(raw, encoding);
  // A chunk larger than the text writes it all at once, since substr shortens the last piece.
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    std::string_view piece = std::string_view(text).substr(at, chunk);
    TRY(sink.write(piece.data(), piece.size()));
  }
  return sink.finish();
}

TEST(Utf16Sink, WritesUtf8AsUtf16BehindTheMarkWhereverItIsCut) {
  struct row {
    const char* name;
    std::string text;
    std::u16string units;
  };
  // The four-byte rows trace as follows: U+1D11E gives D834 DD1E, U+10FFFF gives DBFF DFFF, and
  // U+10000 gives D800 DC00. The bytes F4 8F and F0 90 lie at the edges of the narrowed ranges.
  const std::vector<row> rows = {
      {"empty: the mark alone", "", {}},
      {"ascii and CR LF",
       "Velocity=60\r\n",
       {'V', 'e', 'l', 'o', 'c', 'i', 't', 'y', '=', '6', '0', '\r', '\n'}},
      {"NUL and Ctrl-Z", std::string("a\0\x1A", 3), {'a', 0, 0x1A}},
      {"two bytes", "\xC3\x9C\xDF\xBF", {0xDC, 0x7FF}},
      {"three bytes", "\xE6\x9D\xB1\xE0\xA0\x80\xEF\xBF\xBF", {0x6771, 0x800, 0xFFFF}},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
      {"a mark inside the text", "\xEF\xBB\xBF", {0xFEFF}},
      {"four bytes",
       "\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF\xF0\x90\x80\x80",
       {0xD834, 0xDD1E, 0xDBFF, 0xDFFF, 0xD800, 0xDC00}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (bool little : {true, false}) {
      for (std::size_t chunk : {1u, 2u, 3u, 4096u}) {
        SCOPED_TRACE(chunk);
        memory_sink raw;
        result<> encoded = encode(
            r.text, chunk, little ? text_encoding::utf16_little : text_encoding::utf16_big, raw);
        EXPECT_TRUE(encoded.ok());
        EXPECT_EQ(raw.text(), utf16_text(r.units, little));
      }
    }
  }
}

TEST(Utf16Sink, WritesLargeTextsInWholeBuffers) {
  const std::string text(200 * 1024, 'x');
  memory_sink raw;
  ASSERT_TRUE(encode(text, 256 * 1024, text_encoding::utf16_little, raw).ok());
  // Two bytes of mark plus two for each ASCII byte: 2 + 2 × 204800 = 409602.
  EXPECT_EQ(raw.text().size(), 2 + 2 * text.size());
  // The 409602 bytes make six whole 65536-byte buffers (393216 bytes) and a last write of 16386
  // bytes from finish.
  EXPECT_EQ(raw.write_sizes(),
            (std::vector<std::size_t>{65536, 65536, 65536, 65536, 65536, 65536, 16386}));
}

TEST(Utf16Sink, RefusesWhatIsNotUtf8) {
  struct row {
    const char* name;
    std::string text;
  };
  // C0 and F5 have no entry as lead bytes. E0 9F and F4 90 fall outside the narrowed range for the
  // byte after their lead, and ED A0 would begin a surrogate.
  const std::vector<row> rows = {
      {"a continuation byte alone", "a\x80"},
      {"an overlong slash", "\xC0\xAF"},
      {"an overlong three-byte form", "\xE0\x9F\xBF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"no lead byte above F4", "\xF5\x80\x80\x80"},
      {"a character cut by an ASCII byte",
       "\xE6\x9D"
       "a"},
      {"a character cut by the end", "ok\xF0\x9D\x84"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (std::size_t chunk : {1u, 4096u}) {
      memory_sink raw;
      EXPECT_EQ(encode(r.text, chunk, text_encoding::utf16_big, raw), errno_code(EILSEQ));
    }
  }
}

TEST(Utf16Sink, PassesOnAFailedWrite) {
  const std::string text(100 * 1024, 'x');
  memory_sink raw(1000);
  utf16_sink sink(raw, text_encoding::utf16_little);
  const result<> full = errno_code(ENOSPC);
  // The text's UTF-16 is more than one 64 KiB buffer, so a flush inside this write meets the
  // sink's failure.
  EXPECT_EQ(sink.write(text.data(), text.size()), full);
  // Later calls return the kept failure and write nothing.
  EXPECT_EQ(sink.write("a", 1), full);
  EXPECT_EQ(sink.finish(), full);
  memory_sink small(10);
  utf16_sink late(small, text_encoding::utf16_little);
  EXPECT_TRUE(late.write("abcdefgh", 8).ok());  // held until finished
  // The 18 bytes (mark plus eight units) are written only by finish, so that is where the failure
  // shows.
  EXPECT_EQ(late.finish(), full);
}

}  // namespace
}  // namespace trackdice
