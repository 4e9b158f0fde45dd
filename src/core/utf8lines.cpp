// The encoding count: whole lines at once where they can be, the others byte
// by byte.
#include "utf8lines.h"

#include <cstring>

#include "utf8blocks.h"

namespace telquin {
namespace {

// Where the bytes from p to end have their first LF, or nullptr.
const unsigned char* firstlf(const unsigned char* p, const unsigned char* end) {
  return static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

// Just after the last LF of the bytes from p to end, or p when they have
// none.
const unsigned char* afterlastlf(const unsigned char* p, const unsigned char* end) {
  for (const unsigned char* at = end; at > p; --at) {
    if (at[-1] == '\n') {
      return at;
    }
  }
  return p;
}

}  // namespace

void utf8lines::feed(const unsigned char* p, const unsigned char* end) {
  const unsigned char* const lf = firstlf(p, end);
  if (lf == nullptr) {
    line_.feed(p, end);
    return;
  }
  // The line open before these bytes, to its LF; then the whole lines after
  // it, and the start of the line that the end cuts.
  line_.feed(p, lf);
  endline();
  const unsigned char* const whole = lf + 1;
  const unsigned char* const cut = afterlastlf(whole, end);
  const checkedlines checked = checkwholelines(whole, cut);
  if (checked.valid) {
    validlines_ += checked.beyondascii;
    beyondascii_ = beyondascii_ || checked.beyondascii > 0;
  } else {
    feedbybytes(whole, cut);
  }
  line_.feed(cut, end);
}

void utf8lines::feedbybytes(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned char* const lf = firstlf(p, end);
    line_.feed(p, lf);
    endline();
    p = lf + 1;
  }
}

void utf8lines::endline() {
  line_.finish();  // a character that the LF cuts short makes the line invalid
  if (!line_.valid()) {
    ++invalidlines_;
  } else if (line_.beyondascii()) {
    ++validlines_;
  }
  beyondascii_ = beyondascii_ || line_.beyondascii();
  line_.reset();
}

void utf8lines::finish() { endline(); }

}  // namespace telquin
