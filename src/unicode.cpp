// UTF-8 decoding and checking, folding and display width over the generated
// tables. ASCII bytes, nearly all the bytes of most lists, take a short path
// with the rules of text.h; only the others are decoded and looked up.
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

static_assert(unicodedata::foldgrowth <= 2, "foldedlimit holds the fold of a search text");

// The range of the first continuation byte after the lead byte c, and how
// many continuation bytes follow it; none for a byte that leads nothing.
struct leadrule {
  int continuations;
  unsigned char low;
  unsigned char high;
};
leadrule ruleof(unsigned char c) {
  switch (utf8length(c)) {
    case 2:
      return {1, 0x80, 0xBF};
    case 3:
      // E0 would be overlong below A0; ED would be a surrogate from A0.
      return {2, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
              static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    case 4:
      // F0 would be overlong below 90; F4 would pass U+10FFFF from 90.
      return {3, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
              static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    default:
      return {0, 0, 0};
  }
}

// The fold of the code point c as bytes, or nullptr when c folds to itself.
const unicodedata::foldentry* foldof(std::uint32_t c) {
  const auto* const begin = std::begin(unicodedata::folds);
  const auto* const end = std::end(unicodedata::folds);
  const auto* found =
      std::lower_bound(begin, end, c, [](const unicodedata::foldentry& entry, std::uint32_t code) {
        return entry.codepoint < code;
      });
  return found != end && found->codepoint == c ? found : nullptr;
}

// The folded bytes of the character at p: where they are and how many, and
// how many bytes of p they stand for.
struct foldedchar {
  const unsigned char* bytes;
  std::size_t length;
  std::size_t consumed;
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
    return {p, 1, 1};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {p, c.length, c.length};
  }
  return {unicodedata::foldbytes + entry->offset, entry->length, c.length};
}

// Hands the folded bytes of the NUL-terminated field to visit one at a time,
// until visit returns false; returns false when it did.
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
    const foldedchar folded = foldat(p);
    for (std::size_t i = 0; i < folded.length; ++i) {
      if (!visit(folded.bytes[i])) {
        return false;
      }
    }
    p += folded.consumed;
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

int widthof(std::uint32_t c) {
  const auto* const begin = std::begin(unicodedata::widths);
  const auto* const end = std::end(unicodedata::widths);
  const auto* found = std::lower_bound(
      begin, end, c,
      [](const unicodedata::widthrange& range, std::uint32_t code) { return range.last < code; });
  return found != end && found->first <= c ? found->width : 1;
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

utf8char decodeutf8(const unsigned char* p, const unsigned char* end) {
  if (p >= end) {
    return {0, 0};
  }
  if (*p < 0x80) {
    return {1, *p};
  }
  const leadrule rule = ruleof(*p);
  if (rule.continuations == 0 || end - p <= rule.continuations || p[1] < rule.low ||
      p[1] > rule.high) {
    return {0, 0};
  }
  std::uint32_t code = *p & (0x3Fu >> rule.continuations);
  for (int i = 1; i <= rule.continuations; ++i) {
    if (!iscontinuation(p[i])) {
      return {0, 0};
    }
    code = code << 6 | (p[i] & 0x3Fu);
  }
  return {static_cast<std::size_t>(rule.continuations) + 1, code};
}

void utf8check::feed(const unsigned char* p, const unsigned char* end) {
  while (p < end && valid_) {
    if (pending_ == 0) {
      // Runs of ASCII, eight bytes at a time.
      while (end - p >= 8 && (loadword(p) & highbits) == 0) {
        p += 8;
      }
      while (p < end && *p < 0x80) {
        ++p;
      }
      if (p == end) {
        return;
      }
      beyondascii_ = true;
      const leadrule rule = ruleof(*p++);
      valid_ = rule.continuations > 0;
      pending_ = rule.continuations;
      low_ = rule.low;
      high_ = rule.high;
      continue;
    }
    valid_ = *p >= low_ && *p <= high_;
    ++p;
    --pending_;
    low_ = 0x80;
    high_ = 0xBF;
  }
}

void utf8check::finish() {
  if (pending_ != 0) {
    valid_ = false;
    pending_ = 0;
  }
}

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

std::size_t displaywidth(const char* field, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(field);
  const unsigned char* const end = p + length;
  std::size_t at = 0;
  for (; at + 8 <= length && (loadword(p + at) & highbits) == 0; at += 8) {
  }
  while (at < length && p[at] < 0x80) {
    ++at;
  }
  std::size_t width = at;
  for (const unsigned char* q = p + at; q < end;) {
    if (*q < 0x80) {
      ++width;
      ++q;
      continue;
    }
    const utf8char c = decodeutf8(q, end);
    if (c.length == 0) {
      return length;  // not UTF-8: one column a byte, as in a legacy list
    }
    width += static_cast<std::size_t>(widthof(c.codepoint));
    q += c.length;
  }
  return width;
}

std::size_t wholecut(const unsigned char* word, std::size_t limit, const unsigned char* next) {
  if (!iscontinuation(*next)) {
    return limit;
  }
  // The character that next continues begins at the last lead byte, at most
  // three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
    const unsigned char c = word[limit - back];
    if (!iscontinuation(c)) {
      return c >= 0xC0 ? limit - back : limit;
    }
  }
  return limit;
}

}  // namespace telquin
