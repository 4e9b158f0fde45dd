// Case folding as the whole program does it: only A to Z, byte by byte, with
// no locale, so bytes from 0x80 up are ordinary characters.
#pragma once

namespace telquin {

constexpr unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace telquin
