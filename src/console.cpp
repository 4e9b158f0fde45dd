// The platform-neutral half of the console: the failure exit, a typed line
// read from a stream as it comes, and the completion that the search
// prompt's Tab asks for.
#include "console.h"

#include <cstdlib>
#include <utility>

namespace telquin {
namespace {

completer registeredcompleter;  // the dialogue's, while it reads a line
const char* waitprompt = keyprompt;

// Reads one line from in into buffer (size - 1 bytes and a NUL at most) and
// returns how many bytes it holds. The LF is consumed and not stored, nor is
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

typed readstreamline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                     std::FILE* in, std::FILE* out) {
  std::fputs(prompt, out);
  if (!flushed(out)) {
    return typed::outputgone;  // nobody can see the prompt: do not wait for a line
  }
  return readline(in, buffer, size, length) ? typed::line : typed::endofinput;
}

void setcompleter(completer completes) { registeredcompleter = std::move(completes); }

const completer& namecompleter() { return registeredcompleter; }

const char* keywaitprompt() { return waitprompt; }

void failexit(std::FILE* out) {
  if (flushed(out)) {
    waitprompt = nullptr;  // the failure message is not the console's to show again
    getkey();
  }
  std::exit(1);
}

}  // namespace telquin
