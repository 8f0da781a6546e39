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

block_output::block_output(byte_sink& to, std::size_t staging_size, std::size_t write_unit)
    : sink_(to),
      capacity_(staging_size),
      staging_(std::make_unique_for_overwrite<char[]>(staging_size)),
      unit_(std::max<std::size_t>(write_unit, 1)),
      carry_(std::make_unique_for_overwrite<char[]>(unit_)) {
  pieces_.reserve(kMaxPieces);
}

// A piece at least this long is worth a place in the gathered write rather than a copy.
std::size_t block_output::long_piece() const {
  return std::min<std::size_t>(4096, std::max<std::size_t>(capacity_ / 2, 1));
}

result<> block_output::make_room_for_piece() {
  if (pieces_.size() < kMaxPieces) return {};
  return release();
}

// Writes the first piece_count pieces, unless a write has failed before.
result<> block_output::write(std::size_t piece_count) {
  if (failed_.ok() && piece_count > 0) {
    failed_ = sink_.write_pieces(std::span(pieces_).first(piece_count));
  }
  return failed_;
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
    if (used_ == capacity_) TRY(release());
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
  if (used_ + size > capacity_ || pieces_.size() >= kMaxPieces) TRY(release());
  reserved_ = size;
  return staging_.get() + used_;
}

void block_output::commit(std::size_t size) {
  assert(size <= reserved_ && "commit more than reserve gave");
  assert(pieces_.size() < kMaxPieces || (last_staged_ && !pieces_.empty()));
  reserved_ = 0;
  if (size > 0) extend_or_add(staging_.get() + used_, size);
}

result<> block_output::release() {
  std::size_t total = 0;
  for (std::string_view piece : pieces_) total += piece.size();
  std::size_t whole = total - total % unit_;
  // The pieces up to the last whole unit go out; the one that straddles it is split.
  std::size_t next = 0;
  std::string_view rest;
  for (std::size_t before = 0; before < whole; ++next) {
    std::string_view piece = pieces_[next];
    if (before + piece.size() > whole) {
      std::size_t head = whole - before;
      pieces_[next] = piece.substr(0, head);
      rest = piece.substr(head);
      ++next;
      break;
    }
    before += piece.size();
  }
  if (result<> written = write(next); !written.ok()) {
    clear();
    return written;
  }
  // The tail, shorter than a unit, goes to the carry buffer. When nothing was written the
  // first piece may be the carry itself, already in place; no other piece lies there.
  std::size_t kept = 0;
  auto keep = [&](std::string_view piece) {
    if (piece.empty()) return;  // its data may be null, which memmove must not get
    assert(kept + piece.size() <= unit_);
    std::memmove(carry_.get() + kept, piece.data(), piece.size());
    kept += piece.size();
  };
  keep(rest);
  for (std::size_t i = next; i < pieces_.size(); ++i) keep(pieces_[i]);
  clear();
  if (kept > 0) pieces_.emplace_back(carry_.get(), kept);
  return {};
}

result<> block_output::flush() {
  result<> written = write(pieces_.size());
  clear();
  return written;
}

}  // namespace trackdice
