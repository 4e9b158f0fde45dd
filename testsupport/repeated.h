// A text made of one piece over and over, for the tests' lists: the same
// line many times, or a word longer than its slot.
#pragma once

#include <string>

namespace telquin::testing {

inline std::string repeated(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times > 0 ? times : 0));
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

}  // namespace telquin::testing
