// The phone tables: the tables of one list as one object. Three field tables
// of numpeople slots of slotsize characters (first name, surname, phone) and
// the initials table (initialsat), each created in one piece and asked for large pages,
// with the list's encoding and how many records the loading filled. Only the
// loading writes them, through a tablewriter; everyone else reads them
// through const.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bounds.h"
#include "listencoding.h"

namespace telquin {

// Creates one table of bytes bytes, with large pages asked for; empty when
// it cannot be had.
std::unique_ptr<char[]> createtable(std::size_t bytes);

// Gives back a table that fieldtable made.
struct fieldtablefree {
  std::size_t bytes = 0;  // of the table
  void operator()(char* table) const;
};
using fieldtablememory = std::unique_ptr<char[], fieldtablefree>;

// Creates one of the phone tables, of bytes bytes: as createtable, but where
// the system offers large pages, one of them or more begins the table, so
// that only its end, past the last whole one, is taken in small pages, one
// fault each; empty when it cannot be had.
fieldtablememory fieldtable(std::size_t bytes);

// The words of a UTF-8 list that take more bytes than a slot holds, in list
// order: the key (record * 3 + field) of each, and where its NUL-terminated
// bytes begin. A piece of the list loaded on its own keeps its own, which
// are added to the tables' after those of the pieces before it.
struct longwords {
  std::vector<std::uint64_t> keys;
  std::vector<std::uint32_t> offsets;
  std::vector<char> bytes;

  // Keeps the length bytes at word as the whole word of a field (0 to 2) of
  // record, which comes after every record kept so far.
  void keep(int record, int field, const char* word, std::size_t length);
  // Adds the words of a later piece, whose records moved by shift.
  void append(const longwords& later, int shift = 0);
};

class phonetables {
 public:
  // Creates the tables for people records (none when it is 0 or less) of a
  // list read as encoding says; created() says whether they could be had.
  phonetables(int people, listencoding encoding);
  bool created() const { return created_; }

  // Where the slots of a record begin in each field table.
  static std::size_t slotat(int record) { return static_cast<std::size_t>(record) * slotsize; }
  // Where the initials of a record on a side (0 for "first surname", 1 for
  // "surname first") begin: two bytes each. The records are kept in runs of
  // initialsrun, a side of a run after the other, so that a pass reads only
  // its side's bytes, in long stretches, and each byte it reads is of a
  // record it looks at. In size_t, as 4 * record passes the int range.
  static constexpr std::size_t initialsrun = 8192;
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a record and a side, as passway has them
  static std::size_t initialsat(int record, std::size_t side) {
    const auto at = static_cast<std::size_t>(record);
    return (at / initialsrun * 2 + side) * initialsrun * 2 + at % initialsrun * 2;
  }
  // The bytes of the initials of records from 0 up to (not with) to, of
  // whole runs: the table holds those of numpeople.
  static std::size_t initialsbytes(int to) {
    return (static_cast<std::size_t>(to) + initialsrun - 1) / initialsrun * initialsrun * 4;
  }

  int numpeople() const { return numpeople_; }  // the records there is room for
  int filled() const { return filled_; }        // the records loaded: a search looks at these
  const listencoding& encoding() const { return encoding_; }
  const char* firstname() const { return firstname_.get(); }
  const char* surname() const { return surname_.get(); }
  const char* phone() const { return phone_.get(); }
  // Two a record and a side, where initialsat says.
  const char* initials() const { return initials_.get(); }

  // The whole word of a field slot: the slot itself, or for a word of a
  // UTF-8 list that has more bytes than a slot holds (up to 39 characters
  // of up to four bytes each), the word kept apart; its slot holds the
  // word's start, cut at a whole character, and longmark in its last byte.
  const char* word(const char* slot) const {
    return long_.keys.empty() || slot[wordlimit] != longmark ? slot : longword(slot);
  }
  static constexpr char longmark = '\x01';
  // The bytes the long words take apart from the slots.
  std::size_t longbytes() const { return long_.bytes.size() + long_.keys.size() * 12; }

 private:
  friend class tablewriter;
  const char* longword(const char* slot) const;

  int numpeople_;
  int filled_ = 0;
  listencoding encoding_;
  fieldtablememory firstname_, surname_, phone_, initials_;
  bool created_ = false;
  longwords long_;
};

// What the loading writes through: the slots and initials of the tables,
// and at the end how many records it filled.
class tablewriter {
 public:
  explicit tablewriter(phonetables& tables) : tables_(tables) {}
  char* firstname() const { return tables_.firstname_.get(); }
  char* surname() const { return tables_.surname_.get(); }
  char* phone() const { return tables_.phone_.get(); }
  char* initials() const { return tables_.initials_.get(); }
  int numpeople() const { return tables_.numpeople_; }
  const listencoding& encoding() const { return tables_.encoding_; }
  void setfilled(int records) const { tables_.filled_ = records; }
  // Adds the long words of the next piece loaded, whose records moved by
  // shift (down, where blank lines before them left records unused).
  void addlongwords(const longwords& piece, int shift = 0) const {
    tables_.long_.append(piece, shift);
  }

 private:
  phonetables& tables_;
};

}  // namespace telquin
