// libFuzzer entry point: any bytes as the lines typed at the searches over a
// small fixed UTF-8 list of names in several scripts and forms. Each search
// must print what the plain method on utf8proc (plainunicode.h)
// prints; a difference is a finding. Lines of 80 bytes or more, at which the
// program ends, are left out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plainunicode.h"
#include "scratch.h"
#include "targets.h"

namespace telquin::fuzz {
namespace {

// Zoë precomposed and decomposed, a final sigma, Cyrillic, a wide Chinese
// name, an emoji, ß, the fi ligature, the Turkish İ and ı, and an ASCII name.
const std::vector<plainunicode::person>& fixture() {
  static const std::vector<plainunicode::person> people = {
      {"Zo\xC3\xAB", "Lindqvist", "555 0101"},
      {"Zoe\xCC\x88", "Berg", "555 0102"},
      {"\xCE\x93\xCE\xB5\xCF\x8E\xCF\x81\xCE\xB3\xCE\xB9\xCE\xBF\xCF\x82",
       "\xCE\x9D\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBB\xCE\xAC\xCE\xBF\xCF\x85", "555 0103"},
      {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",
       "\xD0\xA1\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2", "555 0104"},
      {"\xE7\xA7\x80\xE8\x8B\xB1", "\xE7\x8E\x8B", "555 0105"},
      {"Sam", "\xF0\x9F\x90\x99", "555 0106"},
      {"Lena",
       "Stra\xC3\x9F"
       "e",
       "555 0107"},
      {"\xEF\xAC\x81na", "Roy", "555 0108"},
      {"\xC4\xB0pek", "Y\xC4\xB1lmaz", "555 0109"},
      {"Anne", "Small", "555 0110"},
  };
  return people;
}

// The fixture loaded once, as the program loads a list.
const phonetables& loaded() {
  static const phonetables* tables = [] {
    std::string list;
    for (const plainunicode::person& someone : fixture()) {
      std::string phone = someone.phone;
      phone[3] = '-';
      list += someone.first + " " + someone.second + " " + phone + "\n";
    }
    const char* path = scratchpath();
    writefile(path, reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    sink discard;
    // Kept for the whole run, like the program's tables.
    return loadlist(path, discard.stream()).tables.release();
  }();
  return *tables;
}

}  // namespace
}  // namespace telquin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telquin;
  const phonetables& tables = fuzz::loaded();
  static listedflags flags(tables.numpeople());
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t from = 0;
  for (int search = 0; search < 16 && from <= input.size(); ++search) {
    std::size_t end = input.find('\n', from);
    if (end == std::string::npos) {
      end = input.size();
    }
    const std::string typed = input.substr(from, end - from);
    from = end + 1;
    // The program takes a CR just before the LF for part of the line end.
    std::string line = typed;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.size() >= 80) {
      continue;
    }
    fuzz::source in(typed + "\n");
    fuzz::sink out;
    mysearch(tables, flags, in.stream(), out.stream());
    const std::string expected = plainunicode::search(fuzz::fixture(), line);
    if (out.text() != expected) {
      std::fprintf(stderr,
                   "fuzz_unicode: typed \"%s\" printed\n%s\nwhere the plain method prints\n%s\n",
                   line.c_str(), out.text().c_str(), expected.c_str());
      std::abort();
    }
  }
  return 0;
}
