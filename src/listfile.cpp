// Reading the list file in pieces, and counting its lines.
#include "listfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "filestamp.h"
#include "listbytes.h"

namespace telquin {
namespace {

// Turns a list into a run of byte pieces and counts its lines on the way. open picks one of two
// paths: a regular file is read piece by piece into this one buffer, anything else is read whole
// into pieces of its own. next then hands out the pieces in order, and initialread drives it to
// the end through countlines. Each read of a regular file overwrites the buffer, so a piece must
// be used up before the next is asked for.
unsigned char piecebuffer[piecesize + pieceslack];

}  // namespace

#if defined(TELQUIN_SSE2)
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check) {
  std::int64_t lines = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Up to 255 pieces of 16 bytes, counted per byte lane, then summed. A
    // block of ASCII bytes, as most are, needs no other look for the check.
    const unsigned char* const block = p;
    __m128i lanes = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    for (int pieces = 0; pieces < 255 && end - p >= 16; ++pieces, p += 16) {
      const __m128i bytes = load16(p);
      // A match is 0xFF, that is -1, so subtracting it adds one to that byte's count; a 256th
      // round could wrap a lane to 0.
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
      any = _mm_or_si128(any, bytes);
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    lines += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    // The OR of the block has a top bit set only if some byte is 0x80 or above.
    if (_mm_movemask_epi8(any) != 0 || check.inline8bit()) {
      check.feed(block, p);
    }
  }
  check.feed(p, end);
  return lines + std::count(p, end, '\n');
}
#else
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check) {
  check.feed(p, end);
  return std::count(p, end, '\n');
}
#endif

listfile::~listfile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  }
}

bool listfile::open(const char* path) {
  errno = 0;
  stream_ = std::strcmp(path, "-") == 0 ? openstandardinput() : std::fopen(path, "rb");
  if (stream_ == nullptr) {
    reason_ = errno;
    return false;
  }
  std::setvbuf(stream_, nullptr, _IONBF, 0);
  const streamkind kind = kindof(stream_);
  unsigned char* first = piecebuffer;
  // Standard input is held even when it is redirected from a regular file.
  if (kind.regular && std::strcmp(path, "-") != 0) {
    left_ = kind.size;
    size_ = kind.size;
    pending_ = readpiece(piecebuffer);
  } else if (!holdall()) {
    return false;
  } else {
    first = heldpieces_.empty() ? nullptr : heldpieces_.front().get();
    pending_ = heldpieces_.size() == 1 ? heldlast_ : heldpieces_.empty() ? 0 : piecesize;
  }
  // holdall takes a failed read for the end and returns true, so errors on both paths are caught
  // here.
  if (std::ferror(stream_)) {
    reason_ = errno;
    return false;
  }
  static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
  if (pending_ >= sizeof bom && std::memcmp(first, bom, sizeof bom) == 0) {
    skip_ = sizeof bom;
  }
  return true;
}

std::size_t listfile::readpiece(unsigned char* into) {
  // A file of 150000 bytes comes as 65536, 65536 and 18928.
  const std::size_t wanted = left_ < piecesize ? static_cast<std::size_t>(left_) : piecesize;
  const std::size_t length = std::fread(into, 1, wanted, stream_);
  left_ -= length;
  return length;
}

bool listfile::holdall() {
  held_ = true;
  std::uint64_t total = 0;
  for (;;) {
    auto piece = std::make_unique<unsigned char[]>(piecesize + pieceslack);
    const std::size_t length = std::fread(piece.get(), 1, piecesize, stream_);
    total += length;
    if (total > heldlimit) {
      heldpieces_.clear();
      endless_ = true;
      return false;
    }
    if (length > 0) {
      heldpieces_.push_back(std::move(piece));
      heldlast_ = length;
    }
    // fread comes back short only at the end or on an error. Input of exactly 65536 bytes takes a
    // second read of 0 bytes, which is not kept, so heldlast_ stays 65536.
    if (length < piecesize) {
      return true;
    }
  }
}

std::uint64_t listfile::heldsize() const {
  if (heldpieces_.empty()) {
    return 0;
  }
  return (heldpieces_.size() - 1) * std::uint64_t{piecesize} + heldlast_;
}

std::size_t listfile::readheld(std::uint64_t offset, unsigned char* into, std::size_t size) const {
  std::size_t copied = 0;
  const std::uint64_t total = heldsize();
  while (copied < size && offset + copied < total) {
    const std::uint64_t at = offset + copied;
    const auto piece = static_cast<std::size_t>(at / piecesize);
    const auto within = static_cast<std::size_t>(at % piecesize);
    const std::size_t length = piece + 1 == heldpieces_.size() ? heldlast_ : piecesize;
    // Ten bytes from offset 65530 take 6 from the first piece and 4 from the second.
    const std::size_t part = std::min(size - copied, length - within);
    std::memcpy(into + copied, heldpieces_[piece].get() + within, part);
    copied += part;
  }
  return copied;
}

std::size_t listfile::readat(std::uint64_t offset, unsigned char* into, std::size_t size) const {
  if (held_) {
    return readheld(offset, into, size);
  }
  // An offset past the end gives 0 here, where the bare subtraction would wrap.
  const std::uint64_t left = offset < size_ ? size_ - offset : 0;
  return readstream(stream_, offset, into, size < left ? size : static_cast<std::size_t>(left));
}

// Only for a held list: the stream and left_ are not moved back.
void listfile::rewind() {
  nextheld_ = 0;
  first_ = true;
  ended_ = false;
}

unsigned char* listfile::takepiece(std::size_t* length) {
  if (!held_) {
    *length = first_ ? pending_ : readpiece(piecebuffer);
    return piecebuffer;
  }
  if (nextheld_ >= heldpieces_.size()) {
    *length = 0;
    return piecebuffer;
  }
  *length = nextheld_ + 1 == heldpieces_.size() ? heldlast_ : piecesize;
  return heldpieces_[nextheld_++].get();
}

bool listfile::next(const unsigned char** begin, const unsigned char** end) {
  if (ended_) {
    return false;
  }
  std::size_t length = 0;
  unsigned char* const piece = takepiece(&length);
  const std::size_t start = first_ ? skip_ : 0;
  // Cleared only now, as takepiece and the skip above both depend on it.
  first_ = false;
  // A full last held piece ends the list at once; a file of exactly 65536 bytes ends at the empty
  // read after it.
  if (length < piecesize || (held_ && nextheld_ == heldpieces_.size())) {
    ended_ = true;
  }
  const void* eof = std::memchr(piece + start, 0x1A, length - start);
  if (eof != nullptr) {
    length = static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - piece);
    ended_ = true;
  }
  *begin = piece + start;
  *end = piece + length;
  // length still counts the byte order mark, so a list of nothing else yields one empty piece and
  // true.
  return length > 0;
}

std::int64_t initialread(listfile& list, utf8lines& bytes) {
  std::int64_t lines = 0;
  // Starting as a line end makes an empty list count 0; "a\nb" counts one LF plus one.
  unsigned char last = '\n';
  const unsigned char* begin;
  const unsigned char* end;
  while (list.next(&begin, &end)) {
    // An empty piece has no last byte to look at, and last keeps its value from the piece before.
    if (end > begin) {
      lines += countlines(begin, end, bytes);
      last = end[-1];
    }
  }
  bytes.finish();
  if (last != '\n') {
    ++lines;  // the last line has no LF of its own
  }
  return lines;
}

}  // namespace telquin
