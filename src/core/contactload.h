// The loading of an address book's text, once it is UTF-8: its reader run
// over stretches of it, a worker each, each into rows of its own, which are
// merged in file order into tables made for them. Each field is stored as a
// list's word is (cut to its slot at a whole character, the long ones of
// UTF-8 kept apart, '_' and '-' as spaces), and the initials are set as the
// list's loading sets them. The reports take the list's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contactsink.h"
#include "phonetables.h"
#include "texts.h"

namespace telquin {

// What reads one kind of address book.
struct contactreader {
  // What the file holds, for the reports: "card" or "record".
  const char* unit = "card";
  // Where the text may be split into about pieces stretches: the offsets
  // where stretches begin, in order (0 may be left out).
  std::function<std::vector<std::size_t>(std::string_view text, int pieces)> borders;
  // Reads the whole cards or records of text, whose first line is firstline.
  std::function<void(std::string_view text, std::int64_t firstline, contactsink& sink)> read;
  // Turns bytes of a named character set into UTF-8; false for one it does
  // not know.
  std::function<bool(std::string_view charset, std::string_view bytes, std::string& utf8)> convert;
};

// The text to read and what its decoding found.
struct contacttext {
  std::string_view text;       // UTF-8, as far as invalidlines does not say otherwise
  std::int64_t firstline = 1;  // the number of text's first line in the file
  // The lines of the file that are not valid UTF-8 (whose bytes are kept),
  // in order; they are reported before what the reader finds.
  std::vector<std::int64_t> invalidlines;
  std::int64_t invalidcount = 0;  // how many there are, beyond those listed too
  // What the header or the file as a whole says before any record, reported
  // first ("no name and phone columns in the header").
  std::vector<std::string> notes;
};

// Reads the text on workers workers (1 or more) into tables made for its
// rows, and writes the reports on out in speaker's form, naming the file
// shownname. Null when the tables cannot be had; std::bad_alloc from the
// work itself is thrown on.
std::unique_ptr<phonetables> loadcontacts(const contacttext& book, const contactreader& reader,
                                          int workers, const char* shownname, std::FILE* out,
                                          voice speaker);

}  // namespace telquin
