// A typed line read from a stream as it comes, and the prompt before it:
// what a console does where there is no terminal to edit on, and what the
// stand-in console of the tests and fuzz targets does always. Only stdio.
#pragma once

#include <cstddef>
#include <cstdio>

namespace telquin {

// How reading a typed line ended.
enum class typed {
  line,        // a line was read
  endofinput,  // Ctrl-D on an empty line, a terminal that has gone, the end of in
  outputgone,  // out cannot be written: nobody can see the prompt
};

// How reading a typed line ended, and when out could not be written, the
// system's reason.
struct typedresult {
  typed how = typed::line;
  int writeerror = 0;
  bool operator==(typed other) const { return how == other; }
  bool operator!=(typed other) const { return how != other; }
};

// Writes the prompt and flushes out; 0 when it is shown, else the system's
// reason why out cannot be written, and then nobody would see it.
int showprompt(const char* prompt, std::FILE* out);

// Reads one line from in into buffer (size - 1 bytes and a NUL at most) and
// sets *length to how many bytes it holds. The LF is consumed and not
// stored, nor is a CR just before it: it belongs to the line end. Past the
// room the rest stays unread. endofinput at or after the end of in, with no
// byte read.
typed readstreamline(std::FILE* in, char* buffer, std::size_t size, std::size_t* length);

}  // namespace telquin
