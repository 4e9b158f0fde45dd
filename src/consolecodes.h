// What the console's reads give besides a key's code or a line: the codes
// of a key wait that found no key, and how reading a typed line ended. The
// console's interface and the parts of its POSIX side share them.
#pragma once

namespace telquin {

// What getkey returns when no key can be read: there is no console (cron,
// CI, ssh -T) or its key input has ended.
inline constexpr int nokey = -1;

// What getkey returns when standard output is a pipe whose reader has gone
// during the wait: nobody will see what a key would bring.
inline constexpr int readergone = -2;

// How reading a typed line ended.
enum class typed {
  line,        // a line was read
  endofinput,  // Ctrl-D on an empty line, a terminal that has gone, the end of in
  outputgone,  // out cannot be written: nobody can see the prompt
};

}  // namespace telquin
