#include "route_copy/route_copy.h"

#include <algorithm>
#include <cstring>

#include "io/text_lines.h"
#include "io/utf16_sink.h"
#include "route_copy/route_text.h"

namespace trackdice {
namespace {

// Large enough that a copy costs few writes, small enough that memory stays low.
constexpr std::size_t kOutputBuffer = 256 * 1024;

copy_failure write_failure(const result<>& written) {
  return {false, written.error()};
}

result<copy_done, copy_failure> copy_lines(byte_source& route, byte_sink& output,
                                           const std::vector<line_edit>& edits,
                                           std::string_view last_lines) {
  route_lines lines(route);
  copy_output out(output);
  copy_done done;
  bool marked = false;    // the mark is written
  bool dropping = false;  // the line was replaced to its end: its further pieces go
  std::size_t next = 0;   // the first edit not yet passed
  std::string edited;     // the line at hand with its edits made
  route_line line;
  for (;;) {
    result<bool> got = lines.next(line);
    if (!got.ok()) {
      (void)out.flush();  // what was read is written, as far as it goes
      return copy_failure{true, got.error()};
    }
    if (lines.marked() && !marked) {
      if (result<> put = out.put(kUtf8Mark); !put.ok()) return write_failure(put);
      marked = true;
    }
    if (!*got) break;
    std::string_view text = line.text;
    if (line.continued) {
      if (dropping) text = {};
    } else {
      dropping = false;
      while (next < edits.size() && edits[next].line < line.number) ++next;
      if (next < edits.size() && edits[next].line == line.number) {
        edited.clear();
        std::size_t from = 0;
        for (; next < edits.size() && edits[next].line == line.number; ++next) {
          const line_edit& edit = edits[next];
          if (edit.column < from || edit.column + edit.length > text.size()) continue;
          edited.append(text.substr(from, edit.column - from)).append(edit.text);
          from = edit.column + edit.length;
          ++done.edits_made;
          if (edit.value) done.values_written[*edit.value] = true;
          dropping |= edit.to_line_end && !line.complete;
        }
        edited.append(text.substr(from));
        text = edited;
      }
    }
    if (result<> put = out.put(text, line.complete ? kLineEnd : ""); !put.ok()) {
      return write_failure(put);
    }
  }
  if (result<> put = out.put(last_lines); !put.ok()) return write_failure(put);
  if (result<> flushed = out.flush(); !flushed.ok()) return write_failure(flushed);
  return done;
}

}  // namespace

copy_output::copy_output(byte_sink& to)
    : sink_(to), buffer_(std::make_unique_for_overwrite<char[]>(kOutputBuffer)) {}

result<> copy_output::put(std::string_view bytes, std::string_view end) {
  // A line and its end go in with one look at the room left, as nearly all do.
  if (used_ + bytes.size() + end.size() <= kOutputBuffer) {
    if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    for (char c : end) buffer_[used_++] = c;
    return {};
  }
  TRY(put_long(bytes));
  return put_long(end);
}

result<> copy_output::put_long(std::string_view bytes) {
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

result<copy_done, copy_failure> copy_route(byte_source& route, text_encoding encoding,
                                           byte_sink& output, const std::vector<line_edit>& edits,
                                           std::string_view last_lines) {
  if (encoding == text_encoding::bytes) return copy_lines(route, output, edits, last_lines);
  route_text_source text(route, encoding);
  utf16_sink encoded(output, encoding);
  copy_done done = TRY(copy_lines(text, encoded, edits, last_lines));
  if (result<> finished = encoded.finish(); !finished.ok()) return write_failure(finished);
  return done;
}

}  // namespace trackdice
