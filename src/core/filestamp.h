// What the file at a path looks like now, in enough detail to see that it
// has changed: present or not, its size and its modification time, from the
// system's own call (stat on POSIX, GetFileAttributesEx on Windows). Not
// std::filesystem: linked statically it tripled the size of the program.
#pragma once

#include <cstdint>

namespace telquin {

struct filestamp {
  bool present = false;  // a file is there (a directory is not one)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit and epoch
  std::int64_t modifiedfraction = 0;

  bool operator==(const filestamp& other) const {
    return present == other.present && size == other.size && modified == other.modified &&
           modifiedfraction == other.modifiedfraction;
  }
  bool operator!=(const filestamp& other) const { return !(*this == other); }
};

filestamp stampof(const char* path);

}  // namespace telquin
