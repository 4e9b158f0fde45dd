// The result lines of a search: the three fields of a record in the layout
// "%-18s %-18s %-24s\n". A line is laid out by rowlayout; resultlines
// lays out lines into the row writer's fixed sheets and hands each full one
// over, to be written while the next is filled, so that printing a million
// people costs a copy per line, not a formatted print per line, and tells
// its caller when the output can no longer be written; a resultblock holds
// the lines a worker lays out until their turn to be written comes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bounds.h"
#include "rowwriter.h"
#include "shown.h"
#include "width.h"

namespace telquin {

// Where the rows of a search go: the stream, and whether it is a terminal,
// which is shown control bytes of the list as '?'.
struct rowoutput {
  std::FILE* stream = stdout;
  bool terminal = false;
};

// The columns of a row: the first name's, the surname's and the phone's,
// each at least this wide.
inline constexpr std::size_t columnwidths[3] = {18, 18, 24};
inline constexpr std::size_t widestcolumn =
    std::max({columnwidths[0], columnwidths[1], columnwidths[2]});

// How the lines for one output are laid out.
class rowlayout {
 public:
  // With bywidth (a list with UTF-8 names) the columns count the columns a
  // terminal gives each character, otherwise bytes; with hidecontrols (the
  // output is a terminal, which a control byte would drive) control bytes
  // show as '?'.
  rowlayout(bool bywidth, bool hidecontrols) : bywidth_(bywidth), hidecontrols_(hidecontrols) {}

  // How far past its start a line may write: two fields of the longest
  // word with their spaces, then the third field's whole word or its
  // padding.
  static constexpr std::size_t longestwrite = 2 * (longestword + 1) + longestword + widestcolumn;

  // Lays out one line at to, which has room for longestwrite bytes, and
  // returns where the next line goes; each field is the start of a slot of
  // slotsize characters. Inline, as the passes call it once a line.
  char* line(char* to, const char* first, const char* second, const char* third) const {
    const bool bywidth = bywidth_ && beyondascii(first, second, third);
    if (bywidth && hidecontrols_) {
      return shownline(to, first, second, third);
    }
    return laidout(to, first, second, third, bywidth);
  }

 private:
  char* laidout(char* to, const char* first, const char* second, const char* third,
                bool bywidth) const {
    char* next = column(to, first, columnwidths[0], bywidth);
    *next++ = ' ';
    next = column(next, second, columnwidths[1], bywidth);
    *next++ = ' ';
    next = column(next, third, columnwidths[2], bywidth);
    if (hidecontrols_) {
      hidecontrols(to, static_cast<std::size_t>(next - to));
    }
    *next++ = '\n';
    return next;
  }

  // A line with UTF-8 names for a terminal: the fields with their UTF-8
  // controls hidden before the columns are measured, so that each '?' takes
  // one.
  char* shownline(char* to, const char* first, const char* second, const char* third) const;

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
    std::memset(to + length, ' ', widestcolumn);
    const std::size_t used = bywidth ? displaywidth(field, length) : length;
    return to + length + (used < width ? width - used : 0);
  }

  // Whether any of the three slots holds a byte from 0x80 up, in its field
  // or past its end (what lies there is never shown, and only costs a look
  // at the field itself): a line without one takes a column a byte.
  static bool beyondascii(const char* first, const char* second, const char* third);

  bool bywidth_;
  bool hidecontrols_;
};

class resultlines {
 public:
  // With bywidth (a list with UTF-8 names) the columns count the columns a
  // terminal gives each character, otherwise bytes.
  explicit resultlines(rowoutput out, bool bywidth = false);
  resultlines(const resultlines&) = delete;
  resultlines& operator=(const resultlines&) = delete;

  // Adds one line; each field is the start of a slot of slotsize characters.
  // False once the output cannot be written: the line and those after it
  // are dropped, and whoever prints stops.
  bool print(const char* first, const char* second, const char* third) {
    if (rowwriter::sheetsize - used_ < rowlayout::longestwrite && !handover()) {
      return false;
    }
    used_ = static_cast<std::size_t>(layout_.line(buffer_ + used_, first, second, third) - buffer_);
    return true;
  }

  // Adds lines laid out elsewhere with layout() (by workers); false as
  // print. The lines of a search that adds them are written by the calling
  // thread, while the workers lay out the next.
  bool add(const char* lines, std::size_t size);

  // How this output's lines are laid out.
  const rowlayout& layout() const { return layout_; }

  // Writes the lines collected so far and waits until they are written;
  // false when the output cannot be written, now or before, and then
  // writeerror() says why.
  bool flush();
  int writeerror() const { return writer_.writeerror(); }

 private:
  // Hands the lines collected so far to the writer, to be written while
  // the next are laid out; or where workers lay them out, writes them.
  bool handover() {
    const bool written = writeshere_ ? writer_.writehere(used_) : writer_.handover(used_);
    buffer_ = writer_.sheet();
    used_ = 0;
    return written;
  }

  rowwriter writer_;
  rowlayout layout_;
  char* buffer_;
  std::size_t used_ = 0;
  bool writeshere_ = false;  // lines have been added: the calling thread writes
};

// The lines one worker lays out, kept until they are written; it grows as
// the lines come and keeps its room when it is emptied, to be used again.
class resultblock {
 public:
  explicit resultblock(const rowlayout& layout) : layout_(layout) {}

  void print(const char* first, const char* second, const char* third) {
    if (room_ - used_ < rowlayout::longestwrite) {
      grow();
    }
    used_ = static_cast<std::size_t>(layout_.line(bytes_.get() + used_, first, second, third) -
                                     bytes_.get());
  }
  void clear() { used_ = 0; }
  const char* lines() const { return bytes_.get(); }
  std::size_t size() const { return used_; }

 private:
  void grow();

  rowlayout layout_;
  std::unique_ptr<char[]> bytes_;
  std::size_t room_ = 0;
  std::size_t used_ = 0;
};

}  // namespace telquin
