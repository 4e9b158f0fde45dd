// The platform-neutral half of the console: the failure exit, and a typed
// line read from a stream as it comes.
#include "console.h"

#include <cstdlib>

namespace telquin {
namespace {

const char* waitprompt = keyprompt;

// Reads one line from in into buffer (size - 1 bytes and a NUL at most) and
// sets *length to how many bytes it holds. The LF is consumed and not stored, nor is
// a CR just before it: it belongs to the line end. Past the room the rest
// stays unread. False at or after the end of input, with no byte read.
bool readline(std::FILE* in, char* buffer, std::size_t size, std::size_t* length) {
  *length = 0;
  buffer[0] = '\0';
  if (std::feof(in) || std::ferror(in)) {
    return false;
  }
  while (*length + 1 < size) {
    const int c = std::getc(in);
    if (c == EOF && *length == 0) {
      return false;
    }
    if (c == EOF || c == '\n') {
      break;
    }
    if (c == '\r') {
      const int next = std::getc(in);
      if (next == '\n') {
        break;
      }
      if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    buffer[(*length)++] = static_cast<char>(c);
  }
  buffer[*length] = '\0';
  return true;
}

}  // namespace

bool showprompt(const char* prompt, std::FILE* out) {
  std::fputs(prompt, out);
  return flushed(out);
}

typed readstreamline(std::FILE* in, char* buffer, std::size_t size, std::size_t* length) {
  return readline(in, buffer, size, length) ? typed::line : typed::endofinput;
}

const char* keywaitprompt() { return waitprompt; }

void failexit(std::FILE* out) {
  if (flushed(out)) {
    waitprompt = nullptr;  // the failure message is not the console's to show again
    getkey();
  } else {
    reportwritefailure();
  }
  std::exit(1);
}

}  // namespace telquin
