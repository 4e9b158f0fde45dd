// The plain method for UTF-8 lists, on utf8proc and written apart from the
// program's tables: every whole joined name folded (case folding and
// canonical decomposition by utf8proc, the accents dropped by their ranges
// written out here, the base letters by a table written out here and by
// utf8proc's fullwidth and halfwidth forms), composed by utf8proc's NFC
// between bytes that begin no valid character (kept as they are), compared
// as strings, and each result line padded by utf8proc's character widths
// (columnsof).
// The differential test, the table test and the fuzz target fuzz_unicode
// hold the program's search of a UTF-8 list to it.
#pragma once

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace telquin::plainunicode {

inline std::string cleaned(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c == '_' || c == '-' ? ' ' : c; });
  return text;
}

// The accents: the only marks a search drops.
inline bool isaccent(utf8proc_int32_t c) {
  static const std::pair<utf8proc_int32_t, utf8proc_int32_t> accents[] = {
      {0x0300, 0x036F},  // combining diacritical marks
      {0x1AB0, 0x1AFF},  // ... extended
      {0x1DC0, 0x1DFF},  // ... supplement
      {0x20D0, 0x20FF},  // ... for symbols
      {0xFE20, 0xFE2F},  // combining half marks
      {0x0591, 0x05BD},  // Hebrew cantillation marks and points
      {0x05BF, 0x05BF},  // rafe
      {0x05C1, 0x05C2},  // shin and sin dots
      {0x05C4, 0x05C5},  // upper and lower dots
      {0x05C7, 0x05C7},  // qamats qatan
      {0x0610, 0x061A},  // Arabic signs above and below
      {0x064B, 0x065F},  // harakat, shadda, sukun, hamza above and below
      {0x0670, 0x0670},  // superscript alef
      {0x06D6, 0x06DC},  // Quranic small high ligatures
      {0x06DF, 0x06E4},  // small high signs
      {0x06E7, 0x06E8},  // small high yeh and noon
      {0x06EA, 0x06ED},  // empty centre stops, small low meem
  };
  return std::any_of(std::begin(accents), std::end(accents),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The Latin small letters with a stroke, a bar or a middle dot, and the
// dotless ones, as UTF-8 beside the letter that is typed for them; and the
// four that no decomposition gives.
inline const std::vector<std::pair<utf8proc_int32_t, std::string>>& baseletters() {
  static const std::vector<std::pair<utf8proc_int32_t, std::string>> letters = {
      {0x00F8, "o"},
      {0x0111, "d"},
      {0x0127, "h"},
      {0x0140, "l"},
      {0x0142, "l"},
      {0x0167, "t"},
      {0x0180, "b"},
      {0x019A, "l"},
      {0x01B6, "z"},
      {0x01E5, "g"},
      {0x023C, "c"},
      {0x0247, "e"},
      {0x0249, "j"},
      {0x024D, "r"},
      {0x024F, "y"},
      {0x025F, "j"},
      {0x0268, "i"},
      {0x0284, "j"},
      {0x1D7D, "p"},
      {0x2C65, "a"},
      {0xA741, "k"},
      {0xA745, "k"},
      {0xA751, "p"},
      {0xA757, "q"},
      {0xA793, "c"},
      {0xA799, "f"},
      {0xA7B9, "u"},
      {0x1DF1A, "i"},
      {0x0131, "i"},
      {0x0237, "j"},
      {0x1D13, "\xE1\xB4\x91"},  // sideways o
      {0x1D7C, "\xC9\xA9"},      // iota
      {0x1D7F, "\xCA\x8A"},      // upsilon
      {0xA765, "th"},            // thorn
      {0xA767, "th"},            // thorn
      {0xAB3E, "\xEA\xAC\xBD"},  // blackletter o
      {0xAB3F, "\xC9\x94"},      // open o
      {0xAB41, "\xE1\xB4\x94"},  // turned oe
      {0xAB44, "\xEA\xAD\x83"},  // turned o open-o
      {0x00E6, "ae"},
      {0x0153, "oe"},
      {0x00F0, "d"},
      {0x00FE, "th"},
  };
  return letters;
}

inline std::vector<utf8proc_int32_t> codepointsof(const std::string& text) {
  std::vector<utf8proc_int32_t> codes;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    codes.push_back(c);
    p += length;
    left -= length;
  }
  return codes;
}

// The ordinary character of a fullwidth or halfwidth one, or 0. utf8proc
// decomposes them in full; the halfwidth Hangul letters stand for the
// compatibility letters (U+3131 on), and the fullwidth macron for the
// macron, where that goes a step further.
inline utf8proc_int32_t ordinaryform(utf8proc_int32_t c) {
  const utf8proc_property_t* property = utf8proc_get_property(c);
  if (property->decomp_type != UTF8PROC_DECOMP_TYPE_WIDE &&
      property->decomp_type != UTF8PROC_DECOMP_TYPE_NARROW) {
    return 0;
  }
  static const std::pair<utf8proc_int32_t, utf8proc_int32_t> hangul[] = {
      {0xFFA0, 0x3164}, {0xFFA1, 0x3131}, {0xFFC2, 0x314F},
      {0xFFCA, 0x3155}, {0xFFD2, 0x315B}, {0xFFDA, 0x3161}};
  if (c == 0xFFE3) {
    return 0xAF;
  }
  for (std::size_t i = std::size(hangul); i-- > 0;) {
    if (c >= hangul[i].first && c <= 0xFFDC) {
      return hangul[i].second + (c - hangul[i].first);
    }
  }
  utf8proc_int32_t decomposed[4];
  utf8proc_int32_t boundary = 0;
  utf8proc_decompose_char(c, decomposed, 4,
                          static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT),
                          &boundary);
  return decomposed[0];
}

// The fold of c before composition, appended to out.
inline void foldinto(utf8proc_int32_t c, std::vector<utf8proc_int32_t>& out) {
  utf8proc_int32_t decomposed[32];
  utf8proc_int32_t boundary = 0;
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      c, decomposed, 32, static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD),
      &boundary);
  for (utf8proc_ssize_t i = 0; i < count; ++i) {
    const utf8proc_int32_t d = decomposed[i];
    const auto& letters = baseletters();
    const auto base = std::find_if(letters.begin(), letters.end(),
                                   [d](const auto& letter) { return letter.first == d; });
    if (isaccent(d)) {
      continue;
    }
    if (base != letters.end()) {
      for (const utf8proc_int32_t b : codepointsof(base->second)) {
        foldinto(b, out);
      }
    } else if (ordinaryform(d) != 0) {
      foldinto(ordinaryform(d), out);
    } else {
      out.push_back(d);
    }
  }
}

// The folded code points as UTF-8, composed by NFC.
inline std::string composed(const std::vector<utf8proc_int32_t>& codes) {
  std::string bytes;
  for (const utf8proc_int32_t c : codes) {
    utf8proc_uint8_t encoded[4];
    bytes.append(reinterpret_cast<const char*>(encoded),
                 static_cast<std::size_t>(utf8proc_encode_char(c, encoded)));
  }
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()),
                   static_cast<utf8proc_ssize_t>(bytes.size()), &mapped, UTF8PROC_COMPOSE);
  std::string result(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  std::free(mapped);
  return result;
}

inline std::string folded(const std::string& text) {
  std::string result;
  std::vector<utf8proc_int32_t> run;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    if (length <= 0) {
      result += composed(run) + static_cast<char>(*p);
      run.clear();
      ++p;
      --left;
      continue;
    }
    foldinto(c, run);
    p += length;
    left -= length;
  }
  return result + composed(run);
}

// The columns of c as terminals give them: utf8proc's width, but a mark
// that spaces (a vowel sign of Devanagari, say) takes one, and the
// conjoining Hangul vowels and finals none, as they join the syllable.
inline int columnsof(utf8proc_int32_t c) {
  if (c >= 0x1160 && c <= 0x11FF) {
    return 0;
  }
  return utf8proc_category(c) == UTF8PROC_CATEGORY_MC ? 1 : utf8proc_charwidth(c);
}

inline std::size_t columns(const std::string& text) {
  std::size_t width = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    width += static_cast<std::size_t>(columnsof(c));
    p += length;
    left -= length;
  }
  return width;
}

inline std::string padded(const std::string& field, std::size_t width) {
  const std::size_t used = columns(field);
  return field + std::string(used < width ? width - used : 0, ' ');
}

struct person {
  std::string first, second, phone;
};

inline std::string resultline(const std::string& a, const std::string& b,
                              const std::string& phone) {
  return padded(a, 18) + " " + padded(b, 18) + " " + padded(phone, 24) + "\n";
}

inline bool begins(const std::string& name, const std::string& text) {
  return name.size() >= text.size() && name.compare(0, text.size(), text) == 0;
}

// The digits of text when it is a number: only digits and " +-_()./", with
// three digits or more; otherwise empty.
inline std::string numberdigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (std::string(" +-_()./").find(c) == std::string::npos) {
      return "";
    }
  }
  return digits.size() >= 3 ? digits : "";
}

// The phone without its punctuation; any other byte stays and parts the
// digits on either side of it.
inline std::string withoutpunctuation(const std::string& phone) {
  std::string kept;
  for (char c : phone) {
    if (std::string(" +-_()./").find(c) == std::string::npos) {
      kept += c;
    }
  }
  return kept;
}

// A person with the fold of each joined name and the result line of each
// pass, which stay the same from one search over the same people to the
// next: a fold costs many calls of utf8proc.
struct preparedperson {
  std::string forwardname, reversename;  // folded, first name first and surname first
  std::string forwardline, reverseline;
  std::string phone;
};

inline std::vector<preparedperson> prepared(const std::vector<person>& people) {
  std::vector<preparedperson> ready(people.size());
  std::transform(people.begin(), people.end(), ready.begin(), [](const person& someone) {
    return preparedperson{folded(someone.first + " " + someone.second),
                          folded(someone.second + " " + someone.first),
                          resultline(someone.first, someone.second, someone.phone),
                          resultline(someone.second, someone.first, someone.phone), someone.phone};
  });
  return ready;
}

// What one search for typed (a line without its line end, shorter than 80
// bytes) prints over people, from the prompt on: the two passes, then for a
// number everyone else whose phone holds its digits, first name first.
inline std::string search(const std::vector<preparedperson>& people, std::string typed) {
  typed.resize(std::min(typed.size(), typed.find('\0')));  // a NUL ends the text
  const std::string text = cleaned(folded(typed));
  std::string output = "Enter a part of the name: \n";
  std::vector<bool> listed(people.size(), false);
  bool found = false;
  for (std::size_t i = 0; i < people.size(); ++i) {
    if (begins(people[i].forwardname, text)) {
      output += people[i].forwardline;
      listed[i] = found = true;
    }
  }
  for (std::size_t i = 0; i < people.size(); ++i) {
    if (!listed[i] && begins(people[i].reversename, text)) {
      output += people[i].reverseline;
      listed[i] = found = true;
    }
  }
  const std::string digits = numberdigits(text);
  for (std::size_t i = 0; !digits.empty() && i < people.size(); ++i) {
    if (!listed[i] && withoutpunctuation(people[i].phone).find(digits) != std::string::npos) {
      output += people[i].forwardline;
      found = true;
    }
  }
  return found ? output : output + "** No matches **";
}

inline std::string search(const std::vector<person>& people, std::string typed) {
  return search(prepared(people), std::move(typed));
}

}  // namespace telquin::plainunicode
