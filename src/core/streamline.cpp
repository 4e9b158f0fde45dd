// A typed line from a stream as it comes.
#include "streamline.h"

#include "flushed.h"

namespace telquin {

int showprompt(const char* prompt, std::FILE* out) {
  std::fputs(prompt, out);
  return flushfailure(out);
}

typed readstreamline(std::FILE* in, char* buffer, std::size_t size, std::size_t* length) {
  *length = 0;
  buffer[0] = '\0';
  if (std::feof(in) || std::ferror(in)) {
    return typed::endofinput;
  }
  // One byte is kept for the NUL, so size 4 takes three bytes and leaves even the LF after them
  // for the next call.
  while (*length + 1 < size) {
    const int c = std::getc(in);
    if (c == EOF && *length == 0) {
      return typed::endofinput;
    }
    // A last line without an LF still counts as a line.
    if (c == EOF || c == '\n') {
      break;
    }
    if (c == '\r') {
      const int next = std::getc(in);
      if (next == '\n') {
        break;
      }
      // In "a\rb" the CR is text, so b goes back to be read next.
      if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    buffer[(*length)++] = static_cast<char>(c);
  }
  buffer[*length] = '\0';
  return typed::line;
}

}  // namespace telquin
