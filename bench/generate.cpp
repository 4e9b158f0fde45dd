// The list generator: writes a phone list of fictional people, the same list
// for the same size and seed on every machine, for the benchmarks.
//
//   telquin_generate LINES [SEED [world]] > TelquinList.txt
//
// With world two names in three have letters beyond ASCII.
//
// Names come from small syllable and name tables in every mix of case, some
// double names are joined with '_' or '-', phone numbers come in several
// styles, and now and then a word is drawn long, up to the 39 bytes a slot
// holds. Every line holds exactly three words.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "generatelist.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fputs("usage: telquin_generate LINES [SEED [world]] > TelquinList.txt\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const long long lines = std::strtoll(argv[1], &end, 10);
  if (*end != '\0' || lines < 0) {
    std::fputs("telquin_generate: LINES must be a count\n", stderr);
    return 2;
  }
  std::uint64_t seed = 1;
  const bool worldly = argc == 4 && std::strcmp(argv[3], "world") == 0;
  if (argc >= 3) {
    seed = std::strtoull(argv[2], &end, 10);
    if (*end != '\0') {
      std::fputs("telquin_generate: SEED must be a number\n", stderr);
      return 2;
    }
  }
  if (!telquin::bench::generatelist(stdout, static_cast<std::uint64_t>(lines), seed, worldly) ||
      std::fflush(stdout) != 0) {
    std::fputs("telquin_generate: cannot write the list\n", stderr);
    return 1;
  }
  return 0;
}
