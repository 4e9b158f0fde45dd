// The plain method for UTF-8 lists, on utf8proc: every whole joined name
// folded character by character (canonical decomposition, case folding,
// marks dropped; a byte that begins no valid character and a Hangul
// syllable kept as they are), compared as strings, and each result line
// padded by utf8proc's character widths. The differential test and the fuzz
// target fuzz_unicode hold the program's search of a UTF-8 list to it.
#pragma once

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace telquin::plainunicode {

inline std::string cleaned(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c == '_' || c == '-' ? ' ' : c; });
  return text;
}

inline std::string folded(const std::string& text) {
  std::string result;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    if (length <= 0) {
      result += static_cast<char>(*p);
      ++p;
      --left;
      continue;
    }
    const std::string one(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t mappedlength =
        c >= 0xAC00 && c <= 0xD7A3
            ? -1
            : utf8proc_map(p, length, &mapped,
                           static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD |
                                                          UTF8PROC_STRIPMARK));
    result += mappedlength < 0 ? one
                               : std::string(reinterpret_cast<const char*>(mapped),
                                             static_cast<std::size_t>(mappedlength));
    std::free(mapped);
    p += length;
    left -= length;
  }
  return result;
}

inline std::size_t columns(const std::string& text) {
  std::size_t width = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    width += static_cast<std::size_t>(utf8proc_charwidth(c));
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

// What one search for typed (a line without its line end, shorter than 80
// bytes) prints over people, from the prompt on: the two passes, then for a
// number everyone else whose phone holds its digits, first name first.
inline std::string search(const std::vector<person>& people, std::string typed) {
  typed.resize(std::min(typed.size(), typed.find('\0')));  // a NUL ends the text
  const std::string text = cleaned(folded(typed));
  std::string output = "Enter a part of the name: \n";
  std::vector<bool> listed(people.size(), false);
  bool found = false;
  for (std::size_t i = 0; i < people.size(); ++i) {
    if (begins(folded(people[i].first + " " + people[i].second), text)) {
      output += resultline(people[i].first, people[i].second, people[i].phone);
      listed[i] = found = true;
    }
  }
  for (std::size_t i = 0; i < people.size(); ++i) {
    if (!listed[i] && begins(folded(people[i].second + " " + people[i].first), text)) {
      output += resultline(people[i].second, people[i].first, people[i].phone);
      listed[i] = found = true;
    }
  }
  const std::string digits = numberdigits(text);
  for (std::size_t i = 0; !digits.empty() && i < people.size(); ++i) {
    if (!listed[i] && withoutpunctuation(people[i].phone).find(digits) != std::string::npos) {
      output += resultline(people[i].first, people[i].second, people[i].phone);
      found = true;
    }
  }
  return found ? output : output + "** No matches **";
}

}  // namespace telquin::plainunicode
