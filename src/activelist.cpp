// The list in use and its reloading.
#include "activelist.h"

#include <cstring>
#include <limits>

#include "codepage.h"
#include "listfile.h"
#include "loader.h"

namespace telquin {

loadresult activelist::load(std::FILE* reports) {
  // Taken before the count, so that a change made while the list is read
  // shows as a change at the next search.
  seen_ = stampof(path_.c_str());
  std::int64_t lines = 0;
  listencoding encoding;
  {
    listfile counted;
    if (!counted.open(path_.c_str())) {
      reason_ = counted.reason();
      return loadresult::unreadable;
    }
    lines = initialread(counted, &encoding);
  }
  if (lines > std::numeric_limits<int>::max()) {
    return loadresult::toolarge;
  }
  auto fresh = std::make_unique<directory>(static_cast<int>(lines));
  if (!fresh->created()) {
    return loadresult::toolarge;
  }
  fresh->encoding = encoding;
  listfile loading;
  if (!loading.open(path_.c_str())) {
    reason_ = loading.reason();
    return loadresult::unreadable;
  }
  read(*fresh, loading, path_.c_str(), reports);
  tables_ = std::move(fresh);
  // A UTF-8 list is shown, and typed at, in UTF-8 (on Windows the console
  // has a legacy code page until then).
  if (tables_->encoding.utf8) {
    useutf8console();
  }
  return loadresult::loaded;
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
    case loadresult::loaded: {
      const int people = list.tables().filled;
      std::fprintf(out, "%s changed: %d %s on the list\n\n", path, people,
                   people == 1 ? "person" : "people");
      break;
    }
    case loadresult::unreadable:
      std::fprintf(out, "%s cannot be read now: %s; searching the list as loaded before\n\n", path,
                   std::strerror(list.reason()));
      break;
    case loadresult::toolarge:
      std::fprintf(out,
                   "%s changed, but there is not enough memory to load it; searching the list "
                   "as loaded before\n\n",
                   path);
      break;
  }
}

}  // namespace telquin
