// The list in use: which file it is, the tables loaded from it, and what
// the file they were read from looked like then (its stamp, taken from the
// open file the load read), so that a list edited, replaced or renamed over
// while the program runs is loaded again before the next search. A
// load fills fresh tables and switches over only once it has finished, so a
// search never sees a list half loaded, and a load that fails keeps the
// tables in use and counts as no load: the next search tries again. A list
// that is no regular file (a pipe, standard input) is read once, and never
// looked at again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "filestamp.h"
#include "loadlist.h"
#include "phonetables.h"
#include "search.h"
#include "texts.h"

namespace telquin {

class activelist {
 public:
  // named: the path came from the command line or the environment, so
  // messages name it and give the system's reason. workers: the worker
  // count given for the work on this list (TELQUIN_THREADS), 0 for none.
  // laterwords: the searches also run the word passes (searchmarks).
  // form: what the command line says of the list's kind and code page.
  activelist(std::string path, bool named, int workers = 0, bool laterwords = false,
             listform form = listform{})
      : path_(std::move(path)),
        named_(named),
        workers_(workers),
        laterwords_(laterwords),
        form_(std::move(form)) {}

  // Loads the list into fresh tables and switches over to them when that has
  // finished. Problem reports go to reports in speaker's form, with the
  // list's name shown with its controls hidden when hidecontrols (reports is
  // a terminal). aftercount, for tests, runs between the load's count and its
  // filling.
  loadstatus load(std::FILE* reports, bool hidecontrols, voice speaker = voice::dialogue,
                  const std::function<void()>& aftercount = nullptr);

  // Whether the list should be loaded again before a search: the file at
  // its path now is another, or differs from the one loaded as that was
  // when the load opened it, or the last load failed. Never for a list that
  // is no regular file.
  bool changed() const { return !held_ && (failed() || stampof(path_.c_str()) != loadedstamp_); }

  // Whether the last load failed in another way, or on another state of the
  // file, than the failure before it: each is told once.
  bool newfailure() const { return newfailure_; }

  // The tables in use and what the searches keep beside them; only after a
  // load has succeeded.
  const phonetables& tables() const { return *tables_; }
  searchmarks& marks() { return *marks_; }
  bool hastables() const { return tables_ != nullptr; }

  const std::string& path() const { return path_; }
  // The worker count given for the load and the searches, 0 to let the
  // worker rule decide by the list's size.
  int workers() const { return workers_; }
  // Why the last load found the list unreadable: the system's reason, or
  // that it never ended.
  std::string whyunreadable() const;

  // The message for a list that cannot be read, without line ends and
  // without the form a voice gives it (failuretext), with the path's
  // controls hidden when hidecontrols: the default list's text as it has
  // always been, a named list's with its path and why.
  std::string unreadabletext(bool hidecontrols) const;

 private:
  // One failed load: the file at the path once it had failed, and why.
  struct failure {
    filestamp stamp;
    loadstatus status = loadstatus::loaded;
    int reason = 0;
    bool operator==(const failure& other) const {
      return stamp == other.stamp && status == other.status && reason == other.reason;
    }
  };

  std::string path_;
  bool named_;
  int workers_;
  bool laterwords_;
  listform form_;
  std::unique_ptr<phonetables> tables_;
  std::unique_ptr<searchmarks> marks_;
  filestamp loadedstamp_;    // the file the tables in use came from, when opened
  bool held_ = false;        // the tables in use came from a list read once
  bool newfailure_ = false;  // the last load failed otherwise than the one before
  failure failure_;          // the last load's failure; its status is loaded after a load
  bool failed() const { return failure_.status != loadstatus::loaded; }
};

// Before a search: when the list's file has changed, loads it again and
// says so on out in one line, or says in one line that the tables in use
// stay because it cannot be loaded now (once for each new state of the file).
// hidecontrols: out is a terminal, which is shown no control of a path.
void reloadifchanged(activelist& list, std::FILE* out, bool hidecontrols);

}  // namespace telquin
