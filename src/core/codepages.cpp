// The table of code pages and the lookup of a name in it. The iconv names
// are chosen so that both platforms read a page alike: Shift_JIS is
// Microsoft's form of it (CP932, which keeps 0x5C a backslash and 0x7E a
// tilde), as Windows' 932 is, and Chinese and Korean are Windows' supersets.
#include "codepages.h"

#include <algorithm>
#include <array>

namespace telquin {
namespace {

constexpr std::array<codepage, 25> pages = {{
    {"utf-8", "UTF-8", 65001, pagekind::utf8},
    {"us-ascii", "US-ASCII", 20127, pagekind::ascii},
    {"latin1", "ISO-8859-1", 28591, pagekind::system},
    {"iso-8859-2", "ISO-8859-2", 28592, pagekind::system},
    {"iso-8859-5", "ISO-8859-5", 28595, pagekind::system},
    {"iso-8859-7", "ISO-8859-7", 28597, pagekind::system},
    {"iso-8859-9", "ISO-8859-9", 28599, pagekind::system},
    {"iso-8859-15", "ISO-8859-15", 28605, pagekind::system},
    {"cp1250", "CP1250", 1250, pagekind::system},
    {"cp1251", "CP1251", 1251, pagekind::system},
    {"cp1252", "CP1252", 1252, pagekind::system},
    {"cp1253", "CP1253", 1253, pagekind::system},
    {"cp1254", "CP1254", 1254, pagekind::system},
    {"cp437", "CP437", 437, pagekind::system},
    {"cp850", "CP850", 850, pagekind::system},
    {"cp852", "CP852", 852, pagekind::system},
    {"cp866", "CP866", 866, pagekind::system},
    {"koi8-r", "KOI8-R", 20866, pagekind::system},
    {"koi8-u", "KOI8-U", 21866, pagekind::system},
    {"macintosh", "MACINTOSH", 10000, pagekind::system},
    {"shift_jis", "CP932", 932, pagekind::system},
    {"euc-jp", "EUC-JP", 20932, pagekind::system},
    {"gbk", "CP936", 936, pagekind::system},
    {"big5", "CP950", 950, pagekind::system},
    {"euc-kr", "CP949", 949, pagekind::system},
}};

// Other names of the pages, written as findcodepage compares them: lower
// case, without '-', '_' or spaces. Each page's own name matches too.
struct alias {
  std::string_view name;
  std::string_view page;  // cppcheck-suppress unusedStructMember ; read through find_if
};
constexpr std::array<alias, 42> aliases = {{
    {"utf8", "utf-8"},         {"ascii", "us-ascii"},     {"ansix3.41968", "us-ascii"},
    {"iso646us", "us-ascii"},  {"iso88591", "latin1"},    {"l1", "latin1"},
    {"cp819", "latin1"},       {"ibm819", "latin1"},      {"cp28591", "latin1"},
    {"latin2", "iso-8859-2"},  {"l2", "iso-8859-2"},      {"cyrillic", "iso-8859-5"},
    {"greek", "iso-8859-7"},   {"latin5", "iso-8859-9"},  {"l5", "iso-8859-9"},
    {"latin9", "iso-8859-15"}, {"l9", "iso-8859-15"},     {"windows1250", "cp1250"},
    {"windows1251", "cp1251"}, {"windows1252", "cp1252"}, {"windows1253", "cp1253"},
    {"windows1254", "cp1254"}, {"ibm437", "cp437"},       {"437", "cp437"},
    {"ibm850", "cp850"},       {"850", "cp850"},          {"ibm852", "cp852"},
    {"852", "cp852"},          {"ibm866", "cp866"},       {"866", "cp866"},
    {"koi8", "koi8-r"},        {"mac", "macintosh"},      {"macroman", "macintosh"},
    {"sjis", "shift_jis"},     {"cp932", "shift_jis"},    {"windows31j", "shift_jis"},
    {"mskanji", "shift_jis"},  {"gb2312", "gbk"},         {"cp936", "gbk"},
    {"cp950", "big5"},         {"cp949", "euc-kr"},       {"uhc", "euc-kr"},
}};

// name as the tables compare it; false when it is too long to be any.
bool comparable(std::string_view name, char (&into)[24], std::size_t& length) {
  length = 0;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == ' ') {
      continue;
    }
    if (length == sizeof into) {
      return false;
    }
    into[length++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return true;
}

}  // namespace

const codepage* findcodepage(std::string_view name) {
  char buffer[24];
  std::size_t length = 0;
  if (!comparable(name, buffer, length) || length == 0) {
    return nullptr;
  }
  const std::string_view wanted(buffer, length);
  const auto* const other = std::find_if(aliases.begin(), aliases.end(),
                                         [&](const alias& known) { return known.name == wanted; });
  const codepage* const end = pages.data() + pages.size();
  const codepage* const page = std::find_if(pages.data(), end, [&](const codepage& known) {
    if (other != aliases.end()) {
      return known.name == other->page;
    }
    char own[24];
    std::size_t ownlength = 0;
    return comparable(known.name, own, ownlength) && std::string_view(own, ownlength) == wanted;
  });
  return page != end ? page : nullptr;
}

std::size_t codepagecount() { return pages.size(); }

const codepage& codepageat(std::size_t index) { return pages[index]; }

}  // namespace telquin
