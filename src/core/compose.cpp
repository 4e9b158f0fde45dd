// Canonical composition over the generated tables of combining classes,
// compositions and decompositions, each searched by halves.
#include "compose.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "unicodetables.h"
#include "utf8.h"

namespace telquin {

using namespace hangul;

namespace {

std::uint8_t combiningclassof(std::uint32_t c) {
  const auto* const begin = std::begin(unicodedata::classes);
  const auto* const end = std::end(unicodedata::classes);
  const auto* found = std::lower_bound(
      begin, end, c,
      [](const unicodedata::classrange& range, std::uint32_t code) { return range.last < code; });
  return found != end && found->first <= c ? found->combiningclass : 0;
}

// The character composed of first and second, or 0 when none is.
std::uint32_t composeof(std::uint32_t first, std::uint32_t second) {
  if (first >= leadbase && first < leadbase + leads && second >= vowelbase &&
      second < vowelbase + vowels) {
    return syllablebase + ((first - leadbase) * vowels + second - vowelbase) * finals;
  }
  if (first >= syllablebase && first < syllablebase + syllables &&
      (first - syllablebase) % finals == 0 && second > finalbase && second < finalbase + finals) {
    return first + second - finalbase;
  }
  const auto* const begin = std::begin(unicodedata::compositions);
  const auto* const end = std::end(unicodedata::compositions);
  const auto* found = std::lower_bound(
      begin, end, std::pair{first, second},
      [](const unicodedata::composition& entry, std::pair<std::uint32_t, std::uint32_t> parts) {
        return entry.first < parts.first ||
               (entry.first == parts.first && entry.second < parts.second);
      });
  return found != end && found->first == first && found->second == second ? found->composite : 0;
}

}  // namespace

bool composingrun::add(const unsigned char* bytes, std::size_t length) {
  // A code point takes one byte or more, and decomposes into at most three.
  if (count_ + 3 * length > room) {
    return false;
  }
  const unsigned char* const end = bytes + length;
  while (bytes < end) {
    const utf8char c = decodeutf8(bytes, end);
    decompose(c.codepoint);
    bytes += c.length;
  }
  return true;
}

void composingrun::decompose(std::uint32_t c) {
  if (c >= syllablebase && c < syllablebase + syllables) {
    const std::uint32_t index = c - syllablebase;
    codes_[count_++] = leadbase + index / (vowels * finals);
    codes_[count_++] = vowelbase + index % (vowels * finals) / finals;
    if (index % finals != 0) {
      codes_[count_++] = finalbase + index % finals;
    }
    return;
  }
  const auto* const begin = std::begin(unicodedata::decompositions);
  const auto* const end = std::end(unicodedata::decompositions);
  const auto* found = std::lower_bound(
      begin, end, c, [](const unicodedata::composition& entry, std::uint32_t code) {
        return entry.composite < code;
      });
  if (found == end || found->composite != c) {
    codes_[count_++] = c;
    return;
  }
  decompose(found->first);
  codes_[count_++] = found->second;
}

// Canonical order: each run of marks sorted by combining class, stably.
void composingrun::order() {
  for (std::size_t i = 1; i < count_; ++i) {
    const std::uint32_t c = codes_[i];
    const std::uint8_t cc = combiningclassof(c);
    std::size_t j = i;
    for (; cc != 0 && j > 0 && combiningclassof(codes_[j - 1]) > cc; --j) {
      codes_[j] = codes_[j - 1];
    }
    codes_[j] = c;
  }
}

// Canonical composition: each code point joins the last starter when
// nothing between blocks it (a mark of its class or higher, or a starter).
void composingrun::compose() {
  std::size_t kept = 0;
  std::size_t starter = room;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint32_t c = codes_[i];
    const std::uint8_t cc = combiningclassof(c);
    if (starter != room && (kept == starter + 1 || combiningclassof(codes_[kept - 1]) < cc)) {
      const std::uint32_t composite = composeof(codes_[starter], c);
      if (composite != 0) {
        codes_[starter] = composite;
        continue;
      }
    }
    if (cc == 0) {
      starter = kept;
    }
    codes_[kept++] = c;
  }
  count_ = kept;
}

std::size_t composingrun::finish() {
  order();
  compose();
  const std::size_t count = count_;
  count_ = 0;
  return count;
}

}  // namespace telquin
