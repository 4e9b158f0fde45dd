// The file stamp from stat and fstat, with the times to the nanosecond
// where the file system keeps them.
#include <sys/stat.h>

#include "filestamp.h"

namespace telquin {
namespace {

filestamp stampfrom(const struct stat& status) {
  filestamp stamp;
  if (S_ISDIR(status.st_mode)) {
    return stamp;
  }
  stamp.present = true;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.file = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.modified = status.st_mtim.tv_sec;
  stamp.modifiedfraction = status.st_mtim.tv_nsec;
  stamp.statuschanged = status.st_ctim.tv_sec;
  stamp.statuschangedfraction = status.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

filestamp stampof(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 ? stampfrom(status) : filestamp{};
}

filestamp stampof(std::FILE* stream) {
  struct stat status {};
  return fstat(fileno(stream), &status) == 0 ? stampfrom(status) : filestamp{};
}

}  // namespace telquin
