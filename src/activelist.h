// The list in use: which file it is, the tables loaded from it, and what
// the file looked like then (size and modification time), so that a list
// edited while the program runs is loaded again before the next search. A
// load fills fresh tables and switches over only once it has finished, so a
// search never sees a list half loaded, and a load that fails keeps the
// tables in use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "filestamp.h"
#include "loadlist.h"
#include "phonetables.h"
#include "search.h"

namespace telquin {

class activelist {
 public:
  // named: the path came from the command line or the environment, so
  // messages name it and give the system's reason.
  activelist(std::string path, bool named) : path_(std::move(path)), named_(named) {}

  // Loads the list into fresh tables and switches over to them when that has
  // finished, and the console to UTF-8 for a UTF-8 list. Problem reports go
  // to reports.
  loadstatus load(std::FILE* reports);

  // Whether the file now differs from when it was last loaded or last
  // found unreadable.
  bool changed() const { return stampof(path_.c_str()) != seen_; }

  // The tables in use and the search's flags for them; only after a load
  // has succeeded.
  const phonetables& tables() const { return *tables_; }
  listedflags& flags() { return *flags_; }
  bool hastables() const { return tables_ != nullptr; }

  const std::string& path() const { return path_; }
  // The system's error number from the last load that found it unreadable.
  int reason() const { return reason_; }

  // The message for a list that cannot be read, without line ends: the
  // default list's text as it has always been, a named list's with its path
  // and the system's reason.
  std::string unreadabletext() const;

 private:
  std::string path_;
  bool named_;
  std::unique_ptr<phonetables> tables_;
  std::unique_ptr<listedflags> flags_;
  filestamp seen_;  // the file as the last load found it
  int reason_ = 0;  // errno of the last load that found it unreadable
};

// Before a search: when the list's file has changed, loads it again and
// says so on out in one line, or says in one line that the tables in use
// stay because it cannot be loaded now.
void reloadifchanged(activelist& list, std::FILE* out);

}  // namespace telquin
