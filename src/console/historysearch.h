// The reverse incremental search of the search line's history (Ctrl-R), as
// a state free of any terminal: the text looked for, the earlier search
// found to hold it and where, and the prompt that shows them. Texts are
// compared folded as a search folds them, so that `zoe` finds `Zoë`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editbuffer.h"

namespace telquin {

// Where the rightmost place in line is from which line, folded, begins with
// text folded (at a cluster boundary in clusters mode); npos when there is
// none. A text that folds to nothing is found at the end of the line.
std::size_t foldedfind(const std::string& line, const std::string& text, editmode mode);

class historysearch {
 public:
  // A search over earlier (the newest last) from the line being edited,
  // with its cursor; lasttext is what the search before this one looked
  // for, which Ctrl-R takes while nothing is typed. earlier is kept by
  // reference, and must outlive the search.
  historysearch(const std::vector<std::string>& earlier, std::string line, std::size_t cursor,
                editmode mode, std::string lasttext);

  // A typed text: the text looked for grows by it, and the newest search
  // from the one shown on that holds it is shown. False when none does: the
  // line shown stays, and the search has failed.
  bool type(const std::string& typed);
  // Ctrl-R: the next older search that holds the text, other than the line
  // shown; with no text yet, the text of the search before. False when
  // there is none.
  bool older();
  // Backspace: back to where the search was before the last text typed.
  // False when nothing has been typed.
  bool widen();

  const std::string& text() const { return frames_.back().text; }
  bool failed() const { return frames_.back().failed || stepfailed_; }
  // The line to show, and the cursor in it: where the text was found.
  const std::string& line() const;
  std::size_t cursor() const { return frames_.back().cursor; }
  // Which earlier search is shown: its index, or earlier's size for the
  // line the search began from.
  std::size_t shown() const { return frames_.back().index; }
  // "(reverse-i-search)`TEXT': ", or "(failed reverse-i-search)`TEXT': ".
  std::string prompt() const;

 private:
  struct frame {
    std::string text;
    std::size_t index;
    std::size_t cursor;
    bool failed;
  };
  // Looks for text from the earlier search at index down to the oldest,
  // passing over those equal to skipped; true with frame set when found.
  bool lookfrom(std::size_t index, const std::string& text, const std::string* skipped,
                frame& found) const;

  const std::vector<std::string>& earlier_;
  std::string startline_;
  editmode mode_;
  std::string lasttext_;
  std::vector<frame> frames_;  // the first for nothing typed, then one a typed text
  bool stepfailed_ = false;    // the last Ctrl-R found nothing older
};

}  // namespace telquin
