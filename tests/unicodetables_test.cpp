// The generated fold against the plain method on utf8proc (plainunicode.h),
// a well-kept library built from the same Unicode version, over every code
// point alone: case folding, canonical decomposition, the accents dropped,
// the base letters and composition must give the same bytes. Built where
// utf8proc is installed (not in the Windows cross-build).
#include "unicodetables.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <string>

#include "nameheads.h"
#include "plainunicode.h"
#include "unicode.h"
#include "utf8.h"

namespace {

std::string utf8of(std::uint32_t c) {
  utf8proc_uint8_t bytes[4];
  const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

TEST(unicodetables, sameversionasutf8proc) {
  EXPECT_EQ(std::string(telquin::unicodedata::version), utf8proc_unicode_version());
}

// utf8proc composes the musical notes that the composition exclusions keep
// apart (U+1D15E to U+1D164, U+1D1BB to U+1D1C0); their fold is checked
// as a literal instead.
bool utf8proccomposesexcluded(std::uint32_t c) {
  return (c >= 0x1D15E && c <= 0x1D164) || (c >= 0x1D1BB && c <= 0x1D1C0);
}

TEST(unicodetables, excludedcompositionsstayapart) {
  char folded[telquin::foldedlimit + 1];
  const std::size_t length = telquin::foldutf8("\xF0\x9D\x85\x9E", folded);  // U+1D15E
  EXPECT_EQ(std::string(folded, length), "\xF0\x9D\x85\x97\xF0\x9D\x85\xA5");
}

TEST(unicodetables, foldistheplainmethods) {
  int differences = 0;
  for (std::uint32_t c = 1; c <= 0x10FFFF && differences < 20; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || utf8proccomposesexcluded(c)) {
      continue;
    }
    const std::string text = utf8of(c);
    char folded[telquin::foldedlimit + 1];
    const std::size_t foldedlength = telquin::foldutf8(text.c_str(), folded);
    if (std::string(folded, foldedlength) != telquin::plainunicode::folded(text)) {
      ADD_FAILURE() << "U+" << std::hex << c;
      ++differences;
    }
  }
}

// The first two characters of a folded joined name, from which its
// initials are made, against the plain method's fold of the whole joined
// name: every character below U+10000 and some of four bytes, first in a
// name, alone or followed by ASCII, by an accent (dropped), by marks and a
// Hangul vowel and final that compose with the letter or syllable before,
// by letters of two and three bytes, by a mark of a low combining class
// (U+0711, which canonical order puts before a mark of a higher one), by a
// character whose fold is empty, and by a byte that begins no valid
// character. Each is also tried after an ASCII letter, where it is the
// name's second character.
std::array<std::uint32_t, 2> firsttwo(const std::string& folded) {
  std::array<std::uint32_t, 2> head{0, 0};
  const auto* p = reinterpret_cast<const unsigned char*>(folded.data());
  const unsigned char* const end = p + folded.size();
  for (std::uint32_t& c : head) {
    if (p == end) {
      break;
    }
    const telquin::utf8char decoded = telquin::decodeutf8(p, end);
    c = decoded.length == 0 ? *p : decoded.codepoint;
    p += decoded.length == 0 ? 1 : decoded.length;
  }
  return head;
}

// Whether foldedhead gives the first name first, joined with the surname
// "Lee", the first two characters of the plain method's fold of the joined
// name; a failure says both.
::testing::AssertionResult headisplain(const std::string& first) {
  std::uint32_t head[2];
  telquin::foldedhead(first.c_str(), "Lee", head);
  const std::string folded = telquin::plainunicode::folded(first + " Lee");
  const std::array<std::uint32_t, 2> expected = firsttwo(folded);
  if (head[0] == expected[0] && head[1] == expected[1]) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hex << head[0] << " " << head[1] << ", the plain method " << expected[0] << " "
         << expected[1] << " (" << folded << ")";
}

TEST(unicodetables, headoffoldistheplainmethods) {
  // Empty, ASCII, an accent, a nukta, a voicing mark, a Hangul vowel and
  // final, De, Wang, fullwidth A, U+0711, a soft hyphen (an empty fold), a
  // stray continuation byte.
  const char* const followers[] = {"",
                                   "a",
                                   "\xCC\x81",
                                   "\xE0\xA4\xBC",
                                   "\xE3\x82\x99",
                                   "\xE1\x85\xA1",
                                   "\xE1\x87\x82",
                                   "\xD0\x94",
                                   "\xE7\x8E\x8B",
                                   "\xEF\xBC\xA1",
                                   "\xDC\x91",
                                   "\xC2\xAD",
                                   "\x80"};
  int differences = 0;
  for (std::uint32_t c = 0x80; c <= 0x1F0FF && differences < 20; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || utf8proccomposesexcluded(c) ||
        (c > 0xFFFF && c < 0x1F000)) {
      continue;
    }
    for (const char* follower : followers) {
      for (const char* before : {"", "k"}) {
        const std::string first = before + utf8of(c) + follower;
        const ::testing::AssertionResult same = headisplain(first);
        if (!same) {
          ADD_FAILURE() << "\"" << before << "\" U+" << std::hex << c << " before \"" << follower
                        << "\": " << same.message();
          ++differences;
        }
      }
    }
  }
}

// Bytes that look like a character by their high bits but are none: the
// head takes each of their bytes as a character of its own, as the fold
// does, wherever they stand in the first three characters of a name.
TEST(unicodetables, headofmalformedbytesistheplainmethods) {
  const char* const malformed[] = {
      "\xE0\x80\x80",  // overlong forms of three bytes
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",  // surrogates
      "\xED\xBF\xBF",
      "\xC0\xAF",  // overlong forms of two bytes
      "\xC1\xBF",
      "\xF0\x80\x80\x80",  // an overlong form of four bytes
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xD0",
      "\xE3\x82",  // cut short
      "\xF0\x9F\x98",
      "\xF8\x88\x80\x80",  // a lead byte of no length
  };
  for (const char* bytes : malformed) {
    for (const char* shape : {"%", "k%", "\xD0\x94%", "%a", "%\xD0\x94", "\xE7\x8E\x8B%\xCC\x81"}) {
      std::string first;
      for (const char* c = shape; *c != '\0'; ++c) {
        first += *c == '%' ? std::string(bytes) : std::string(1, *c);
      }
      EXPECT_TRUE(headisplain(first));
    }
  }
}

// Names whose first character is followed by two that may compose with what
// comes before them: the marks put in canonical order, composed with the
// letter, or kept apart, and a Hangul vowel and final after a lead or a
// syllable, against the plain method's fold of the whole joined name.
TEST(unicodetables, headbeforetwojoiningcharactersistheplainmethods) {
  const char* const letters[] = {"\xE0\xB8\xAA",  // Thai so suea
                                 "\xE0\xA4\xAA",  // Devanagari pa
                                 "\xE0\xA4\xA8",  // Devanagari na, which a nukta composes with
                                 "\xE3\x81\x8B",  // hiragana ka, which a voicing mark composes with
                                 "\xE1\x84\x80",  // a Hangul lead
                                 "\xEA\xB0\x80",  // a Hangul syllable without a final
                                 "\xD0\x94",      // De
                                 "\xE7\x8E\x8B",  // Wang
                                 "k"};
  const char* const joiners[] = {"",
                                 "\xE0\xB8\xB8",  // Thai sara u, class 103
                                 "\xE0\xB9\x88",  // Thai mai ek, class 107
                                 "\xE0\xA4\xBC",  // nukta, class 7
                                 "\xE0\xA5\x8D",  // virama, class 9
                                 "\xE3\x82\x99",  // voicing mark
                                 "\xE1\x85\xA1",  // a Hangul vowel
                                 "\xE1\x86\xA8",  // a Hangul final
                                 "\xDC\x91",      // U+0711, class 36
                                 "\xCC\x81",      // an accent, dropped
                                 "\xE0\xBD\xB3",  // a Tibetan vowel sign that decomposes
                                 "\xE0\xBD\xB1"};
  for (const char* letter : letters) {
    for (const char* second : joiners) {
      for (const char* third : joiners) {
        const std::string first = std::string(letter) + second + third;
        EXPECT_TRUE(headisplain(first));
      }
    }
  }
}

}  // namespace
