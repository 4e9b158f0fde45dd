// The code pages: the table's names and other names, the conversion of each
// page into UTF-8 (by the system's converter on this platform, so that the
// Windows build checks Windows' page numbers), bytes that cannot be read,
// UTF-16 with its byte order mark, and a plain list of a named page loaded
// as the same list saved in UTF-8 would be.
#include "codepages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "repeated.h"
#include "stretchedload.h"
#include "transcode.h"

namespace telquin {
namespace {

using telquin::testing::repeated;

const std::string replacement = "\xEF\xBF\xBD";

/* ---------------- The table ---------------- */

struct namecase {
  const char* asked;
  const char* found;  // the page's own name, or null for none
};

TEST(findcodepage, matchesnamesandothernames) {
  const namecase cases[] = {
      {"latin1", "latin1"},
      {"Latin-1", "latin1"},
      {"ISO-8859-1", "latin1"},
      {"iso8859-1", "latin1"},
      {"ISO_8859-1", "latin1"},
      {"windows-1252", "cp1252"},
      {"CP1252", "cp1252"},
      {"cp850", "cp850"},
      {"IBM437", "cp437"},
      {"iso-8859-2", "iso-8859-2"},
      {"LATIN9", "iso-8859-15"},
      {"KOI8-R", "koi8-r"},
      {"Windows-1251", "cp1251"},
      {"Shift_JIS", "shift_jis"},
      {"SJIS", "shift_jis"},
      {"cp932", "shift_jis"},
      {"UTF-8", "utf-8"},
      {"utf8", "utf-8"},
      {"US-ASCII", "us-ascii"},
      {"ascii", "us-ascii"},
      {"latin7", nullptr},
      {"", nullptr},
      {"-", nullptr},
      {"utf-16", nullptr},
      {"latin1x", nullptr},
      {"latin", nullptr},
      {"X-MAC-ROMAN", nullptr},
      {"iso-8859-15-and-some-more-words", nullptr},
  };
  for (const namecase& c : cases) {
    const codepage* page = findcodepage(c.asked);
    if (c.found == nullptr) {
      EXPECT_EQ(page, nullptr) << c.asked;
    } else {
      ASSERT_NE(page, nullptr) << c.asked;
      EXPECT_EQ(page->name, c.found) << c.asked;
    }
  }
}

// Every page is found by its own name and no other page's, and this
// system's converter knows every one of them.
TEST(findcodepage, everypageconverts) {
  std::set<std::string_view> names;
  for (std::size_t index = 0; index < codepagecount(); ++index) {
    const codepage& page = codepageat(index);
    EXPECT_TRUE(names.insert(page.name).second) << page.name;
    EXPECT_EQ(findcodepage(page.name), &page) << page.name;
    std::string utf8;
    EXPECT_TRUE(toutf8(page, "John Smith 555-0142\r\n", utf8)) << page.name;
    EXPECT_EQ(utf8, "John Smith 555-0142\r\n") << page.name;
  }
}

/* ---------------- Converted ---------------- */

struct convertcase {
  const char* name;
  const char* page;
  std::string bytes;
  std::string utf8;
};

void PrintTo(const convertcase& c, std::ostream* os) { *os << c.name; }

class converted : public ::testing::TestWithParam<convertcase> {};

TEST_P(converted, givesthisutf8) {
  const convertcase& c = GetParam();
  const codepage* page = findcodepage(c.page);
  ASSERT_NE(page, nullptr);
  std::string utf8 = "left over";
  ASSERT_TRUE(toutf8(*page, c.bytes, utf8));
  EXPECT_EQ(utf8, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    pages, converted,
    ::testing::Values(
        convertcase{"latin1", "latin1", "Ren\xE9 Dupr\xE9 \xC6\xF8", "René Dupré Æø"},
        convertcase{"latin1c1", "latin1", "\x80\x9F", "\xC2\x80\xC2\x9F"},
        convertcase{"cp1252", "cp1252", "\x80 \x93Zo\xEB\x94 \x8A", "€ “Zoë” Š"},
        convertcase{"cp850", "cp850", "\x82\x9C\xE1", "é£ß"},
        convertcase{"cp437box", "cp437", "\xC9\xCD\xBB\xB3\xDB", "╔═╗│█"},
        convertcase{"iso88592", "iso-8859-2",
                    "\xA3\xF3"
                    "d\xBC",
                    "Łódź"},
        convertcase{"iso885915", "iso-8859-15", "\xA4\xBD\xA6", "€œŠ"},
        convertcase{"iso88597", "iso-8859-7", "\xC5\xEB\xDD\xED\xE7", "Ελένη"},
        convertcase{"koi8r", "koi8-r", "\xE4\xED\xE9\xF4\xF2\xE9\xEA \xF3\xCF\xCB\xCF\xCC\xCF\xD7",
                    "ДМИТРИЙ Соколов"},
        convertcase{"cp1251", "cp1251", "\xC4\xEC\xE8\xF2\xF0\xE8\xE9 \xD1\xEE\xEA\xEE\xEB\xEE\xE2",
                    "Дмитрий Соколов"},
        // Kanji, a halfwidth katakana, and ASCII's backslash and tilde kept.
        convertcase{"shiftjis", "shift_jis", "\x8E\x52\x93\x63\x91\xBE\x98\x59\xB1\\~",
                    "山田太郎ｱ\\~"},
        convertcase{"empty", "cp437", "", ""},
        // What cannot be read: one U+FFFD a byte, the rest read on.
        convertcase{"shiftjisbadtrail", "shift_jis",
                    "\x93\x20"
                    "a",
                    replacement + " a"},
        convertcase{"shiftjiscutshort", "shift_jis", "\x93\x63\x93", "田" + replacement},
        convertcase{"utf8bad", "utf-8",
                    "a\xFF"
                    "b\xC3",
                    "a" + replacement + "b" + replacement},
        convertcase{"utf8overlong", "utf-8",
                    "\xC0\xAF"
                    "\xED\xA0\x80",
                    repeated(replacement, 5)},
        convertcase{"utf8kept", "utf-8", "Zo\xC3\xAB \xF0\x9F\x98\x80", "Zoë 😀"},
        convertcase{"asciihigh", "us-ascii", "Ren\xE9", "Ren" + replacement}),
    [](const ::testing::TestParamInfo<convertcase>& param) {
      return std::string(param.param.name);
    });

// A text far longer than the converter's buffers, with bad bytes spread
// through it, comes out whole, each bad byte in its place.
TEST(toutf8, longtextwithbadbytes) {
  const codepage* page = findcodepage("shift_jis");
  ASSERT_NE(page, nullptr);
  std::string utf8;
  ASSERT_TRUE(toutf8(*page, repeated("\x93\x63\x81\x20Sato 03-5550-0148\n", 60000), utf8));
  // Compared by its first difference: a diff of two such texts is too big.
  const std::string expected = repeated("田" + replacement + " Sato 03-5550-0148\n", 60000);
  const auto differs = std::mismatch(utf8.begin(), utf8.end(), expected.begin(), expected.end());
  EXPECT_TRUE(differs.first == utf8.end() && differs.second == expected.end())
      << "first difference at byte " << differs.first - utf8.begin() << " of " << utf8.size()
      << ", expected " << expected.size();
}

/* ---------------- UTF-16 ---------------- */

struct utf16case {
  const char* name;
  std::string bytes;
  bool isutf16;
  std::string utf8;
};

TEST(utf16toutf8, readsbothorders) {
  const utf16case cases[] = {
      {"little", std::string("\xFF\xFER\0e\0n\0\xE9\0", 10), true, "René"},
      {"big", std::string("\xFE\xFF\0R\0e\0n\0\xE9", 10), true, "René"},
      {"pairlittle", std::string("\xFF\xFE\x3D\xD8\x00\xDE!\0", 8), true, "😀!"},
      {"pairbig", std::string("\xFE\xFF\xD8\x3D\xDE\x00\0!", 8), true, "😀!"},
      {"cjkandcrlf", std::string("\xFF\xFE\xCB\x79\r\0\n\0", 8), true, "秋\r\n"},
      {"highalone",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0",
                   6),
       true, replacement + "A"},
      {"highattheend",
       std::string("\xFF\xFE"
                   "A\0\x3D\xD8",
                   6),
       true, "A" + replacement},
      {"lowalone", std::string("\xFE\xFF\xDE\x00\0A", 6), true, replacement + "A"},
      {"twohighs", std::string("\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE", 8), true, replacement + "😀"},
      {"oddlastbyte", std::string("\xFF\xFEO\0k\0!", 7), true, "Ok"},
      {"markalone", "\xFF\xFE", true, ""},
      {"nomark", std::string("R\0e\0", 4), false, ""},
      {"utf8mark", "\xEF\xBB\xBFR", false, ""},
      {"onebyte", "\xFF", false, ""},
  };
  for (const utf16case& c : cases) {
    EXPECT_EQ(beginsutf16(c.bytes), c.isutf16) << c.name;
    std::string utf8 = "left over";
    EXPECT_EQ(utf16toutf8(c.bytes, utf8), c.isutf16) << c.name;
    EXPECT_EQ(utf8, c.utf8) << c.name;
  }
}

/* ---------------- A plain list of a named page ---------------- */

// Loads the list at path as the command line's form says.
testing::loadimage loadas(const std::string& path, const listform& form, int workers) {
  telquin::testing::capture reports;
  const loadedlist loaded =
      loadlist(path.c_str(), reports.stream, nullptr, workers, voice::dialogue, nullptr, form);
  testing::loadimage image;
  image.status = loaded.status;
  image.reports = reports.text();
  if (loaded.tables) {
    image.tables = testing::describetables(*loaded.tables);
  }
  return image;
}

struct listcase {
  const char* name;
  const char* page;
  std::string bytes;  // the list in that page
  std::string utf8;   // the same list in UTF-8
};

void PrintTo(const listcase& c, std::ostream* os) { *os << c.name; }

class namedpage : public testing::listdirectory, public ::testing::WithParamInterface<listcase> {};

// The tables, the encoding and the reports are those of the list in UTF-8,
// with one worker or several; without the page named the list keeps its
// bytes.
TEST_P(namedpage, loadsasitsutf8) {
  const listcase& c = GetParam();
  const std::string path = writelist(c.utf8);
  const testing::loadimage expected = loadas(path, listform{}, 1);
  ASSERT_EQ(expected.status, loadstatus::loaded);
  writelist(c.bytes);
  for (const listformat format : {listformat::guessed, listformat::plain}) {
    for (const int workers : {1, 3}) {
      const testing::loadimage got = loadas(path, listform{format, c.page}, workers);
      ASSERT_EQ(got.status, loadstatus::loaded);
      EXPECT_EQ(got.tables, expected.tables) << workers << " workers";
      EXPECT_EQ(got.reports, expected.reports) << workers << " workers";
    }
  }
  if (c.bytes != c.utf8) {
    EXPECT_NE(loadas(path, listform{}, 1).tables, expected.tables);
  }
}

const std::string latin1lines = "Ren\xE9 Dupr\xE9 555-0101\nZo\xEB Lindqvist 555-0102\n";
const std::string utf8lines = "René Dupré 555-0101\nZoë Lindqvist 555-0102\n";

INSTANTIATE_TEST_SUITE_P(
    lists, namedpage,
    ::testing::Values(
        listcase{"latin1", "latin1", latin1lines, utf8lines},
        // Longer than a piece of the list held in memory, with a problem
        // line near its end.
        listcase{"latin1long", "latin1", repeated(latin1lines, 3000) + "Ren\xE9\n",
                 repeated(utf8lines, 3000) + "René\n"},
        listcase{"koi8r", "koi8-r", "\xE4\xED\xE9\xF4\xF2\xE9\xEA \xF3\xCF\xCB\xCF\xCC\xCF\xD7 1\n",
                 "ДМИТРИЙ Соколов 1\n"},
        listcase{"ascii", "cp1252", "John Smith 555-0142\n", "John Smith 555-0142\n"},
        listcase{"empty", "cp437", "", ""},
        // A byte order mark says more than the name: UTF-16 read as UTF-16,
        // UTF-8 as UTF-8.
        listcase{"utf16", "latin1", std::string("\xFF\xFEZ\0o\0\xEB\0 \0L\0 \0\x31\0\n\0", 18),
                 "Zoë L 1\n"},
        listcase{"utf8mark", "latin1", "\xEF\xBB\xBFZo\xC3\xAB L 1\n", "\xEF\xBB\xBFZoë L 1\n"},
        // UTF-8 named: a list mostly of bytes that are not UTF-8 is still a
        // UTF-8 list, its bad lines reported and kept.
        listcase{"utf8forced", "utf-8", "Ren\xE9 D 1\nZo\xEB L 2\nZo\xC3\xAB L 3\n",
                 "\xEF\xBB\xBFRen\xE9 D 1\nZo\xEB L 2\nZo\xC3\xAB L 3\n"}),
    [](const ::testing::TestParamInfo<listcase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace telquin
