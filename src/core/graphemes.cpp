// The grapheme cluster break rule over UTF-8 text, decided at one offset at
// a time by the characters on either side of it and, for the rules that
// need more (emoji joined by ZWJ, pairs of regional indicators, Indic
// conjuncts), by the characters before it. Both directions ask the same
// question, so a walk forward and a walk back find the same boundaries.
#include "graphemes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "unicodetables.h"
#include "utf8.h"

namespace telquin {

namespace {

// The values of Grapheme_Cluster_Break, numbered as the generator numbers
// them, in the low four bits of a code point's properties.
constexpr unsigned other = 0;
constexpr unsigned cr = 1;
constexpr unsigned lf = 2;
constexpr unsigned control = 3;
constexpr unsigned extend = 4;
constexpr unsigned zwj = 5;
constexpr unsigned regionalindicator = 6;
constexpr unsigned prepend = 7;
constexpr unsigned spacingmark = 8;
constexpr unsigned hangull = 9;
constexpr unsigned hangulv = 10;
constexpr unsigned hangult = 11;
constexpr unsigned hangullv = 12;
constexpr unsigned hangullvt = 13;
constexpr unsigned breakmask = 0x0Fu;
constexpr unsigned pictographic = 0x10u;  // Extended_Pictographic

// The values of Indic_Conjunct_Break, in bits 5 and 6.
constexpr unsigned conjunctshift = 5;
constexpr unsigned conjunctlinker = 1;
constexpr unsigned conjunctconsonant = 2;
constexpr unsigned conjunctextend = 3;

// One character, or one byte that begins none (which breaks on both sides,
// as a control does).
struct unit {
  std::size_t start;
  std::size_t length;
  unsigned properties;
};

unsigned propertiesof(std::uint32_t c) {
  if (c < 0x80) {
    if (c == '\r') {
      return cr;
    }
    if (c == '\n') {
      return lf;
    }
    return c < 0x20 || c == 0x7F ? control : other;
  }
  const auto* const end = std::end(unicodedata::clusterproperties);
  const auto* const after =
      std::upper_bound(std::begin(unicodedata::clusterproperties), end, c,
                       [](std::uint32_t code, const auto& range) { return code < range.first; });
  if (after == std::begin(unicodedata::clusterproperties)) {
    return other;
  }
  const auto& range = *std::prev(after);
  return c <= range.last ? range.properties : other;
}

const unsigned char* bytesof(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

unit unitat(const char* text, std::size_t length, std::size_t at) {
  const unsigned char* const bytes = bytesof(text);
  const utf8char decoded = decodeutf8(bytes + at, bytes + length);
  if (decoded.length == 0) {
    return {at, 1, control};
  }
  return {at, decoded.length, propertiesof(decoded.codepoint)};
}

// The unit that ends at at (at > 0): the character whose lead byte is at
// most three bytes before it and whose bytes end there, else the byte
// before at alone, which then begins no valid character.
unit unitbefore(const char* text, std::size_t length, std::size_t at) {
  const unsigned char* const bytes = bytesof(text);
  for (std::size_t back = 1; back <= 4 && back <= at; ++back) {
    if (!iscontinuation(bytes[at - back])) {
      const unit found = unitat(text, length, at - back);
      if (found.length == back) {
        return found;
      }
      break;
    }
  }
  return {at - 1, 1, control};
}

unsigned breakof(const unit& u) { return u.properties & breakmask; }
unsigned conjunctof(const unit& u) { return u.properties >> conjunctshift & 3u; }

// GB11: before is a ZWJ; whether an Extended_Pictographic comes before it,
// with only Extend between.
bool joinsemoji(const char* text, std::size_t length, const unit& before) {
  std::size_t at = before.start;
  while (at > 0) {
    const unit u = unitbefore(text, length, at);
    if ((u.properties & pictographic) != 0) {
      return true;
    }
    if (breakof(u) != extend) {
      return false;
    }
    at = u.start;
  }
  return false;
}

// GB12 and GB13: before is a regional indicator; whether it is the first of
// a pair, that is whether an even number of them come before it.
bool beginsflag(const char* text, std::size_t length, const unit& before) {
  bool first = true;
  std::size_t at = before.start;
  while (at > 0) {
    const unit u = unitbefore(text, length, at);
    if (breakof(u) != regionalindicator) {
      break;
    }
    first = !first;
    at = u.start;
  }
  return first;
}

// GB9c: a consonant comes next; whether before ends a run of linkers and
// extenders, with a linker among them, that follows a consonant. A database
// before Unicode 15.1 has no Indic_Conjunct_Break, so every code point is
// None and the rule never holds, as that version's rules have it.
bool linksconsonant(const char* text, std::size_t length, const unit& before) {
  bool linked = false;
  unit u = before;
  for (;;) {
    const unsigned conjunct = conjunctof(u);
    if (conjunct == conjunctconsonant) {
      return linked;
    }
    if (conjunct != conjunctlinker && conjunct != conjunctextend) {
      return false;
    }
    linked = linked || conjunct == conjunctlinker;
    if (u.start == 0) {
      return false;
    }
    u = unitbefore(text, length, u.start);
  }
}

bool isbreak(const char* text, std::size_t length, const unit& before, const unit& after) {
  const unsigned b = breakof(before);
  const unsigned a = breakof(after);
  if (b == cr && a == lf) {
    return false;  // GB3
  }
  if (b == cr || b == lf || b == control || a == cr || a == lf || a == control) {
    return true;  // GB4, GB5
  }
  if (b == hangull && (a == hangull || a == hangulv || a == hangullv || a == hangullvt)) {
    return false;  // GB6
  }
  if ((b == hangullv || b == hangulv) && (a == hangulv || a == hangult)) {
    return false;  // GB7
  }
  if ((b == hangullvt || b == hangult) && a == hangult) {
    return false;  // GB8
  }
  if (a == extend || a == zwj || a == spacingmark || b == prepend) {
    return false;  // GB9, GB9a, GB9b
  }
  if (unicodedata::hasconjunctbreak && conjunctof(after) == conjunctconsonant &&
      linksconsonant(text, length, before)) {
    return false;  // GB9c
  }
  if (b == zwj && (after.properties & pictographic) != 0 && joinsemoji(text, length, before)) {
    return false;  // GB11
  }
  if (b == regionalindicator && a == regionalindicator && beginsflag(text, length, before)) {
    return false;  // GB12, GB13
  }
  return true;  // GB999
}

}  // namespace

bool isclusterboundary(const char* text, std::size_t length, std::size_t at) {
  if (at == 0 || at >= length) {
    return true;  // GB1, GB2
  }
  return isbreak(text, length, unitbefore(text, length, at), unitat(text, length, at));
}

std::size_t nextclusterend(const char* text, std::size_t length, std::size_t at) {
  if (at >= length) {
    return length;
  }
  std::size_t end = at + unitat(text, length, at).length;
  while (!isclusterboundary(text, length, end)) {
    end += unitat(text, length, end).length;
  }
  return end;
}

std::size_t previousclusterstart(const char* text, std::size_t length, std::size_t at) {
  at = std::min(at, length);
  if (at == 0) {
    return 0;
  }
  std::size_t start = unitbefore(text, length, at).start;
  while (!isclusterboundary(text, length, start)) {
    start = unitbefore(text, length, start).start;
  }
  return start;
}

}  // namespace telquin
