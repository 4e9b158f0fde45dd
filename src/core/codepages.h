// The code pages a list or a card may be written in: the program's own
// table of them, each under its name and its usual other names, with what
// iconv calls it on POSIX and the code page number that MultiByteToWideChar
// takes on Windows. --encoding and a card's CHARSET= look names up here.
#pragma once

#include <cstddef>
#include <string_view>

namespace telquin {

// How a code page's bytes become UTF-8: kept (UTF-8 itself, checked), ASCII
// (nothing from 0x80 up maps), or through the system's converter.
enum class pagekind {
  utf8,
  ascii,
  system,
};

struct codepage {
  std::string_view name;       // as the usage text and the man page show it
  std::string_view iconvname;  // glibc iconv's name for it
  unsigned windowspage;        // MultiByteToWideChar's number for it
  pagekind kind;
};

// The code page called name, matched without regard to case, to '-', '_' or
// spaces (latin1, Latin-1, ISO_8859-1 and iso88591 are one), or null
// for a name not in the table.
const codepage* findcodepage(std::string_view name);

// Every code page of the table, once each, in the order the man page lists
// them.
std::size_t codepagecount();
const codepage& codepageat(std::size_t index);

}  // namespace telquin
