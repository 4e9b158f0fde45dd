// The file stamp from GetFileAttributesEx: the C runtime's stat keeps the
// modification time in whole seconds only, this one in 100 ns.
#include <windows.h>

#include "filestamp.h"

namespace telquin {

filestamp stampof(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  filestamp stamp;
  if (GetFileAttributesExA(path, GetFileExInfoStandard, &data) == 0 ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return stamp;
  }
  stamp.present = true;
  stamp.size = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
  stamp.modified = data.ftLastWriteTime.dwHighDateTime;
  stamp.modifiedfraction = data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

}  // namespace telquin
