// What a reader of an address book hands on: one row for every phone number
// of a person, the person's name with it, the cards or records it cannot
// read, and how many had no phone at all. The readers of vCard and CSV
// files write to it; the loading behind it cuts the fields to their slots
// and fills the tables, so that the readers know nothing of the tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telquin {

class contactsink {
 public:
  virtual ~contactsink() = default;

  // One row: the first name (given and additional names, parted by spaces),
  // the surname and one phone number, each as UTF-8 text to show, already
  // unescaped, decoded and unfolded, with spaces as spaces. Any field may be
  // empty or longer than a slot; the sink cuts it.
  virtual void row(std::string_view first, std::string_view surname, std::string_view phone) = 0;

  // A card or record that cannot be read, skipped whole: the number of its
  // first line in the file (from 1), and what is wrong, in a few words
  // ("no END:VCARD", "a quoted field that never ends").
  virtual void unreadable(std::int64_t line, std::string_view reason) = 0;

  // A problem in a card or record that is still read, by the number of the
  // line it is on ("unknown character set X-MAC-ROMAN").
  virtual void noticed(std::int64_t line, std::string_view what) = 0;

  // A card or record that holds a name but no phone number, skipped.
  virtual void withoutphone() = 0;

  // Turns bytes that a card says are in the character set charset (its
  // CHARSET= parameter) into UTF-8 in utf8; false, leaving utf8 alone, for
  // a character set it does not know, which the reader reports with
  // noticed() and whose bytes it keeps as they are.
  virtual bool convert(std::string_view charset, std::string_view bytes, std::string& utf8) = 0;
};

}  // namespace telquin
