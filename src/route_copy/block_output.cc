#include "route_copy/block_output.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>

namespace trackdice {
namespace {

// More pieces than this are written before more are gathered.
constexpr std::size_t kMaxPieces = 64;

}  // namespace

block_output::block_output(byte_sink& to, std::size_t staging_size)
    : sink_(to),
      capacity_(staging_size),
      staging_(std::make_unique_for_overwrite<char[]>(staging_size)) {
  pieces_.reserve(kMaxPieces);
}

// A piece at least this long is worth a place in the gathered write rather than a copy.
std::size_t block_output::long_piece() const {
  return std::min<std::size_t>(4096, std::max<std::size_t>(capacity_ / 2, 1));
}

result<> block_output::make_room_for_piece() {
  if (pieces_.size() < kMaxPieces) return {};
  return flush();
}

void block_output::clear() {
  pieces_.clear();
  used_ = 0;
  last_staged_ = false;
}

// Staged bytes right after the last staged piece extend it.
void block_output::extend_or_add(const char* at, std::size_t size) {
  if (last_staged_ && !pieces_.empty()) {
    pieces_.back() = {pieces_.back().data(), pieces_.back().size() + size};
  } else {
    pieces_.emplace_back(at, size);
  }
  last_staged_ = true;
  used_ += size;
}

result<> block_output::put(std::string_view bytes) {
  if (!failed_.ok()) return failed_;
  if (bytes.empty()) return {};
  if (bytes.size() >= long_piece()) {
    TRY(make_room_for_piece());
    pieces_.push_back(bytes);
    last_staged_ = false;
    return {};
  }
  while (!bytes.empty()) {
    if (used_ == capacity_) TRY(flush());
    bool extends = last_staged_ && !pieces_.empty();
    if (!extends) TRY(make_room_for_piece());
    char* at = staging_.get() + used_;
    std::size_t part = std::min(bytes.size(), capacity_ - used_);
    std::memcpy(at, bytes.data(), part);
    extend_or_add(at, part);
    bytes.remove_prefix(part);
  }
  return {};
}

result<char*> block_output::reserve(std::size_t size) {
  assert(size <= capacity_ && "reserve more than the staging buffer holds");
  reserved_ = 0;
  if (!failed_.ok()) return failed_.error();
  // commit may need a new piece, and the room must stay where it is until then.
  if (used_ + size > capacity_ || pieces_.size() >= kMaxPieces) TRY(flush());
  reserved_ = size;
  return staging_.get() + used_;
}

void block_output::commit(std::size_t size) {
  assert(size <= reserved_ && "commit more than reserve gave");
  assert(pieces_.size() < kMaxPieces || (last_staged_ && !pieces_.empty()));
  reserved_ = 0;
  if (size > 0) extend_or_add(staging_.get() + used_, size);
}

result<> block_output::flush() {
  if (failed_.ok() && !pieces_.empty()) failed_ = sink_.write_pieces(pieces_);
  clear();
  return failed_;
}

}  // namespace trackdice
