// The result lines of a search: the three fields of a record in the layout
// "%-18s %-18s %-24s\n", collected in one fixed buffer and handed to the
// output in large pieces, so that printing a million people costs a copy per
// line, not a formatted print per line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "bounds.h"
#include "shown.h"
#include "width.h"

namespace telquin {

class resultlines {
 public:
  // With bywidth (a list with UTF-8 names) the columns count the columns a
  // terminal gives each character, otherwise bytes.
  explicit resultlines(std::FILE* out, bool bywidth = false);
  ~resultlines() { flush(); }
  resultlines(const resultlines&) = delete;
  resultlines& operator=(const resultlines&) = delete;

  // Adds one line; each field is the start of a slot of slotsize characters.
  // Inline, as the passes call it once a line.
  void print(const char* first, const char* second, const char* third) {
    const bool bywidth = bywidth_ && beyondascii(first, second, third);
    if (bywidth && hidecontrols_) {
      printshown(first, second, third);
    } else {
      printline(first, second, third, bywidth);
    }
  }

  // Writes the lines collected so far.
  void flush();

 private:
  void printline(const char* first, const char* second, const char* third, bool bywidth) {
    if (size_ - used_ < longestwrite) {
      flush();
    }
    char* const start = buffer_ + used_;
    char* line = column(start, first, 18, bywidth);
    *line++ = ' ';
    line = column(line, second, 18, bywidth);
    *line++ = ' ';
    line = column(line, third, 24, bywidth);
    if (hidecontrols_) {
      hidecontrols(start, static_cast<std::size_t>(line - start));
    }
    *line++ = '\n';
    used_ += static_cast<std::size_t>(line - start);
  }

  // A line with UTF-8 names for a terminal: the fields with their UTF-8
  // controls hidden before the columns are measured, so that each '?' takes
  // one.
  void printshown(const char* first, const char* second, const char* third);

  // The widest column.
  static constexpr std::size_t padding = 24;
  // How far past its start a line may write: two fields of the longest
  // word with their spaces, then the third field's whole word or its
  // padding.
  static constexpr std::size_t longestwrite = 2 * (longestword + 1) + longestword + padding;

  // Writes the field at to, left-aligned in width columns, and returns where
  // the next byte goes. Copies of fixed size (the whole slot, then a run of
  // spaces from the field's end) are cheaper than copies of the exact
  // lengths; what they write past the column is overwritten by what follows.
  // With bywidth the field fills as many columns as a terminal gives it.
  static char* column(char* to, const char* field, std::size_t width, bool bywidth) {
    std::memcpy(to, field, slotsize);
    const std::size_t length = std::strlen(field);
    if (length > wordlimit) {
      // A word of a UTF-8 list kept apart from its slot; the padding follows.
      std::memcpy(to, field, length + 1);
    }
    std::memset(to + length, ' ', padding);
    const std::size_t used = bywidth ? displaywidth(field, length) : length;
    return to + length + (used < width ? width - used : 0);
  }

  // Whether any of the three slots holds a byte from 0x80 up, in its field
  // or past its end (what lies there is never shown, and only costs a look
  // at the field itself): a line without one takes a column a byte.
  static bool beyondascii(const char* first, const char* second, const char* third);

  std::FILE* out_;
  bool bywidth_;
  char* buffer_;
  std::size_t size_;
  bool hidecontrols_;  // out is a terminal, which a control byte would drive
  std::size_t used_ = 0;
};

}  // namespace telquin
