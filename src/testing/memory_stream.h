// Byte sources and sinks in memory, with failures on demand, for tests, fuzzing and
// benchmarks.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_stream.h"

namespace trackdice {

class memory_source final : public byte_source {
 public:
  // Hands out data at most max_chunk bytes per read; after fail_after bytes every read
  // fails with fail_error.
  explicit memory_source(std::string_view data,
                         std::size_t max_chunk = std::numeric_limits<std::size_t>::max(),
                         std::size_t fail_after = std::numeric_limits<std::size_t>::max(),
                         std::error_code fail_error = {})
      : data_(data), max_chunk_(max_chunk), fail_after_(fail_after), fail_error_(fail_error) {}

  result<std::size_t> read(char* data, std::size_t size) override;
  std::size_t consumed() const { return position_; }

 private:
  std::string_view data_;
  std::size_t max_chunk_;
  std::size_t fail_after_;
  std::error_code fail_error_;
  std::size_t position_ = 0;
};

class memory_sink final : public byte_sink {
 public:
  // Accepts capacity bytes; a write beyond them keeps what fits and fails with ENOSPC,
  // as a full disk does.
  explicit memory_sink(std::size_t capacity = std::numeric_limits<std::size_t>::max())
      : capacity_(capacity) {}

  result<> write(const char* data, std::size_t size) override;
  const std::string& text() const { return text_; }
  // The bytes asked of each call of write, in order.
  const std::vector<std::size_t>& write_sizes() const { return write_sizes_; }
  std::size_t writes() const { return write_sizes_.size(); }

 private:
  std::size_t capacity_;
  std::string text_;
  std::vector<std::size_t> write_sizes_;

  result<> append(std::string_view bytes);
};

}  // namespace trackdice
