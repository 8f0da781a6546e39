#include "bve5_route/map_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/ascii.h"

namespace trackdice {
namespace {

bool is_shift_jis_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII, most of any map, eight bytes at a time.
    while (i + 8 <= bytes.size()) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, bytes.data() + i, 8);
      if ((eight & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i == bytes.size()) break;
    auto byte = static_cast<unsigned char>(bytes[i]);
    std::size_t more = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
    } else if (byte >= 0x80) {
      return false;
    }
    if (bytes.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// The encoding an encoding's name stands for; empty for names the tool does not know.
std::optional<bve5_encoding> named_encoding(std::string_view name) {
  std::string lower = lower_ascii(name);
  std::erase_if(lower, [](char c) { return is_ascii_white_space(c); });
  if (lower.find("utf") != std::string::npos) return bve5_encoding::utf8;
  if (lower.find("jis") != std::string::npos || lower.find("932") != std::string::npos) {
    return bve5_encoding::shift_jis;
  }
  return std::nullopt;
}

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_';
}

// The capital letters outside ASCII that .NET's invariant culture lowers, as ranges of code
// points: each lowered by adding delta, or, in a range of pairs, every other one from the
// first.
struct capital_range {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  bool pairs;
};

constexpr std::array<capital_range, 15> kCapitals = {{
    {0x00C0, 0x00D6, 0x20, false},   // Latin-1: À to Ö
    {0x00D8, 0x00DE, 0x20, false},   // Ø to Þ
    {0x0100, 0x012E, 1, true},       // Latin Extended-A: Ā to Į
    {0x0132, 0x0136, 1, true},       // Ĳ to Ķ
    {0x0139, 0x0147, 1, true},       // Ĺ to Ň
    {0x014A, 0x0176, 1, true},       // Ŋ to Ŷ
    {0x0178, 0x0178, -0x79, false},  // Ÿ
    {0x0179, 0x017D, 1, true},       // Ź to Ž
    {0x0391, 0x03A1, 0x20, false},   // Greek: Α to Ρ
    {0x03A3, 0x03AB, 0x20, false},   // Σ to Ϋ
    {0x0400, 0x040F, 0x50, false},   // Cyrillic: Ѐ to Џ
    {0x0410, 0x042F, 0x20, false},   // А to Я
    {0x2160, 0x216F, 0x10, false},   // Roman numerals: Ⅰ to Ⅿ
    {0x24B6, 0x24CF, 0x1A, false},   // circled Ⓐ to Ⓩ
    {0xFF21, 0xFF3A, 0x20, false},   // full-width Ａ to Ｚ
}};

char32_t lower_code_point(char32_t c) {
  for (const capital_range& range : kCapitals) {
    if (c < range.first || c > range.last) continue;
    if (range.pairs && (c - range.first) % 2 == 1) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + range.delta);
  }
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// Where the line that at is in ends: its CR or LF, or the end of bytes. (find_first_of looks
// for each byte in a set of its own, a call per byte.) In Shift-JIS a lead byte takes the
// byte after it, a line end too, as the simulator's decoder takes it: a comment that ends in
// one goes on over the next line.
std::size_t line_end_from(std::string_view bytes, std::size_t at, bve5_encoding encoding) {
  if (encoding == bve5_encoding::utf8) {
    while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    return at;
  }
  while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') {
    at += is_shift_jis_lead(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
  }
  return std::min(at, bytes.size());
}

// Whether a "//" comment begins at at.
bool starts_comment(std::string_view bytes, std::size_t at) {
  return bytes[at] == '/' && at + 1 < bytes.size() && bytes[at + 1] == '/';
}

// text in lower case, in the buffer given, which keeps its capacity from one statement to
// the next: an element's name is lowered at every statement of a long map.
std::string_view lowered(std::string_view text, std::string& buffer) {
  buffer.assign(text);
  for (char& c : buffer) c = ascii_lower(c);
  return buffer;
}

}  // namespace

std::string lower_key(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Only two- and three-byte characters hold the capitals lowered here.
    const std::size_t size = byte >= 0xC2 && byte < 0xE0 ? 2 : byte >= 0xE0 && byte < 0xF0 ? 3 : 1;
    bool whole = at + size <= text.size();
    for (std::size_t i = 1; whole && i < size; ++i) whole = (text[at + i] & 0xC0) == 0x80;
    if (size == 1 || !whole) {
      lower += ascii_lower(text[at++]);
      continue;
    }
    char32_t c = size == 2 ? byte & 0x1F : byte & 0x0F;
    for (std::size_t i = 1; i < size; ++i) c = c << 6 | (text[at + i] & 0x3F);
    if (const char32_t lowered = lower_code_point(c); lowered != c) {
      append_utf8(lower, lowered);
    } else {
      lower += text.substr(at, size);  // as written, an overlong form too
    }
    at += size;
  }
  return lower;
}

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

std::size_t bom_size(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

std::string_view first_line(std::string_view bytes) {
  bytes.remove_prefix(bom_size(bytes));
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

std::size_t second_line_start(std::string_view bytes) {
  std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) return bytes.size();
  if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') return end + 2;
  return end + 1;
}

std::string_view line_end_of(std::string_view bytes) {
  std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return "\r\n";
  return end > 0 && bytes[end - 1] == '\r' ? "\r\n" : "\n";
}

bve5_encoding map_encoding(std::string_view bytes, bool shift_jis_declared,
                           bool* declares_shift_jis) {
  if (declares_shift_jis != nullptr) *declares_shift_jis = false;
  if (bom_size(bytes) > 0) return bve5_encoding::utf8;
  std::string_view header = first_line(bytes);
  if (header.size() > 14 && header[14] == ':') {
    if (std::optional<bve5_encoding> named = named_encoding(header.substr(15))) {
      if (declares_shift_jis != nullptr) {
        *declares_shift_jis = *named == bve5_encoding::shift_jis;
      }
      return *named;
    }
  }
  if (shift_jis_declared) return bve5_encoding::shift_jis;
  return valid_utf8(bytes) ? bve5_encoding::utf8 : bve5_encoding::shift_jis;
}

bve5_encoding list_encoding(std::string_view bytes) {
  std::string_view header = first_line(bytes);
  std::size_t colon = header.find(':');
  if (colon == std::string_view::npos) return bve5_encoding::utf8;
  std::string_view name = header.substr(colon + 1);
  name = name.substr(0, name.find(','));
  return named_encoding(name).value_or(bve5_encoding::utf8);
}

std::size_t char_size(std::string_view bytes, std::size_t at, bve5_encoding encoding) {
  if (encoding == bve5_encoding::shift_jis && at + 1 < bytes.size() &&
      is_shift_jis_lead(static_cast<unsigned char>(bytes[at]))) {
    return 2;
  }
  return 1;
}

std::string forward_slashes(std::string_view path, bve5_encoding encoding) {
  std::string made;
  for (std::size_t at = 0; at < path.size();) {
    std::size_t size = char_size(path, at, encoding);
    if (size == 1 && path[at] == '\\') {
      made += '/';
    } else {
      made.append(path.substr(at, size));
    }
    at += size;
  }
  return made;
}

statement_reader::statement_reader(std::string_view bytes, bve5_encoding encoding,
                                   statement_needs needs)
    : bytes_(bytes), encoding_(encoding), needs_(needs), at_(second_line_start(bytes)) {}

void statement_reader::skip_statement() {
  // No Shift-JIS trail byte is one of these, which are all below 0x40.
  static constexpr auto kStops = [] {
    std::array<bool, 256> stops{};
    for (char c : std::string_view(";'#/")) stops[static_cast<unsigned char>(c)] = true;
    return stops;
  }();
  const std::string_view b = bytes_;
  while (at_ < b.size()) {
    const char c = b[at_];
    if (!kStops[static_cast<unsigned char>(c)]) {
      ++at_;
    } else if (c == ';') {
      return;
    } else if (c == '\'') {
      std::size_t end = b.find('\'', at_ + 1);
      at_ = end == std::string_view::npos ? b.size() : end + 1;
    } else if (c == '#' || starts_comment(b, at_)) {
      at_ = line_end_from(b, at_, encoding_);
    } else {
      ++at_;
    }
  }
}

bool statement_reader::next(map_statement& statement) {
  statement.tokens.clear();
  statement.cut = false;
  const std::string_view b = bytes_;
  // How much of this statement is wanted, known once its first two tokens are read.
  statement_need need = statement_need::all;
  std::string name;
  while (at_ < b.size()) {
    const char c = b[at_];
    // Blanks first: between the statements of a long map most bytes are.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"') {
      ++at_;
      continue;
    }
    const std::size_t start = at_;
    if (char_size(b, at_, encoding_) == 2) {
      // U+3000, the ideographic space, is a blank; any other double-byte character is
      // outside the grammar.
      at_ += 2;
      if (b.substr(start, 2) == "\x81\x40") continue;
      statement.tokens.push_back({token_kind::other, start, 2});
    } else if (c == '\xE3' && encoding_ == bve5_encoding::utf8 &&
               b.substr(at_, 3) == "\xE3\x80\x80") {
      at_ += 3;
      continue;
    } else if (c == '#' || starts_comment(b, at_)) {
      at_ = line_end_from(b, at_, encoding_);
      continue;
    } else if (c == ';') {
      ++at_;
      if (statement.tokens.empty()) continue;
      return true;
    } else if (c == '\'') {
      ++at_;
      while (at_ < b.size() && b[at_] != '\'') at_ += char_size(b, at_, encoding_);
      at_ = std::min(at_ + 1, b.size());
      statement.tokens.push_back({token_kind::string, start, at_ - start});
    } else if (c == '$') {
      ++at_;
      while (at_ < b.size() && is_word_char(b[at_])) ++at_;
      statement.tokens.push_back({token_kind::variable, start, at_ - start});
    } else if (is_ascii_digit(c) ||
               (c == '.' && at_ + 1 < b.size() && is_ascii_digit(b[at_ + 1]))) {
      while (at_ < b.size() && is_ascii_digit(b[at_])) ++at_;
      if (at_ < b.size() && b[at_] == '.') {
        ++at_;
        while (at_ < b.size() && is_ascii_digit(b[at_])) ++at_;
      }
      if (at_ < b.size() && (b[at_] == 'e' || b[at_] == 'E')) {
        std::size_t exponent = at_ + 1;
        if (exponent < b.size() && (b[exponent] == '+' || b[exponent] == '-')) ++exponent;
        if (exponent < b.size() && is_ascii_digit(b[exponent])) {
          at_ = exponent;
          while (at_ < b.size() && is_ascii_digit(b[at_])) ++at_;
        }
      }
      statement.tokens.push_back({token_kind::number, start, at_ - start});
    } else if (is_word_char(c)) {
      while (at_ < b.size() && is_word_char(b[at_])) ++at_;
      statement.tokens.push_back({token_kind::word, start, at_ - start});
    } else {
      ++at_;
      const bool symbol = std::string_view("()[].,=+-*/%").find(c) != std::string_view::npos;
      statement.tokens.push_back({symbol ? token_kind::symbol : token_kind::other, start, 1});
    }
    // A token read: is the rest of the statement wanted?
    if (needs_ != nullptr && statement.tokens.size() == 2 && need == statement_need::all &&
        statement.tokens[0].kind == token_kind::word &&
        statement.tokens[1].kind == token_kind::symbol &&
        (b[statement.tokens[1].offset] == '.' || b[statement.tokens[1].offset] == '[')) {
      need = needs_(lowered(token_text(b, statement.tokens[0]), name));
      if (need == statement_need::element) {
        statement.cut = true;
        skip_statement();
      }
    } else if (need == statement_need::head && statement.tokens.back().kind == token_kind::symbol &&
               b[statement.tokens.back().offset] == '(') {
      statement.cut = true;
      need = statement_need::element;  // its head read, the rest passed over
      skip_statement();
    }
  }
  return false;
}

}  // namespace trackdice
