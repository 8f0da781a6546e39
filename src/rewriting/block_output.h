// The rewriter's output: short pieces are copied into a staging buffer, long runs are
// referred to where they lie in the input block, and all of it goes to the sink in one
// gathered write per block. A copy of every byte, or a write per line, would each cost
// more than the rewrite itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "io/byte_stream.h"

struct block_output {
  // Every write but the last ends on a multiple of write_unit bytes (at least 1) from the
  // start of the output, which is what large files are written fastest in.
  block_output(byte_sink& to, std::size_t staging_size, std::size_t write_unit);

  byte_sink& sink;
  std::size_t capacity;
  std::unique_ptr<char[]> staging;
  std::size_t used = 0;
  std::vector<std::string_view> pieces;
  bool last_staged = false;  // the last piece lies at the end of the staging buffer
  std::size_t unit;
  std::unique_ptr<char[]> carry;  // the bytes short of a whole unit, kept for the next write
  int error = 0;  // the errno value of the first failed write; nothing is written after it
};

// Adds bytes to the output. They are referred to, not copied, when long: the caller keeps
// them in place until the next release or flush.
bool put(block_output& out, std::string_view bytes);

// Room for size bytes at the end of the staging buffer, for the caller to fill in place;
// what is gathered is written first when there is no such room. Null when a write has
// failed or the buffer is smaller than size.
char* reserve(block_output& out, std::size_t size);

// Adds the first size bytes of the room that reserve gave, as put would have.
void commit(block_output& out, std::size_t size);

// Writes the whole units gathered and copies the rest aside, so that nothing refers to the
// caller's bytes any more. True when all written so far has been written.
bool release(block_output& out);

// Writes everything gathered. True when all of it has been written so far.
bool flush(block_output& out);
