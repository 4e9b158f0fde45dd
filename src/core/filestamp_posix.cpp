// The file stamp from stat, with the modification time to the nanosecond
// where the file system keeps it.
#include <sys/stat.h>

#include "filestamp.h"

namespace telquin {

filestamp stampof(const char* path) {
  struct stat status {};
  filestamp stamp;
  if (stat(path, &status) != 0 || S_ISDIR(status.st_mode)) {
    return stamp;
  }
  stamp.present = true;
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.modified = status.st_mtim.tv_sec;
  stamp.modifiedfraction = status.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace telquin
