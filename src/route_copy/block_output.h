// A route copy's output: short pieces are copied into a staging buffer, long runs are
// referred to where they lie in the input block, and all of it goes to the sink in one
// gathered write per block. A copy of every byte, or a write per line, would each cost
// more than the rewrite itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "io/byte_stream.h"

namespace trackdice {

class block_output {
 public:
  block_output(byte_sink& to, std::size_t staging_size);

  // Adds bytes to the output. They are referred to, not copied, when long: the caller keeps
  // them in place until the next flush. Fails once a write has failed.
  result<> put(std::string_view bytes);

  // The bytes free at the end of the staging buffer.
  std::size_t room() const { return capacity_ - used_; }

  // Room for size bytes at the end of the staging buffer, for the caller to fill in place;
  // what is gathered is written first when there is no such room. Fails when a write has
  // failed; size must not pass the buffer's size.
  result<char*> reserve(std::size_t size);

  // Adds the first size bytes of the room that the last reserve gave, as put would have.
  void commit(std::size_t size);

  // Writes everything gathered, so that nothing refers to the caller's bytes any more.
  // Fails once a write has failed.
  result<> flush();

 private:
  std::size_t long_piece() const;
  result<> make_room_for_piece();
  void clear();
  void extend_or_add(const char* at, std::size_t size);

  byte_sink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> staging_;
  std::size_t used_ = 0;
  std::vector<std::string_view> pieces_;
  bool last_staged_ = false;  // the last piece lies at the end of the staging buffer
  std::size_t reserved_ = 0;  // what the last reserve promised, for commit to check
  result<> failed_;           // the first failed write: nothing is written after it
};

}  // namespace trackdice
