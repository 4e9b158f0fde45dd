// What the command line says about a list's form: what kind of file it is
// (a list of three words a line, vCards or CSV), where its first line does
// not tell, and which code page its bytes are in, where they are not UTF-8
// or the list's own rules.
#pragma once

#include <string>

namespace telquin {

enum class listformat {
  guessed,  // from the file itself: a first line of BEGIN:VCARD, a CSV header, else plain
  plain,    // three words a line
  vcard,
  csv,
};

struct listform {
  listformat format = listformat::guessed;
  std::string encoding;  // the code page's name as given (--encoding), empty when not given
};

}  // namespace telquin
