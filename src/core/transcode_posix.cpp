// A code page into UTF-8 on POSIX, through the C library's iconv: the text
// in one pass, through an output buffer of a fixed size, so that a big list
// takes time in step with its size. A byte iconv cannot read (or a
// character cut short at the end) becomes U+FFFD, and the conversion goes on
// from the byte after it.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "transcode.h"

namespace telquin {

bool toutf8(const codepage& from, std::string_view bytes, std::string& utf8) {
  utf8.clear();
  if (from.kind != pagekind::system) {
    checkedutf8(bytes, from.kind == pagekind::ascii, utf8);
    return true;
  }
  const std::string name(from.iconvname);
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  // iconv_open's failure is (iconv_t)-1, an integer as a pointer.
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return false;
  }
  utf8.reserve(bytes.size() + bytes.size() / 4);
  // iconv takes its input as char** without changing the bytes.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inleft = bytes.size();
  char buffer[1 << 14];
  bool ok = true;
  while (inleft > 0) {
    char* out = buffer;
    std::size_t outleft = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &inleft, &out, &outleft);
    utf8.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) {
      continue;
    }
    if (errno != EILSEQ && errno != EINVAL) {
      ok = false;
      break;
    }
    appendreplacement(utf8);
    ++in;
    --inleft;
    // The state of a page with shifts starts afresh after the bad byte.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(converter);
  if (!ok) {
    utf8.clear();
  }
  return ok;
}

}  // namespace telquin
