#include "rewriting/block_output.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// More pieces than this are written before more are gathered.
constexpr std::size_t kMaxPieces = 64;

// A piece at least this long is worth a place in the gathered write rather than a copy.
std::size_t long_piece(const block_output& out) {
  return std::min<std::size_t>(4096, std::max<std::size_t>(out.capacity / 2, 1));
}

bool make_room_for_piece(block_output& out) {
  return out.pieces.size() < kMaxPieces || release(out);
}

bool write(block_output& out, std::span<const std::string_view> pieces) {
  if (out.error == 0 && !pieces.empty()) out.error = out.sink.write_pieces(pieces);
  return out.error == 0;
}

void clear(block_output& out) {
  out.pieces.clear();
  out.used = 0;
  out.last_staged = false;
}

}  // namespace

block_output::block_output(byte_sink& to, std::size_t staging_size, std::size_t write_unit)
    : sink(to),
      capacity(staging_size),
      staging(std::make_unique_for_overwrite<char[]>(staging_size)),
      unit(std::max<std::size_t>(write_unit, 1)),
      carry(std::make_unique_for_overwrite<char[]>(unit)) {
  pieces.reserve(kMaxPieces);
}

bool put(block_output& out, std::string_view bytes) {
  if (out.error != 0) return false;
  if (bytes.empty()) return true;
  if (bytes.size() >= long_piece(out)) {
    if (!make_room_for_piece(out)) return false;
    out.pieces.push_back(bytes);
    out.last_staged = false;
    return true;
  }
  while (!bytes.empty()) {
    if (out.used == out.capacity && !release(out)) return false;
    // Bytes staged right after the last staged piece extend it.
    bool extends = out.last_staged && !out.pieces.empty();
    if (!extends && !make_room_for_piece(out)) return false;
    char* at = out.staging.get() + out.used;
    std::size_t part = std::min(bytes.size(), out.capacity - out.used);
    std::memcpy(at, bytes.data(), part);
    if (extends) {
      out.pieces.back() = {out.pieces.back().data(), out.pieces.back().size() + part};
    } else {
      out.pieces.emplace_back(at, part);
    }
    out.last_staged = true;
    out.used += part;
    bytes.remove_prefix(part);
  }
  return true;
}

char* reserve(block_output& out, std::size_t size) {
  if (out.error != 0 || size > out.capacity) return nullptr;
  // commit may need a new piece, and the room must stay where it is until then.
  if ((out.used + size > out.capacity || out.pieces.size() >= kMaxPieces) && !release(out)) {
    return nullptr;
  }
  return out.staging.get() + out.used;
}

void commit(block_output& out, std::size_t size) {
  if (size == 0) return;
  char* at = out.staging.get() + out.used;
  if (out.last_staged && !out.pieces.empty()) {
    out.pieces.back() = {out.pieces.back().data(), out.pieces.back().size() + size};
  } else {
    out.pieces.emplace_back(at, size);
  }
  out.last_staged = true;
  out.used += size;
}

bool release(block_output& out) {
  std::size_t total = 0;
  for (std::string_view piece : out.pieces) total += piece.size();
  std::size_t whole = total - total % out.unit;
  // The pieces up to the last whole unit go out; the one that straddles it is split.
  std::size_t next = 0;
  std::string_view rest;
  for (std::size_t before = 0; before < whole; ++next) {
    std::string_view piece = out.pieces[next];
    if (before + piece.size() > whole) {
      std::size_t head = whole - before;
      out.pieces[next] = piece.substr(0, head);
      rest = piece.substr(head);
      ++next;
      break;
    }
    before += piece.size();
  }
  if (!write(out, std::span(out.pieces).first(next))) {
    clear(out);
    return false;
  }
  // The tail, shorter than a unit, goes to the carry buffer. When nothing was written the
  // first piece may be the carry itself, already in place; no other piece lies there.
  std::size_t kept = 0;
  auto keep = [&](std::string_view piece) {
    if (piece.empty()) return;  // its data may be null, which memmove must not get
    std::memmove(out.carry.get() + kept, piece.data(), piece.size());
    kept += piece.size();
  };
  keep(rest);
  for (std::size_t i = next; i < out.pieces.size(); ++i) keep(out.pieces[i]);
  clear(out);
  if (kept > 0) out.pieces.emplace_back(out.carry.get(), kept);
  return true;
}

bool flush(block_output& out) {
  bool written = write(out, out.pieces);
  clear(out);
  return written;
}
