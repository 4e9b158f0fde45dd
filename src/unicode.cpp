// UTF-8 decoding and checking, folding and display width over the generated
// tables. ASCII bytes, nearly all the bytes of most lists, take a short path
// with the rules of text.h; only the others are decoded and looked up. The
// table gives each character's fold already composed; only a character
// that may compose with the one before it (a kept mark written apart, a
// Hangul vowel or final in jamo) sends its run through the composition
// here, so that precomposed names pay nothing for it.
#include "unicode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "listbytes.h"
#include "text.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

static_assert(unicodedata::foldgrowth <= 3, "foldedlimit holds the fold of a search text");

// The fold of the code point c as bytes, or nullptr when c folds to itself
// and composes with nothing before it: two steps through the index rather
// than a search of the folds, which the lookahead of composition would
// make twice as many of.
const unicodedata::foldentry* foldof(std::uint32_t c) {
  const std::size_t block = unicodedata::foldblocks[c >> 7];
  const std::uint16_t entry = unicodedata::foldindex[block * 128 + (c & 127)];
  return entry == 0 ? nullptr : &unicodedata::folds[entry - 1];
}

// The folded bytes of the character at p: where they are and how many, how
// many bytes of p they stand for, whether they may compose with the fold of
// the character before, and whether p is a stray byte that begins no valid
// character (kept as it is, it composes with nothing).
struct foldedchar {
  const unsigned char* bytes;
  std::size_t length;
  std::size_t consumed;
  bool joins;
  bool stray;
};

// The fold of the character that begins at the non-ASCII byte *p of a
// NUL-terminated field.
foldedchar foldat(const unsigned char* p) {
  const unsigned char* end = p + 1;
  while (end < p + 4 && iscontinuation(*end)) {
    ++end;
  }
  const utf8char c = decodeutf8(p, end);
  if (c.length == 0) {
    return {p, 1, 1, false, true};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {p, c.length, c.length, false, false};
  }
  return {unicodedata::foldbytes + entry->offset, entry->length, c.length, entry->joins, false};
}

template <typename visitor>
bool visitbytes(const unsigned char* bytes, std::size_t length, visitor& visit) {
  for (std::size_t i = 0; i < length; ++i) {
    if (!visit(bytes[i])) {
      return false;
    }
  }
  return true;
}

/* ---------------- Composition across characters ---------------- */

// Hangul syllables are composed by rule: a leading consonant and a vowel
// make one, which a final may join.
constexpr std::uint32_t syllablebase = 0xAC00;
constexpr std::uint32_t leadbase = 0x1100;
constexpr std::uint32_t vowelbase = 0x1161;
constexpr std::uint32_t finalbase = 0x11A7;  // one before the first final
constexpr std::uint32_t vowels = 21;
constexpr std::uint32_t finals = 28;  // with "no final"
constexpr std::uint32_t syllables = 19 * vowels * finals;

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
  if (first >= leadbase && first < leadbase + 19 && second >= vowelbase &&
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

// The code points of a run of characters that compose across: each added
// decomposed in full, then ordered and composed as NFC does, and handed on
// as UTF-8.
class composingrun {
 public:
  // Adds the code points of the folded bytes; false when they do not fit.
  bool add(const unsigned char* bytes, std::size_t length);
  // Composes the code points added and hands their bytes to visit; false
  // when visit stopped. The run is empty again.
  template <typename visitor>
  bool flush(visitor& visit);

 private:
  void decompose(std::uint32_t c);
  void order();
  void compose();

  // Room for the fold of a typed line's run, and more.
  static constexpr std::size_t room = std::size_t{3} * 96;
  // Only the first count_ are ever read; clearing the rest would cost every
  // run that composes.
  // cppcheck-suppress uninitMemberVarPrivate
  std::uint32_t codes_[room];
  std::size_t count_ = 0;
};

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

template <typename visitor>
bool composingrun::flush(visitor& visit) {
  order();
  compose();
  const std::size_t count = count_;
  count_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char bytes[4];
    if (!visitbytes(bytes, encodeutf8(codes_[i], bytes), visit)) {
      return false;
    }
  }
  return true;
}

// Hands the folds of the run of characters at p that compose across (the
// one at p, folded as current, and those after it that join) to visit;
// returns the byte after them, or nullptr when visit stopped.
template <typename visitor>
const unsigned char* walkcomposing(const unsigned char* p, const foldedchar& current,
                                   visitor& visit) {
  composingrun run;
  run.add(current.bytes, current.length);
  p += current.consumed;
  while (*p >= 0x80) {
    const foldedchar following = foldat(p);
    if (!following.joins) {
      break;
    }
    if (!run.add(following.bytes, following.length) &&
        !(run.flush(visit) && run.add(following.bytes, following.length))) {
      return nullptr;
    }
    p += following.consumed;
  }
  return run.flush(visit) ? p : nullptr;
}

// Hands the folds of the characters from p, the first beyond ASCII, to
// visit up to the next ASCII byte; returns where it stopped, or nullptr
// when visit did. Each character's fold is looked up once: the one after
// it decides whether it is final or composes with what follows.
template <typename visitor>
const unsigned char* walkbeyondascii(const unsigned char* p, visitor& visit) {
  foldedchar current = foldat(p);
  for (;;) {
    const unsigned char* const next = p + current.consumed;
    const bool more = *next >= 0x80;
    const foldedchar following = more ? foldat(next) : foldedchar{next, 0, 0, false, false};
    if (following.joins && !current.stray) {
      return walkcomposing(p, current, visit);
    }
    if (!visitbytes(current.bytes, current.length, visit)) {
      return nullptr;
    }
    if (!more) {
      return next;
    }
    p = next;
    current = following;
  }
}

// Hands the folded bytes of the NUL-terminated field to visit one at a time,
// until visit returns false; returns false when it did. An ASCII character
// composes with nothing after it, so it is handed on at once.
template <typename visitor>
bool walkfield(const unsigned char* p, visitor& visit) {
  while (*p != '\0') {
    if (*p < 0x80) {
      if (!visit(fold(*p))) {
        return false;
      }
      ++p;
      continue;
    }
    p = walkbeyondascii(p, visit);
    if (p == nullptr) {
      return false;
    }
  }
  return true;
}

// The same over the joined name "first second".
template <typename visitor>
bool walkjoined(const char* first, const char* second, visitor& visit) {
  return walkfield(reinterpret_cast<const unsigned char*>(first), visit) &&
         visit(static_cast<unsigned char>(' ')) &&
         walkfield(reinterpret_cast<const unsigned char*>(second), visit);
}

// The rest of foldedbegins from p, a byte from 0x80 up in the first name
// (then second is the surname) or in the surname (then second is nullptr),
// with k bytes of text matched before it.
bool foldedrest(const unsigned char* text, std::size_t n, std::size_t k, const unsigned char* p,
                const char* second) {
  bool equal = true;
  auto compare = [&](unsigned char c) {
    if (k == n) {
      return false;
    }
    equal = c == text[k++];
    return equal;
  };
  if (!walkfield(p, compare)) {
    return equal;
  }
  if (second != nullptr &&
      !(compare(' ') && walkfield(reinterpret_cast<const unsigned char*>(second), compare))) {
    return equal;
  }
  return k == n;
}

}  // namespace

std::size_t foldutf8(const char* text, char* into) {
  std::size_t length = 0;
  auto store = [&](unsigned char c) {
    if (length == foldedlimit) {
      return false;
    }
    into[length++] = static_cast<char>(c);
    return true;
  };
  walkfield(reinterpret_cast<const unsigned char*>(text), store);
  into[length] = '\0';
  return length;
}

bool foldedbegins(const unsigned char* text, std::size_t n, const char* first, const char* second) {
  const char* const names[] = {first, second};
  std::size_t k = 0;
  for (int which = 0; which < 2; ++which) {
    if (which == 1) {
      if (k == n) {
        return true;
      }
      if (text[k++] != ' ') {
        return false;
      }
    }
    // The ASCII bytes of a name compare straight, as most names are ASCII;
    // the first other byte hands the rest to the fold.
    const auto* p = reinterpret_cast<const unsigned char*>(names[which]);
    for (; *p != '\0'; ++p, ++k) {
      if (*p >= 0x80) {
        return foldedrest(text, n, k, p, which == 0 ? second : nullptr);
      }
      if (k == n) {
        return true;
      }
      if (fold(*p) != text[k]) {
        return false;
      }
    }
  }
  return k == n;
}

void foldedhead(const char* first, const char* second, unsigned char (&head)[2]) {
  head[0] = head[1] = 0;
  int taken = 0;
  auto take = [&](unsigned char c) {
    head[taken++] = c;
    return taken < 2;
  };
  walkjoined(first, second, take);
}

}  // namespace telquin
