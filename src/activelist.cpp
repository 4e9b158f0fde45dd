// The list in use and its reloading.
#include "activelist.h"

#include <cstring>

#include "console.h"
#include "listfile.h"

namespace telquin {

loadstatus activelist::load(std::FILE* reports) {
  // Taken before the count, so that a change made while the list is read
  // shows as a change at the next search.
  seen_ = stampof(path_.c_str());
  loadedlist fresh = loadlist(path_.c_str(), reports);
  if (fresh.status == loadstatus::unreadable) {
    reason_ = fresh.reason;
    return fresh.status;
  }
  if (fresh.status != loadstatus::loaded) {
    return fresh.status;
  }
  auto freshflags = std::make_unique<listedflags>(fresh.tables->numpeople());
  if (!freshflags->created()) {
    return loadstatus::toolarge;
  }
  tables_ = std::move(fresh.tables);
  flags_ = std::move(freshflags);
  // A UTF-8 list is shown, and typed at, in UTF-8 (on Windows the console
  // has a legacy code page until then).
  if (tables_->encoding().utf8) {
    useutf8console();
  }
  return loadstatus::loaded;
}

std::string activelist::unreadabletext() const {
  if (!named_) {
    return missinglisttext;
  }
  return "***Phone number list " + path_ + " cannot be read: " + std::strerror(reason_) + "***";
}

void reloadifchanged(activelist& list, std::FILE* out) {
  if (!list.changed()) {
    return;
  }
  const char* path = list.path().c_str();
  switch (list.load(out)) {
    case loadstatus::loaded: {
      const int people = list.tables().filled();
      std::fprintf(out, "%s changed: %d %s on the list\n\n", path, people,
                   people == 1 ? "person" : "people");
      break;
    }
    case loadstatus::unreadable:
      std::fprintf(out, "%s cannot be read now: %s; searching the list as loaded before\n\n", path,
                   std::strerror(list.reason()));
      break;
    case loadstatus::toolarge:
      std::fprintf(out,
                   "%s changed, but there is not enough memory to load it; searching the list "
                   "as loaded before\n\n",
                   path);
      break;
  }
}

}  // namespace telquin
