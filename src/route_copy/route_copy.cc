#include "route_copy/route_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/text_lines.h"
#include "io/utf16_sink.h"
#include "route_copy/route_text.h"

namespace trackdice {
namespace {

std::string acceleration_text(const traffic_parameters& values) {
  // Tenths times the single-precision 0.1, rounded to one digit: 0.5 to 1.1 over the
  // drawn range.
  float acceleration = static_cast<float>(values.acceleration_tenths) * 0.1f;
  char text[64];
  std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(acceleration));
  return text;
}

copy_failure write_failure(const result<>& written) {
  return {false, written.error()};
}

// The copy over the route's text, in blocks.
result<std::monostate, copy_failure> copy_blocks(byte_source& text, byte_sink& output,
                                                 copy_rules& rules, std::size_t block_size,
                                                 std::size_t held, std::string_view last_lines) {
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  // Room for a block whose every line end gains a CR, so that a block is one write. (Writes
  // that end on whole 64 KiB units, with the rest carried to the next, were timed no faster.)
  block_output out(output, 2 * block_size + held);
  std::uint64_t offset = 0;
  for (bool ended = false; !ended;) {
    result<std::size_t> got = text.read(block.get(), block_size);
    if (!got.ok()) {
      (void)out.flush();  // what was read is written, as far as it goes
      return copy_failure{true, got.error()};
    }
    if (*got == 0) break;
    const char* begin = block.get();
    const char* end = begin + *got;
    if (const void* ctrl_z = std::memchr(begin, kCtrlZ, *got); ctrl_z != nullptr) {
      end = static_cast<const char*>(ctrl_z);
      ended = true;
    }
    // The output refers into the block, which the next read overwrites.
    if (result<> copied = rules.copy(offset, begin, end, out); !copied.ok()) {
      return write_failure(copied);
    }
    if (result<> written = out.flush(); !written.ok()) return write_failure(written);
    offset += *got;
  }
  if (result<> finished = rules.finish(out); !finished.ok()) return write_failure(finished);
  if (result<> put = out.put(last_lines); !put.ok()) return write_failure(put);
  if (result<> flushed = out.flush(); !flushed.ok()) return write_failure(flushed);
  return std::monostate{};
}

}  // namespace

value_texts value_texts_of(const traffic_parameters& values) {
  return {std::to_string(values.speed), acceleration_text(values), std::to_string(values.interval)};
}

result<std::monostate, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                                byte_sink& output, copy_rules& rules,
                                                std::size_t block_size, std::size_t held,
                                                std::string_view last_lines) {
  if (encoding == text_encoding::bytes) {
    return copy_blocks(route, output, rules, block_size, held, last_lines);
  }
  route_text_source text(route, encoding);
  utf16_sink encoded(output, encoding);
  TRY(copy_blocks(text, encoded, rules, block_size, held, last_lines));
  if (result<> finished = encoded.finish(); !finished.ok()) return write_failure(finished);
  return std::monostate{};
}

}  // namespace trackdice
