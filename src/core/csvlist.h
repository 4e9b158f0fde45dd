// The CSV reader of address books: the header line of an export (Google
// Contacts, Outlook, or a plain one of name and phone columns) read into
// what each column holds, the records after it read into rows of a contact
// sink, and the record starts at which a large file may be split among
// workers. Its input is UTF-8 text, or any bytes; it knows nothing of the
// tables or the slots behind the sink.
//
// Fields follow RFC 4180 (quoted fields, doubled quotes, line ends inside
// quotes), read leniently as spreadsheets do: a quote anywhere in a field
// begins a quoted stretch, which the next lone quote ends, and a field may
// mix quoted and plain stretches ("ab"cd is abcd). So whether a line end
// ends a record depends only on whether the quotes before it are even in
// number, which is what lets csvborders find record starts by counting
// quotes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "contactsink.h"

namespace telquin {

// What a column of a header holds.
enum class csvrole : unsigned char {
  none,          // a column the reader does not read
  first,         // a first (given) name
  middle,        // a middle (additional) name, shown after the first name
  last,          // a surname (family name)
  fullname,      // a whole name, of which the last word is the surname
  organisation,  // the surname of a record with no name
  phone,         // one phone number
  phones,        // Google's value, of phone numbers parted by " ::: "
};

// What a header says: the separator and what each of its columns holds.
struct csvcolumns {
  char separator = '\0';       // ',', ';' or a tab; '\0' when the line is no header
  std::size_t recordsat = 0;   // where the records begin: after the header's line end
  std::vector<csvrole> roles;  // one a column, up to the last one read
  bool threewords = false;     // a line of three words without ',' or ';': never a header

  // At least one name (or organisation) column and one phone column.
  bool usable() const;
};

// Reads the header, the first line of text (after a UTF-8 byte order mark):
// its separator, ',' or ';', or a tab when tabsallowed, and the role of
// each of its columns, named without regard to case and the spaces around
// them. Where several separators appear, the one that makes the header
// usable with the most columns read wins, then ',' before ';' before tab.
// A first line with a quoted stretch that does not end in it is no header.
// A first line "sep=;" (or "sep=," or, where allowed, "sep=" and a tab),
// which spreadsheets write, makes the line after it the header, parted by
// that separator alone.
csvcolumns csvheader(std::string_view text, bool tabsallowed);

// Reads the records of text (no header) into sink: one row for every phone
// of a record, in column order; the first and middle names joined by a
// space as the first name; the last name as the surname; where both are
// empty, a whole name's last word as the surname and the words before it
// as the first name, or where it holds a comma ("Okafor, Grace") what is
// before the first comma as the surname and what is after it as the first
// name; where that is empty too, the organisation as the
// surname. Spaces and tabs around every value are left out, and a line end
// inside one becomes a space. A record with a name but no phone is counted
// by withoutphone(); one with phones and no name at all gives rows with
// both names empty; one with neither is skipped like a blank line; a
// record with a quoted field that never ends is reported by its first
// line, and the reading goes on at the line after that one. firstline is
// the number of text's first line in the file.
void readcsv(std::string_view text, std::int64_t firstline, const csvcolumns& columns,
             contactsink& sink);

// Offsets into text, 0 the first, at which it may be split into about
// pieces stretches that begin at record starts: just after line ends where
// the quotes before them are even in number. Reading each stretch alone,
// with its own first line, makes the same calls on a sink as reading text
// whole.
std::vector<std::size_t> csvborders(std::string_view text, int pieces);

}  // namespace telquin
