// The walks over the fields of a UTF-8 list by the fold: each field's folded
// bytes handed on one at a time, which fold a search text, compare a joined
// name with it, and give the head of a name that nameheads.cpp cannot tell
// in brief. ASCII bytes, nearly all the bytes of most lists, take a short
// path with the rules of text.h; only the others are looked up (fold.h).
// The table gives each character's fold already composed; only a character
// that may compose with the one before it (a kept mark written apart, a
// Hangul vowel or final in jamo) sends its run through the composition
// (compose.h), so that precomposed names pay nothing for it.
#include "unicode.h"

#include <cstdint>

#include "compose.h"
#include "fold.h"
#include "text.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

static_assert(unicodedata::foldgrowth <= 3, "foldedlimit holds the fold of a search text");

template <typename visitor>
bool visitbytes(const unsigned char* bytes, std::size_t length, visitor& visit) {
  for (std::size_t i = 0; i < length; ++i) {
    if (!visit(bytes[i])) {
      return false;
    }
  }
  return true;
}

// Hands the bytes of the run, ordered and composed, to visit; false when
// visit stopped. The run is empty again.
template <typename visitor>
bool flushrun(composingrun& run, visitor& visit) {
  const std::size_t count = run.finish();
  const std::uint32_t* const codes = run.codes();
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char bytes[4];
    if (!visitbytes(bytes, encodeutf8(codes[i], bytes), visit)) {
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
        !(flushrun(run, visit) && run.add(following.bytes, following.length))) {
      return nullptr;
    }
    p += following.consumed;
  }
  return flushrun(run, visit) ? p : nullptr;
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

std::size_t walkedhead(const char* first, const char* second, unsigned char (&head)[8]) {
  std::size_t taken = 0;
  auto take = [&](unsigned char c) {
    head[taken++] = c;
    return taken < sizeof head;
  };
  walkjoined(first, second, take);
  return taken;
}

}  // namespace telquin
