// The bytes of a BVE 5/6 file as the simulator reads them: its encoding (by its header, else
// by its bytes), its characters one at a time, and its map statements as tokens that keep
// their place in the file, so that a copy can change exactly those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trackdice {

enum class bve5_encoding { utf8, shift_jis };

// A map's encoding, as the simulator tells it: a UTF-8 byte-order mark wins; else the one its
// header declares; else Shift-JIS once a map that declares Shift-JIS has been read
// (shift_jis_declared: one merely read as Shift-JIS does not count); else UTF-8 where its
// bytes are valid UTF-8 and Shift-JIS otherwise. declares_shift_jis, where given, tells
// whether this map declares it.
bve5_encoding map_encoding(std::string_view bytes, bool shift_jis_declared,
                           bool* declares_shift_jis = nullptr);

// A scenario's or a list's encoding: the name after the first ':' of its header, else UTF-8.
bve5_encoding list_encoding(std::string_view bytes);

// The size of the character at at: two bytes for a Shift-JIS lead byte and its trail byte
// (which may be any of 0x40-0x7E, '\' and letters included), one otherwise.
std::size_t char_size(std::string_view bytes, std::size_t at, bve5_encoding encoding);

// How many bytes of UTF-8 byte-order mark bytes begin with: 3 or 0.
std::size_t bom_size(std::string_view bytes);

// The first line, after a byte-order mark, without its line end.
std::string_view first_line(std::string_view bytes);

// Where the second line begins (the end of bytes when there is one line).
std::size_t second_line_start(std::string_view bytes);

// The file's own line end: that of its first line, CR LF where it has none.
std::string_view line_end_of(std::string_view bytes);

std::string lower_ascii(std::string_view text);

// A station's key as the simulator matches it: UTF-8 text lowered as .NET's invariant
// culture lowers it, in ASCII and in the other capitals that keys are written in (Latin,
// Greek, Cyrillic, full-width and circled letters, Roman numerals).
std::string lower_key(std::string_view text);

// '\' made '/' outside Shift-JIS characters, whose trail byte may be a '\'.
std::string forward_slashes(std::string_view path, bve5_encoding encoding);

enum class token_kind { word, number, string, variable, symbol, other };

// A token of a map statement: where its bytes are in the file. A string's include its
// quotes, a variable's its '$'.
struct map_token {
  token_kind kind = token_kind::other;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// One statement, its tokens without the ';' that ends it.
struct map_statement {
  std::vector<map_token> tokens;
  bool cut = false;  // only the tokens before its first '(' (statement_reader's heads)
};

// How much of an element statement (`Element...`) a reader needs, by its element in lower
// case: all of it, its head (the tokens before its first '('), or its element alone.
enum class statement_need { all, head, element };
using statement_needs = statement_need (*)(std::string_view element);

// The statements of a map after its header line, in order, as the grammar separates them:
// each ends with ';' and may share a line or span several; blanks (U+3000 too, and '"')
// separate tokens; '#' and '//' begin a comment to the end of the line, outside strings,
// which are in single quotes. Text after the last ';' is no statement.
class statement_reader {
 public:
  // needs tells how much of each element statement to read (all when none is given): the
  // rest of one is passed over without its tokens, which most of a long map is.
  statement_reader(std::string_view bytes, bve5_encoding encoding, statement_needs needs = nullptr);
  // The next statement; false at the end.
  bool next(map_statement& statement);

 private:
  // Passes over the rest of a statement to its ';' (strings and comments kept whole).
  void skip_statement();

  std::string_view bytes_;
  bve5_encoding encoding_;
  statement_needs needs_;
  std::size_t at_;
};

// A token's bytes.
inline std::string_view token_text(std::string_view bytes, const map_token& token) {
  return bytes.substr(token.offset, token.size);
}

}  // namespace trackdice
