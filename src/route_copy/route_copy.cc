#include "route_copy/route_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "io/text_lines.h"
#include "io/utf16_sink.h"
#include "route_copy/route_text.h"

namespace trackdice {
namespace {

// Large enough that a copy costs few writes, small enough that memory stays low.
constexpr std::size_t kOutputBuffer = 256 * 1024;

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

result<std::monostate, copy_failure> copy_lines(byte_source& text, byte_sink& output,
                                                copy_rules& rules, std::string_view last_lines) {
  route_lines lines(text);
  copy_output out(output);
  bool marked = false;  // the mark is written
  route_line line;
  for (;;) {
    result<bool> next = lines.next(line);
    if (!next.ok()) {
      (void)out.flush();  // what was read is written, as far as it goes
      return copy_failure{true, next.error()};
    }
    if (lines.marked() && !marked) {
      if (result<> put = out.put(kUtf8Mark); !put.ok()) return write_failure(put);
      marked = true;
    }
    if (!*next) break;
    if (result<> copied = rules.copy_line(line, out); !copied.ok()) return write_failure(copied);
    if (line.complete) {
      if (result<> put = out.put(kLineEnd); !put.ok()) return write_failure(put);
    }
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

copy_output::copy_output(byte_sink& to)
    : sink_(to), buffer_(std::make_unique_for_overwrite<char[]>(kOutputBuffer)) {}

result<> copy_output::put(std::string_view bytes) {
  if (bytes.empty()) return {};  // an empty view may have no data, which memcpy may not take
  if (used_ + bytes.size() > kOutputBuffer) {
    TRY(flush());
    if (bytes.size() > kOutputBuffer) return sink_.write(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {};
}

result<> copy_output::flush() {
  std::size_t size = std::exchange(used_, 0);
  if (size == 0) return {};
  return sink_.write(buffer_.get(), size);
}

result<std::monostate, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                                byte_sink& output, copy_rules& rules,
                                                std::string_view last_lines) {
  if (encoding == text_encoding::bytes) return copy_lines(route, output, rules, last_lines);
  route_text_source text(route, encoding);
  utf16_sink encoded(output, encoding);
  TRY(copy_lines(text, encoded, rules, last_lines));
  if (result<> finished = encoded.finish(); !finished.ok()) return write_failure(finished);
  return std::monostate{};
}

}  // namespace trackdice
