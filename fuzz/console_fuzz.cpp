// The console as the fuzz targets see it: there is never a key to wait for,
// no terminal and no line editor, so a typed line comes from its stream as
// it is.
#include "console.h"

namespace telquin {

int getkey() { return nokey; }

typed readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                std::FILE* in, std::FILE* out) {
  return showprompt(prompt, out) ? readstreamline(in, buffer, size, length) : typed::outputgone;
}

std::FILE* openterminalinput() { return nullptr; }

bool isterminal(std::FILE* /*out*/) { return false; }

void useutf8console() {}

}  // namespace telquin
