// The list's text, read a stretch at a time: the list split at line ends
// into one stretch a worker (one alone for one worker), each read in pieces,
// into a buffer of its reader's own or where a held list is. The text rules
// that the count and the load share live here, once: the list's bytes begin
// after a UTF-8 byte order mark at its start, and the first 0x1A ends them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "listfile.h"

namespace telquin {

// One stretch of the list: its bytes [begin, end), the number of its first
// line less one, and how many lines it holds.
struct stretch {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::int64_t linesbefore = 0;
  std::int64_t lines = 0;
};

// Splits the bytes of the open list, after its byte order mark, into
// workers stretches, each but the first beginning just after an LF; some
// may be empty.
std::vector<stretch> splitlist(const listfile& list, int workers);

// What reading a stretch came to: where the bytes used end, and whether a
// 0x1A ended the list there.
struct stretchread {
  std::uint64_t stop = 0;
  bool ended = false;
};

// Hands the bytes of the stretch to use(begin, end) in order, a piece at a
// time, each with pieceslack bytes of room past it: a regular file's read
// into a buffer of the caller's own, a held list's where it is held. Stops
// at a 0x1A, or where a regular file that has shrunk since it was opened
// ends.
template <typename user>
stretchread readstretch(const listfile& list, const stretch& part, const user& use) {
  // Not cleared when it is made, which would cost as much as reading a
  // small list: only the slack past each piece is, so that what is read
  // there has a value.
  const std::unique_ptr<unsigned char[]> buffer(
      list.held() ? nullptr : new unsigned char[piecesize + pieceslack]);
  stretchread done;
  std::uint64_t at = part.begin;
  while (at < part.end) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piecesize, part.end - at));
    std::size_t got = 0;
    const unsigned char* const piece = list.held() ? list.heldat(at, &got) : buffer.get();
    got = list.held() ? std::min(got, wanted) : list.readat(at, buffer.get(), wanted);
    if (got == 0) {
      break;
    }
    if (!list.held()) {
      std::memset(buffer.get() + got, 0, pieceslack);
    }
    const void* ctrlz = std::memchr(piece, 0x1A, got);
    if (ctrlz != nullptr) {
      got = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlz) - piece);
      done.ended = true;
    }
    use(piece, piece + got);
    at += got;
    if (done.ended) {
      break;
    }
  }
  done.stop = at;
  return done;
}

}  // namespace telquin
