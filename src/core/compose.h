// Canonical composition across characters, as NFC does: a run of folded
// characters decomposed in full, its marks put in canonical order and
// composed again, Hangul syllables by their rule. The fold's table gives
// each character composed already; only a run of characters that compose
// across (a kept mark written apart, a Hangul vowel or final in jamo) comes
// here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace telquin {

// Hangul syllables are composed by rule: a leading consonant and a vowel
// make one, which a final may join.
namespace hangul {
inline constexpr std::uint32_t syllablebase = 0xAC00;
inline constexpr std::uint32_t leadbase = 0x1100;
inline constexpr std::uint32_t vowelbase = 0x1161;
inline constexpr std::uint32_t finalbase = 0x11A7;  // one before the first final
inline constexpr std::uint32_t leads = 19;
inline constexpr std::uint32_t vowels = 21;
inline constexpr std::uint32_t finals = 28;  // with "no final"
inline constexpr std::uint32_t syllables = leads * vowels * finals;
}  // namespace hangul

// The code points of a run of characters that compose across: each added
// decomposed in full, then ordered and composed as NFC does.
class composingrun {
 public:
  // Adds the code points of the folded bytes; false when they do not fit.
  bool add(const unsigned char* bytes, std::size_t length);
  // Orders and composes the code points added and empties the run; returns
  // how many code points they make, which codes() holds until the next add.
  std::size_t finish();
  const std::uint32_t* codes() const { return codes_; }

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

}  // namespace telquin
