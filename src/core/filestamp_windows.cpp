// The file stamp from an open handle: GetFileInformationByHandle gives the
// volume, the file index, the size and the last write time (in 100 ns; the C
// runtime's stat keeps whole seconds only), GetFileInformationByHandleEx the
// change time. A path is opened for its attributes alone, sharing every
// mode, so that looking at it hinders no one who writes, renames or
// deletes it.
#include <io.h>
#include <windows.h>

#include <cstring>

#include "filestamp.h"

namespace telquin {
namespace {

filestamp stampfrom(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandle(file, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) == 0) {
    return filestamp{};
  }
  filestamp stamp;
  stamp.present = true;
  stamp.device = information.dwVolumeSerialNumber;
  stamp.file = std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
  stamp.size = std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
  stamp.modified = information.ftLastWriteTime.dwHighDateTime;
  stamp.modifiedfraction = information.ftLastWriteTime.dwLowDateTime;
  stamp.statuschanged = basic.ChangeTime.QuadPart;
  return stamp;
}

}  // namespace

filestamp stampof(const char* path) {
  const HANDLE file = CreateFileA(path, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return filestamp{};
  }
  const filestamp stamp = stampfrom(file);
  CloseHandle(file);
  return stamp;
}

filestamp stampof(std::FILE* stream) {
  // The C runtime gives the handle as an integer.
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) {
    return filestamp{};
  }
  HANDLE file = nullptr;
  std::memcpy(&file, &handle, sizeof file);
  return stampfrom(file);
}

}  // namespace telquin
