// lower and clean, over NUL-terminated strings, with the rules of text.h and
// of listbytes.h.
#include "text.h"

#include "listbytes.h"

namespace telquin {

void lower(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(fold(static_cast<unsigned char>(*text)));
  }
}

void clean(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(storedas(static_cast<unsigned char>(*text)));
  }
}

}  // namespace telquin
