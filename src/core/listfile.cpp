// Reading the list file at offsets, from its stream or from memory.
#include "listfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fileread.h"

namespace telquin {

// The stream is null when open was never called or failed to get one, and fclose may not be given
// a null pointer.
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
  static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
  unsigned char first[sizeof bom] = {};
  std::size_t got = 0;
  // Before the size: a file that grows after this shows as changed.
  stamp_ = stampof(stream_);
  const streamkind kind = kindof(stream_);
  if (kind.regular && std::strcmp(path, "-") != 0) {
    size_ = kind.size;
    // Read by the stream's place, once, before anything reads at offsets:
    // a read error shows here, as the reason the list cannot be read.
    got = std::fread(first, 1, static_cast<std::size_t>(std::min<std::uint64_t>(size_, sizeof bom)),
                     stream_);
  } else if (!holdall()) {
    return false;
  } else {
    got = readheld(0, first, sizeof bom);
  }
  // This covers both branches: holdall takes a read error for the end of the list and still
  // returns true, so the stream's error flag is what tells the two apart.
  if (std::ferror(stream_)) {
    reason_ = errno;
    return false;
  }
  if (got == sizeof bom && std::memcmp(first, bom, sizeof bom) == 0) {
    skip_ = sizeof bom;
  }
  return true;
}

// A short read ends the loop, so every piece but the last is full; heldsize, readheld and heldat
// find their bytes by relying on that. A stream of exactly piecesize bytes takes a second read of
// 0 bytes, which adds no piece.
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
    if (length < piecesize) {
      return true;
    }
  }
}

// The old pieces are freed before text is copied, so text must not point into them. The mark and
// the text are packed as one run, which keeps every piece but the last full.
void listfile::hold(std::string_view text, bool withbom) {
  static const char bom[] = "\xEF\xBB\xBF";
  heldpieces_.clear();
  heldlast_ = 0;
  held_ = true;
  const std::string_view parts[] = {withbom ? std::string_view(bom, 3) : std::string_view(), text};
  std::size_t room = 0;  // bytes left in the last piece
  for (std::string_view part : parts) {
    while (!part.empty()) {
      if (room == 0) {
        heldpieces_.push_back(std::make_unique<unsigned char[]>(piecesize + pieceslack));
        heldlast_ = 0;
        room = piecesize;
      }
      const std::size_t length = std::min(room, part.size());
      std::memcpy(heldpieces_.back().get() + heldlast_, part.data(), length);
      heldlast_ += length;
      room -= length;
      part.remove_prefix(length);
    }
  }
  unsigned char first[3] = {};
  // Looked for in the stored bytes rather than taken from withbom, so a mark that text itself
  // begins with is skipped too.
  skip_ =
      readheld(0, first, sizeof first) == sizeof first && std::memcmp(first, bom, 3) == 0 ? 3 : 0;
}

std::uint64_t listfile::heldsize() const {
  if (heldpieces_.empty()) {
    return 0;
  }
  // Three pieces with 10 bytes in the last give 2 * 65536 + 10 = 131082.
  return (heldpieces_.size() - 1) * std::uint64_t{piecesize} + heldlast_;
}

// A read may span pieces: 10 bytes from offset 65530 take 6 from the first piece and 4 from the
// second, if it holds that many.
std::size_t listfile::readheld(std::uint64_t offset, unsigned char* into, std::size_t size) const {
  std::size_t copied = 0;
  const std::uint64_t total = heldsize();
  while (copied < size && offset + copied < total) {
    const std::uint64_t at = offset + copied;
    const auto piece = static_cast<std::size_t>(at / piecesize);
    const auto within = static_cast<std::size_t>(at % piecesize);
    const std::size_t length = piece + 1 == heldpieces_.size() ? heldlast_ : piecesize;
    const std::size_t part = std::min(size - copied, length - within);
    std::memcpy(into + copied, heldpieces_[piece].get() + within, part);
    copied += part;
  }
  return copied;
}

// The pointer holds until hold replaces the pieces or the listfile ends. A caller walks the list
// by adding *length to offset.
const unsigned char* listfile::heldat(std::uint64_t offset, std::size_t* length) const {
  if (offset >= heldsize()) {
    *length = 0;
    return nullptr;
  }
  const auto piece = static_cast<std::size_t>(offset / piecesize);
  const auto within = static_cast<std::size_t>(offset % piecesize);
  *length = (piece + 1 == heldpieces_.size() ? heldlast_ : piecesize) - within;
  return heldpieces_[piece].get() + within;
}

std::size_t listfile::readat(std::uint64_t offset, unsigned char* into, std::size_t size) const {
  if (held_) {
    return readheld(offset, into, size);
  }
  // The comparison comes first because the unsigned subtraction would wrap round for an offset
  // past the end.
  const std::uint64_t left = offset < size_ ? size_ - offset : 0;
  return readstream(stream_, offset, into, size < left ? size : static_cast<std::size_t>(left));
}

}  // namespace telquin
