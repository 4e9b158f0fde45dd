// The result lines of a search: the three fields of a record in the layout
// "%-18s %-18s %-24s\n", collected in one fixed buffer and handed to the
// output in large pieces, so that printing a million people costs a copy per
// line, not a formatted print per line.
#pragma once

#include <cstddef>
#include <cstdio>

namespace telquin {

class resultlines {
 public:
  explicit resultlines(std::FILE* out);
  ~resultlines() { flush(); }
  resultlines(const resultlines&) = delete;
  resultlines& operator=(const resultlines&) = delete;

  // Adds one line; each field is the start of a slot of slotsize characters.
  void print(const char* first, const char* second, const char* third);

  // Writes the lines collected so far.
  void flush();

 private:
  std::FILE* out_;
  bool hidecontrols_;  // out is a terminal, which a control byte would drive
  std::size_t used_ = 0;
};

}  // namespace telquin
