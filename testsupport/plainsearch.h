// The plain method: counting, loading and searching the phone list the
// straightforward way, one stdio byte at a time, and per record joining the
// names into a work buffer, folding, cutting, strcmp and printf. It follows
// the same rules as the program, so the differential test can hold the fast
// code to its output byte for byte and the benchmark can measure how far
// ahead the fast code is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bounds.h"
#include "listbytes.h"
#include "phonetables.h"
#include "text.h"

namespace telquin::plain {

// The list in text mode, one byte per call: a byte order mark at the very
// start is skipped and the first 0x1A ends the list, as the program reads it.
class listreader {
 public:
  explicit listreader(const char* path) : stream_(std::fopen(path, "rb")) {
    if (stream_ == nullptr) {
      return;
    }
    static const int bom[] = {0xEF, 0xBB, 0xBF};
    while (pending_ < 3) {
      const int c = std::getc(stream_);
      if (c == EOF) {
        break;
      }
      start_[pending_++] = c;
    }
    if (pending_ == 3 && start_[0] == bom[0] && start_[1] == bom[1] && start_[2] == bom[2]) {
      pending_ = 0;
    }
  }
  ~listreader() {
    if (stream_ != nullptr) {
      std::fclose(stream_);
    }
  }
  listreader(const listreader&) = delete;
  listreader& operator=(const listreader&) = delete;

  bool opened() const { return stream_ != nullptr; }

  // The next byte of the list, or EOF.
  int next() {
    if (ended_) {
      return EOF;
    }
    const int c = taken_ < pending_ ? start_[taken_++] : std::getc(stream_);
    if (c == EOF || c == 0x1A) {
      ended_ = true;
      return EOF;
    }
    return c;
  }

 private:
  std::FILE* stream_;
  int start_[3] = {};
  int pending_ = 0;
  int taken_ = 0;
  bool ended_ = false;
};

inline bool isspace(int c) { return iswhite(static_cast<unsigned char>(c)); }

// The line count: every LF, and one more for a last line without one; -1 when
// the list cannot be opened.
inline std::int64_t initialread(const char* path) {
  listreader list(path);
  if (!list.opened()) {
    return -1;
  }
  std::int64_t count = 0;
  int last = '\n';
  for (int c; (c = list.next()) != EOF; last = c) {
    if (c == '\n') {
      ++count;
    }
  }
  return last == '\n' ? count : count + 1;
}

// Whether line (without its LF) is well-formed UTF-8, by the table of
// well-formed byte sequences of the Unicode Standard (chapter 3): each row
// a lead range and the ranges of the bytes that follow it.
inline bool wellformed(const std::string& line) {
  struct row {
    unsigned lead[2];
    unsigned follow[3][2];
    int follows;
  };
  static const row rows[] = {
      {{0xC2, 0xDF}, {{0x80, 0xBF}}, 1},
      {{0xE0, 0xE0}, {{0xA0, 0xBF}, {0x80, 0xBF}}, 2},
      {{0xE1, 0xEC}, {{0x80, 0xBF}, {0x80, 0xBF}}, 2},
      {{0xED, 0xED}, {{0x80, 0x9F}, {0x80, 0xBF}}, 2},
      {{0xEE, 0xEF}, {{0x80, 0xBF}, {0x80, 0xBF}}, 2},
      {{0xF0, 0xF0}, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}, 3},
      {{0xF1, 0xF3}, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}, 3},
      {{0xF4, 0xF4}, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}, 3},
  };
  for (std::size_t at = 0; at < line.size();) {
    const auto c = static_cast<unsigned char>(line[at]);
    if (c < 0x80) {
      ++at;
      continue;
    }
    const row* const end = rows + sizeof rows / sizeof rows[0];
    const row* const found =
        std::find_if(rows, end, [c](const row& r) { return c >= r.lead[0] && c <= r.lead[1]; });
    if (found == end || line.size() - at <= static_cast<std::size_t>(found->follows)) {
      return false;
    }
    for (int i = 0; i < found->follows; ++i) {
      const auto next = static_cast<unsigned char>(line[at + 1 + static_cast<std::size_t>(i)]);
      if (next < found->follow[i][0] || next > found->follow[i][1]) {
        return false;
      }
    }
    at += 1 + static_cast<std::size_t>(found->follows);
  }
  return true;
}

// What the encoding count finds in a list: its lines of well-formed UTF-8
// with bytes beyond ASCII, its lines that are not well-formed, and whether
// any byte is beyond ASCII.
struct utf8counts {
  std::int64_t valid = 0;
  std::int64_t invalid = 0;
  bool beyondascii = false;

  bool operator==(const utf8counts& other) const {
    return valid == other.valid && invalid == other.invalid && beyondascii == other.beyondascii;
  }
  bool operator!=(const utf8counts& other) const { return !(*this == other); }
};

// The same over the lines of bytes, each ended by an LF or by the end.
inline utf8counts utf8countsof(const std::string& bytes) {
  utf8counts counts;
  std::size_t from = 0;
  while (from <= bytes.size()) {
    std::size_t lf = bytes.find('\n', from);
    if (lf == std::string::npos) {
      lf = bytes.size();
    }
    const std::string line = bytes.substr(from, lf - from);
    const bool beyond =
        std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
    counts.beyondascii = counts.beyondascii || beyond;
    if (!wellformed(line)) {
      ++counts.invalid;
    } else if (beyond) {
      ++counts.valid;
    }
    from = lf + 1;
  }
  return counts;
}

// The same over the list at path, read in text mode as the program reads it.
inline utf8counts utf8countsof(const char* path) {
  listreader list(path);
  std::string bytes;
  for (int c; (c = list.next()) != EOF;) {
    bytes += static_cast<char>(c);
  }
  return utf8countsof(bytes);
}

// Loads the list like telquin::read, without the initials: one record per
// line with words (its first three, a missing one empty), words cut to 39
// bytes and cleaned, the same problem reports on out. Sets tables.filled to
// the records filled and returns it; -1 when the list cannot be opened.
inline int read(tablewriter tables, const char* path, std::FILE* out) {
  listreader list(path);
  if (!list.opened()) {
    return -1;
  }
  const int numpeople = tables.numpeople();
  char* fields[3] = {tables.firstname(), tables.surname(), tables.phone()};
  char surplus[slotsize];
  int count = 0;
  std::int64_t line = 1;
  std::int64_t problems = 0;
  int c = list.next();
  while (c != EOF) {
    std::int64_t words = 0;
    int longword = 0;
    for (;;) {
      while (c != EOF && c != '\n' && isspace(c)) {
        c = list.next();
      }
      if (c == EOF || c == '\n') {
        break;
      }
      ++words;
      char* slot = words <= 3 && count < numpeople
                       ? fields[words - 1] + static_cast<std::size_t>(count) * slotsize
                       : surplus;
      std::size_t length = 0;
      for (; c != EOF && !isspace(c); c = list.next(), ++length) {
        if (length < wordlimit) {
          slot[length] = static_cast<char>(c);
        }
      }
      slot[length < wordlimit ? length : wordlimit] = '\0';
      clean(slot);
      if (length > wordlimit && words <= 3 && longword == 0) {
        longword = static_cast<int>(words);
      }
    }
    if (words > 0) {
      if (count < numpeople) {
        for (std::int64_t field = words; field < 3; ++field) {
          fields[field][static_cast<std::size_t>(count) * slotsize] = '\0';
        }
        ++count;
      }
      if ((words != 3 || longword != 0) && ++problems <= 10) {
        std::fprintf(out, "%s line %lld: ", path, static_cast<long long>(line));
        if (words != 3) {
          std::fprintf(out, "expected first name, surname and phone number, found %lld word%s",
                       static_cast<long long>(words), words == 1 ? "" : "s");
          if (longword != 0) {
            std::fprintf(out, "; word %d is longer than 39 bytes, cut to its first 39", longword);
          }
        } else {
          std::fprintf(out, "word %d is longer than 39 bytes, cut to its first 39", longword);
        }
        std::fprintf(out, "\n");
      }
    }
    if (c == '\n') {
      ++line;
      c = list.next();
    }
  }
  if (problems > 10) {
    std::fprintf(out, "%s: %lld more line%s with problems\n", path,
                 static_cast<long long>(problems - 10), problems - 10 == 1 ? "" : "s");
  }
  if (problems > 0) {
    std::fprintf(out, "\n");
  }
  tables.setfilled(count);
  return count;
}

// Writes into ptemp (80 characters at least) the field of record count of the
// first table, one space and the field of record count of the second table.
inline void concat(char* ptemp, const char* firstname, const char* surname, int count) {
  const std::size_t at = static_cast<std::size_t>(count) * slotsize;
  const std::size_t firstlength = std::strlen(firstname + at);
  std::memcpy(ptemp, firstname + at, firstlength);
  ptemp[firstlength] = ' ';
  std::strcpy(ptemp + firstlength + 1, surname + at);
}

// The number lookup the plain way, after both passes: when searching is
// made only of digits and " +-_()./" with three digits or more, every record
// that neither pass printed and whose phone without those bytes holds the
// digits (found with strstr) is printed first name first. Whether the
// reverse pass printed a record is asked again with concat and strncmp.
inline bool plainnumbers(const phonetables& tables, const char* listed, const char* searching,
                         std::FILE* out) {
  const char* punctuation = " +-_()./";
  char digits[80];
  std::size_t digitcount = 0;
  for (const char* p = searching; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits[digitcount++] = *p;
    } else if (std::strchr(punctuation, *p) == nullptr) {
      return false;
    }
  }
  digits[digitcount] = '\0';
  if (digitcount < 3) {
    return false;
  }
  bool printed = false;
  const std::size_t namelength = std::strlen(searching);
  for (int count = 0; count < tables.filled(); ++count) {
    const std::size_t at = static_cast<std::size_t>(count) * slotsize;
    char kept[slotsize];
    std::size_t length = 0;
    for (const char* p = tables.phone() + at; *p != '\0'; ++p) {
      if (std::strchr(punctuation, *p) == nullptr) {
        kept[length++] = *p;
      }
    }
    kept[length] = '\0';
    char temp[80];
    concat(temp, tables.surname(), tables.firstname(), count);
    lower(temp);
    if (listed[count] == 'y' || std::strncmp(temp, searching, namelength) == 0 ||
        std::strstr(kept, digits) == nullptr) {
      continue;
    }
    std::fprintf(out, "%-18s %-18s %-24s\n", tables.firstname() + at, tables.surname() + at,
                 tables.phone() + at);
    printed = true;
  }
  return printed;
}

// One search the plain way: prompt, one line read byte by byte (a CR before
// the LF belongs to the line end, a NUL ends the search text), then both
// passes, each record joined into temp with concat, folded with lower, cut
// and compared with strcmp, and every match printed with printf. A line of
// 80 bytes or more gets the too-long message and the search returns (the
// program itself would end there). At the end of input, with no byte read,
// it writes the line end and returns false: the program ends there.
inline bool mysearch(const phonetables& tables, char* listed, std::FILE* in, std::FILE* out) {
  const char* firstname = tables.firstname();
  const char* surname = tables.surname();
  const char* phone = tables.phone();
  const int numpeople = tables.filled();
  char found = 'n';
  for (int count = 0; count < numpeople; ++count) {
    listed[count] = 'n';
  }
  std::fprintf(out, "Enter a part of the name: ");
  std::fflush(out);
  char buffer[256];
  std::size_t length = 0;
  bool ended = std::feof(in) || std::ferror(in);
  if (!ended) {
    while (length < 255) {
      int c = std::getc(in);
      ended = c == EOF && length == 0;
      if (c == EOF || c == '\n') {
        break;
      }
      if (c == '\r') {
        const int next = std::getc(in);
        if (next == '\n') {
          break;
        }
        if (next != EOF) {
          std::ungetc(next, in);
        }
      }
      buffer[length++] = static_cast<char>(c);
    }
  }
  buffer[length] = '\0';
  std::fprintf(out, "\n");
  if (ended) {
    return false;
  }
  if (length > 79) {
    std::fprintf(out, "Search string too long!  Re-start the program and stop messing around!\n\n");
    return true;
  }
  char searching[80];
  std::strcpy(searching, buffer);  // stops at a NUL inside the line
  const std::size_t namelength = std::strlen(searching);
  lower(searching);
  clean(searching);

  char temp[80];
  for (int count = 0; count < numpeople; ++count) {
    const std::size_t at = static_cast<std::size_t>(count) * slotsize;
    concat(temp, firstname, surname, count);
    lower(temp);
    temp[namelength] = '\0';
    if (std::strcmp(temp, searching) == 0) {
      std::fprintf(out, "%-18s %-18s %-24s\n", firstname + at, surname + at, phone + at);
      found = 'y';
      listed[count] = 'y';
    }
  }
  for (int count = 0; count < numpeople; ++count) {
    if (listed[count] == 'y') {
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(count) * slotsize;
    concat(temp, surname, firstname, count);
    lower(temp);
    temp[namelength] = '\0';
    if (std::strcmp(temp, searching) == 0) {
      std::fprintf(out, "%-18s %-18s %-24s\n", surname + at, firstname + at, phone + at);
      found = 'y';
    }
  }
  if (plainnumbers(tables, listed, searching, out)) {
    found = 'y';
  }
  if (found == 'n') {
    std::fprintf(out, "** No matches **");
  }
  return true;
}

}  // namespace telquin::plain
