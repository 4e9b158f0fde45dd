// The search of the phone tables: the search text prepared (folded as the
// list's names are, cleaned), the forward pass (first name, surname) and the
// reverse pass (surname, first name), where asked for the word passes (the
// same joined names from a later word of their first field), then the lookup
// by phone number, each result a line through the results module. The search
// owns its word marks; the tables are only read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "phonetables.h"
#include "results.h"

namespace telquin {

// Where the first names and the surnames of the records have a later word,
// a byte a record each, as the word passes look at them: null where they
// are not known.
struct laterwordstarts {
  const unsigned char* firstnames = nullptr;
  const unsigned char* surnames = nullptr;
};

// What the searches of one set of tables keep beside them. The name passes
// keep nothing: the reverse pass asks the forward pass's rule again of the
// records it finds. Made with laterwords, the searches also run the word
// passes, which mark the records the first of them prints (one byte a
// record, made once with the tables, so that a search allocates nothing),
// for the second and the number lookup.
class searchmarks {
 public:
  explicit searchmarks(int people, bool laterwords = false);
  bool created() const { return size_ == 0 || !words_ || marks_ != nullptr; }
  // Whether the searches run the word passes; their marks, or null.
  bool laterwords() const { return words_; }
  char* wordmarks() { return marks_.get(); }

  // What each record's two fields of tables hold of a later word (none, the
  // folded first byte of the only one, or read the slot), two bytes a
  // record, so that the word passes read few slots: made at the first
  // search with the word passes, and again for other tables; null where it
  // cannot be had.
  laterwordstarts laterwordfields(const phonetables& tables, int workers);

 private:
  std::size_t size_;
  bool words_;
  std::unique_ptr<char[]> marks_;
  std::unique_ptr<char[]> fields_;
  const phonetables* fieldsof_ = nullptr;  // the tables fields_ was made for
  int fieldsfilled_ = -1;                  // and how many records they had then
};

// What a search did: whether it found anyone, and when its rows could not
// be written, the system's reason (the search stopped there).
struct searchresult {
  bool found = false;
  int writeerror = 0;
};

// One search for typed (a NUL ends it; at most searchlimit bytes of it are
// used), folded and cleaned here: prints on out the result lines of the
// forward and the reverse pass, then, when marks were made with laterwords,
// those of the two word passes, then those of the number lookup, and says
// whether it printed any; each record at most once. marks must have room for
// the tables' records.
// Writes no no-match text. The passes run on workers workers, or on as many
// as the worker rule gives for the tables when it is 0; the lines are the
// same whatever the count. A write that fails ends the search: no more
// lines are laid out.
searchresult findpeople(const phonetables& tables, searchmarks& marks, const char* typed,
                        rowoutput out = {}, int workers = 0);

// The people a search finds, in the order its rows come, for a caller that
// shows some of them (the finder): the record of each, in groups: the
// forward pass's, the reverse pass's, the two word passes' (where there are
// word marks) and the number lookup's. The rows of the first, third and
// fifth group are first name first, the others surname first.
struct foundpeople {
  std::vector<int> records;
  std::array<std::size_t, 5> groupends{};  // where each group ends in records
  bool forwardway(std::size_t index) const {
    std::size_t group = 0;
    while (group + 1 < groupends.size() && index >= groupends[group]) {
      ++group;
    }
    return group % 2 == 0;
  }
};

// Finds what findpeople finds for typed, and lays out nothing.
foundpeople findmatches(const phonetables& tables, searchmarks& marks, const char* typed,
                        int workers = 0);

// Whether every person a search for typed finds was found by one for
// earlier: typed, folded and composed as a search prepares it, begins with
// earlier (which is not empty), and both or neither are numbers.
bool narrows(const phonetables& tables, const char* earlier, const char* typed);

// What findmatches finds for typed, looked for among the people earlier
// found alone (for a text that typed narrows, as narrows says).
foundpeople narrowmatches(const phonetables& tables, searchmarks& marks, const char* typed,
                          foundpeople earlier, int workers = 0);

// The row of the index-th person found, as findpeople prints it, without
// its line end: with the controls hidden when terminal.
std::string foundrow(const phonetables& tables, const foundpeople& found, std::size_t index,
                     bool terminal);

}  // namespace telquin
