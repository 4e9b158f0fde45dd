// The list in use and its reloading.
#include "activelist.h"

#include <cstring>
#include <string>

#include "bounds.h"
#include "shown.h"
#include "texts.h"

namespace telquin {

loadstatus activelist::load(std::FILE* reports, bool hidecontrols, voice speaker,
                            const std::function<void()>& aftercount) {
  const std::string shown = shownname(path_, hidecontrols);
  loadedlist fresh =
      loadlist(path_.c_str(), reports, shown.c_str(), workers_, speaker, aftercount, form_);
  std::unique_ptr<searchmarks> freshmarks;
  if (fresh.status == loadstatus::loaded) {
    freshmarks = std::make_unique<searchmarks>(fresh.tables->numpeople(), laterwords_);
    if (!freshmarks->created()) {
      fresh.status = loadstatus::toolarge;
    }
  }
  if (fresh.status != loadstatus::loaded) {
    // The path's stamp, not the open file's: there may have been no file to
    // open, and the same failure on the same file is told once.
    const failure now{stampof(path_.c_str()), fresh.status, fresh.reason};
    newfailure_ = !(now == failure_);
    failure_ = now;
    return fresh.status;
  }
  tables_ = std::move(fresh.tables);
  marks_ = std::move(freshmarks);
  // The file the tables were read from, as it was when the load opened it:
  // a change made since, or another file renamed over the path meanwhile,
  // shows as a change at the next search.
  loadedstamp_ = fresh.stamp;
  held_ = fresh.held;
  failure_ = failure{};
  newfailure_ = false;
  return loadstatus::loaded;
}

std::string activelist::whyunreadable() const {
  return failure_.status == loadstatus::endless
             ? "it is not a regular file and has not ended within " +
                   std::to_string(heldlimit >> 30) + " GiB"
             : std::strerror(failure_.reason);
}

std::string activelist::unreadabletext(bool hidecontrols) const {
  if (!named_ && failure_.status == loadstatus::unreadable) {
    return missinglisttext;
  }
  return "Phone number list " + shownname(path_, hidecontrols) +
         " cannot be read: " + whyunreadable();
}

void reloadifchanged(activelist& list, std::FILE* out, bool hidecontrols) {
  if (!list.changed()) {
    return;
  }
  const loadstatus status = list.load(out, hidecontrols);
  const std::string path = shownname(list.path(), hidecontrols);
  if (status == loadstatus::loaded) {
    const int people = list.tables().filled();
    std::fprintf(out, "%s changed: %d %s on the list\n\n", path.c_str(), people,
                 peopleword(people));
    return;
  }
  if (!list.newfailure()) {
    return;
  }
  if (status == loadstatus::toolarge) {
    std::fprintf(out,
                 "%s changed, but there is not enough memory to load it; searching the list "
                 "as loaded before\n\n",
                 path.c_str());
  } else {
    std::fprintf(out, "%s cannot be read now: %s; searching the list as loaded before\n\n",
                 path.c_str(), list.whyunreadable().c_str());
  }
}

}  // namespace telquin
