// What a route holds after the Ctrl-Z that ends its copy. The copy stops there, as the line
// convention says, but the simulator reads on: text there is in the route it loads and not
// in the copy, which the user must hear of. A Ctrl-Z that only ends the file (followed by
// nothing, or by blanks, line ends and more Ctrl-Z bytes, as old editors padded files) is
// no news.
#pragma once

#include <cstdint>
#include <string>

#include "io/byte_stream.h"
#include "io/utf8_source.h"

namespace trackdice {

struct ctrl_z_tail {
  bool found = false;          // the route has a Ctrl-Z
  std::uint64_t left_out = 0;  // the route's bytes after the first one
  bool telling = false;        // something but blanks, line ends and Ctrl-Z among them
};

// Passes a route's bytes on as they are read, and notes where its first Ctrl-Z falls (in a
// UTF-16 route, the code unit 0x001A) and what follows it: one search of each block, so the
// copy's own pass is left as it is.
class ctrl_z_watch final : public byte_source {
 public:
  ctrl_z_watch(byte_source& route, text_encoding encoding) : route_(route), encoding_(encoding) {}

  result<std::size_t> read(char* data, std::size_t size) override;

  // Reads on to the route's end from where the copy stopped, and tells what followed its
  // first Ctrl-Z.
  result<ctrl_z_tail> finish();

 private:
  void look_at(const char* data, std::size_t size);
  void look_at_units(const char* data, std::size_t size);

  byte_source& route_;
  text_encoding encoding_;
  ctrl_z_tail tail_;
  std::uint64_t offset_ = 0;  // bytes passed on so far
  unsigned char held_ = 0;    // a UTF-16 code unit's first byte, when a read split it
};

// The note for a tail that holds text, naming the route and its output; empty when there is
// nothing to tell.
std::string ctrl_z_note(const ctrl_z_tail& tail, const std::string& route_name,
                        const std::string& output_name);

}  // namespace trackdice
