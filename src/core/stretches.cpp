// The list split at line ends, one stretch a worker.
#include "stretches.h"

namespace telquin {
namespace {

// Where the stretch that would begin at offset begins: just after the next
// LF, or at end.
std::uint64_t linestart(const listfile& list, std::uint64_t offset, std::uint64_t end) {
  unsigned char bytes[256];
  while (offset < end) {
    const std::size_t got =
        list.readat(offset, bytes,
                    static_cast<std::size_t>(std::min<std::uint64_t>(sizeof bytes, end - offset)));
    if (got == 0) {
      return end;
    }
    const void* lf = std::memchr(bytes, '\n', got);
    if (lf != nullptr) {
      return offset + static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - bytes) + 1;
    }
    offset += got;
  }
  return end;
}

}  // namespace

std::vector<stretch> splitlist(const listfile& list, int workers) {
  const std::uint64_t begin = list.bombytes();
  const std::uint64_t end = std::max<std::uint64_t>(list.size(), begin);
  std::vector<stretch> stretches(static_cast<std::size_t>(workers));
  std::uint64_t from = begin;
  for (int worker = 0; worker < workers; ++worker) {
    auto& part = stretches[static_cast<std::size_t>(worker)];
    part.begin = from;
    const std::uint64_t even = begin + (end - begin) * static_cast<std::uint64_t>(worker + 1) /
                                           static_cast<std::uint64_t>(workers);
    part.end = worker + 1 == workers ? end : std::max(from, linestart(list, even, end));
    from = part.end;
  }
  return stretches;
}

}  // namespace telquin
