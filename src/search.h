// The search of the phone tables: the search text prepared (folded as the
// list's names are, cleaned), the forward pass (first name, surname) and the
// reverse pass (surname, first name), then the lookup by phone number, each
// result a line through the results module. The search owns its listed
// flags; the tables are only read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// Tab's candidates follow the search's passes; the dialogue, which offers
// both, finds them here.
#include "candidates.h"
#include "phonetables.h"

namespace telquin {

// The listed flags of the searches of one set of tables: 'y' for each record
// the current search printed in its forward pass, 'n' for the others. Made
// once with the tables, so that a search allocates nothing.
class listedflags {
 public:
  explicit listedflags(int people);
  bool created() const { return size_ == 0 || flags_ != nullptr; }
  const char* flags() const { return flags_.get(); }
  char* listed() { return flags_.get(); }
  // Sets the flags of the first records records to 'n', as each search
  // begins.
  void unlistall(int records);

 private:
  std::size_t size_;
  std::unique_ptr<char[]> flags_;
};

// One search for typed (a NUL ends it; at most searchlimit bytes of it are
// used), folded and cleaned here: prints on out the result lines of the
// forward and the reverse pass, then those of the number lookup, and
// returns whether it printed any. flags must have room for the tables'
// records. Writes no no-match text. The passes run on workers workers, or
// on as many as the worker rule gives for the tables when it is 0; the
// lines are the same whatever the count.
bool findpeople(const phonetables& tables, listedflags& flags, const char* typed,
                std::FILE* out = stdout, int workers = 0);

}  // namespace telquin
