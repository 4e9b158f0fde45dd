// What the finder on the terminal (--live) needs of the list, as an
// interface it is given: the people found for a text, in the order the
// dialogue shows them, their rows and phones, and Tab's completion. The
// program gives it the list in use (finding.h); the tests may give it a
// stand-in. The finder itself knows no tables.
#pragma once

#include <cstddef>
#include <string>

#include "consoleport.h"

namespace telquin {

class findersource {
 public:
  virtual ~findersource() = default;

  // Finds the people for text (a NUL-free search text), after looking at
  // the list as the dialogue does before each search.
  virtual void find(const std::string& text) = 0;

  // How many people the last find found, and how many the list holds.
  virtual std::size_t foundcount() const = 0;
  virtual std::size_t people() const = 0;

  // The row of the index-th person found (below foundcount), as the
  // dialogue prints it, without its line end: to a terminal (controls as
  // '?') when forterminal, else with its bytes as they are.
  virtual std::string row(std::size_t index, bool forterminal) const = 0;

  // The phone number of the index-th person found as its row shows it,
  // without the padding.
  virtual std::string phone(std::size_t index) const = 0;

  // Tab's completion of typed, with at most most names.
  virtual completion complete(const std::string& typed, std::size_t most) = 0;
};

}  // namespace telquin
