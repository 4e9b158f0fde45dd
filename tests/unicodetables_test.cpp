// The generated fold against utf8proc, a well-kept library built from the
// same Unicode version, over every code point: canonical decomposition, full
// case folding and marks dropped must give the same bytes. Built where
// utf8proc is installed (not in the Windows cross-build).
#include "unicodetables.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdlib>
#include <string>

#include "unicode.h"

namespace {

std::string utf8of(std::uint32_t c) {
  utf8proc_uint8_t bytes[4];
  const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

TEST(unicodetables, sameversionasutf8proc) {
  EXPECT_EQ(std::string(telquin::unicodedata::version), utf8proc_unicode_version());
}

// Hangul syllables are left whole on purpose: their decomposition is a
// spelling in jamo, and a typed syllable would begin a longer one.
TEST(unicodetables, foldisutf8procs) {
  int differences = 0;
  for (std::uint32_t c = 1; c <= 0x10FFFF && differences < 20; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xAC00 && c <= 0xD7A3)) {
      continue;
    }
    const std::string text = utf8of(c);
    utf8proc_uint8_t* mapped = nullptr;
    const auto length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()), 0, &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM | UTF8PROC_DECOMPOSE |
                                                    UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK));
    ASSERT_GE(length, 0) << std::hex << c;
    const std::string expected(reinterpret_cast<const char*>(mapped),
                               static_cast<std::size_t>(length));
    std::free(mapped);
    char folded[telquin::foldedlimit + 1];
    const std::size_t foldedlength = telquin::foldutf8(text.c_str(), folded);
    if (std::string(folded, foldedlength) != expected) {
      ADD_FAILURE() << "U+" << std::hex << c;
      ++differences;
    }
  }
}

}  // namespace
