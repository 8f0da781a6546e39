/*
 * Passes a route's bytes through unchanged while finding its first Ctrl-Z (in UTF-16, only the
 * whole unit 0x001A) and counting the bytes after it, noting whether any is more than a blank,
 * line end or Ctrl-Z. finish reads what the copy left, so the count covers the whole route;
 * ctrl_z_note turns the result into the user's note.
 */
#include "app/ctrl_z_tail.h"

#include <cstring>
#include <memory>

#include "console/shown_text.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

// In UTF-16 this gets a whole code unit, so a unit such as 0x0120 counts as text, not a blank.
bool only_ends_the_file(unsigned value) {
  return value == ' ' || value == '\t' || value == '\r' || value == '\n' ||
         value == static_cast<unsigned char>(kCtrlZ);
}

}  // namespace

result<std::size_t> ctrl_z_watch::read(char* data, std::size_t size) {
  std::size_t count = TRY(route_.read(data, size));
  look_at(data, count);
  return count;
}

void ctrl_z_watch::look_at(const char* data, std::size_t size) {
  if (encoding_ != text_encoding::bytes) {
    look_at_units(data, size);
    return;
  }
  const char* end = data + size;
  const char* rest = data;
  // Only the first Ctrl-Z matters: once it is found every later block counts whole, and a block
  // without one counts nothing, since rest is end.
  if (!tail_.found) {
    const void* ctrl_z = std::memchr(data, kCtrlZ, size);
    if (ctrl_z != nullptr) {
      tail_.found = true;
      rest = static_cast<const char*>(ctrl_z) + 1;
    } else {
      rest = end;
    }
  }
  tail_.left_out += static_cast<std::uint64_t>(end - rest);
  for (const char* p = rest; p < end && !tail_.telling; ++p) {
    tail_.telling = !only_ends_the_file(static_cast<unsigned char>(*p));
  }
  offset_ += size;
}

// Code units begin at even offsets from the route's first byte, its mark.
void ctrl_z_watch::look_at_units(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i, ++offset_) {
    auto byte = static_cast<unsigned char>(data[i]);
    // Counted before found is set below, so neither byte of the Ctrl-Z unit itself is in left_out.
    if (tail_.found) ++tail_.left_out;
    // offset_ runs on across reads, so held_ keeps a unit's first byte when a read ends between
    // its two bytes.
    if (offset_ % 2 == 0) {
      held_ = byte;
      continue;
    }
    unsigned unit = encoding_ == text_encoding::utf16_little ? (unsigned{byte} << 8) | held_
                                                             : (unsigned{held_} << 8) | byte;
    if (tail_.found) {
      tail_.telling = tail_.telling || !only_ends_the_file(unit);
    } else if (unit == static_cast<unsigned char>(kCtrlZ)) {
      tail_.found = true;
    }
  }
}

result<ctrl_z_tail> ctrl_z_watch::finish() {
  if (!tail_.found) return tail_;  // the copy read to the end without meeting one
  constexpr std::size_t kBlock = 64 * 1024;
  auto block = std::make_unique<char[]>(kBlock);
  // Each read passes through look_at, so draining counts the rest; a read error ends finish with
  // that error.
  while (TRY(read(block.get(), kBlock)) > 0) {
  }
  return tail_;
}

std::string ctrl_z_note(const ctrl_z_tail& tail, const std::string& route_name,
                        const std::string& output_name) {
  if (!tail.telling) return "";
  return "note: \"" + shown_text(route_name) + "\" has a Ctrl-Z byte, which ends the text, and " +
         std::to_string(tail.left_out) + " more bytes after it, which " + shown_text(output_name) +
         " leaves out; the simulator reads past a Ctrl-Z and so " + "reads them.";
}

}  // namespace trackdice
