// What a file looks like now, in enough detail to see that it has changed:
// present or not, which file it is (its device and number there), its
// size, its modification time and the time its status last changed. Another
// file put in its place with the same size and modification time (cp -p,
// rsync -t, tar) is another file, or has changed status since; so has one
// whose mode or links changed. From the system's own calls (stat and fstat
// on POSIX, GetFileInformationByHandle on Windows). Not std::filesystem:
// linked statically it tripled the size of the program.
#pragma once

#include <cstdint>
#include <cstdio>

namespace telquin {

struct filestamp {
  bool present = false;      // a file is there (a directory is not one)
  std::uint64_t device = 0;  // the device (the volume's serial on Windows)
  std::uint64_t file = 0;    // the file's number on it (inode, file index)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit and epoch
  std::int64_t modifiedfraction = 0;
  std::int64_t statuschanged = 0;  // the same for the status change time
  std::int64_t statuschangedfraction = 0;

  bool operator==(const filestamp& other) const {
    return present == other.present && device == other.device && file == other.file &&
           size == other.size && modified == other.modified &&
           modifiedfraction == other.modifiedfraction && statuschanged == other.statuschanged &&
           statuschangedfraction == other.statuschangedfraction;
  }
  bool operator!=(const filestamp& other) const { return !(*this == other); }
};

// The file at path now.
filestamp stampof(const char* path);

// The file that stream has open, whatever is at its path now: a load stamps
// the very file it reads, so that a file renamed over the path meanwhile
// shows as a change.
filestamp stampof(std::FILE* stream);

}  // namespace telquin
