// The terminal screen that the end-to-end tests read (screenmodel.h): the
// rows and the cursor that bytes leave, as xterm shows them, on screens
// small enough that a case shows its edges.
#include "screenmodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using telquin::screenmodel;
using telquin::screenposition;

screenmodel fed(const std::string& bytes, int rows = 3, int columns = 5) {
  screenmodel screen(rows, columns);
  screen.feed(bytes);
  return screen;
}

// Bytes on a screen of 3 rows of 5 columns, and every row and the cursor
// they leave.
struct layoutcase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;
  screenposition cursor;
  bool pending = false;
};

void PrintTo(const layoutcase& c, std::ostream* os) { *os << c.name; }

class layout : public testing::TestWithParam<layoutcase> {};

TEST_P(layout, showstherowsandthecursor) {
  const layoutcase& c = GetParam();
  const screenmodel screen = fed(c.bytes);
  for (int r = 0; r < screen.rows(); ++r) {
    EXPECT_EQ(screen.row(r), c.rows[static_cast<std::size_t>(r)]) << "row " << r;
  }
  EXPECT_EQ(screen.cursor(), c.cursor);
  EXPECT_EQ(screen.wrappending(), c.pending);
}

const layoutcase layouts[] = {
    {"plain", "abc", {"abc", "", ""}, {0, 3}},
    // The fifth character fills the row and the cursor stays on it; the
    // sixth wraps first.
    {"lastcolumnwrapspending", "abcde", {"abcde", "", ""}, {0, 4}, true},
    {"nextcharacterwraps", "abcdef", {"abcde", "f", ""}, {1, 1}},
    {"crclearsthewrap", "abcde\rx", {"xbcde", "", ""}, {0, 1}},
    {"backspacefromthewrap", "abcde\bx", {"abcxe", "", ""}, {0, 4}},
    {"cursormoveclearsthewrap", "abcde\x1b[Dx", {"abcxe", "", ""}, {0, 4}},
    {"linefeedkeepsthecolumn", "abcde\nx", {"abcde", "    x", ""}, {1, 4}, true},
    {"erasekeepsthecolumn", "abcde\x1b[Kx", {"abcdx", "", ""}, {0, 4}, true},
    {"scrollsatthebottom", "1\r\n2\r\n3\r\n4", {"2", "3", "4"}, {2, 1}},
    {"wrapscrolls", "1\r\n2\r\nabcdefg", {"2", "abcde", "fg"}, {2, 2}},
    {"tab", "a\tb", {"a   b", "", ""}, {0, 4}, true},  // the stop at 8 is past the edge
    // Two columns for a wide character; with one column left it goes to
    // the next row and the last column stays blank.
    {"wide", "\xe7\x8e\x8b", {"\xe7\x8e\x8b", "", ""}, {0, 2}},
    {"widefitsexactly", "abc\xe7\x8e\x8b", {"abc\xe7\x8e\x8b", "", ""}, {0, 4}, true},
    {"widewrapsearly", "abcd\xe7\x8e\x8b", {"abcd", "\xe7\x8e\x8b", ""}, {1, 2}},
    {"halfawidecharacterwrittenover", "\xe7\x8e\x8b\r\x1b[Cx", {" x", "", ""}, {0, 2}},
    // Zero-width code points stay with the character before them.
    {"combiningmark", "Jose\xcc\x81!", {"Jose\xcc\x81!", "", ""}, {0, 4}, true},
    {"markatthependingwrap", "abcde\xcc\x81", {"abcde\xcc\x81", "", ""}, {0, 4}, true},
    {"markafterawidecharacter", "\xe7\x8e\x8b\xcc\x81x", {"\xe7\x8e\x8b\xcc\x81x", "", ""}, {0, 3}},
    {"markatthestartofarowisdropped", "\xcc\x81x", {"x", "", ""}, {0, 1}},
    {"invalidutf8", "a\xff\xc3z", {"a\xef\xbf\xbd\xef\xbf\xbdz", "", ""}, {0, 4}},
    // Moves, from 1-based parameters, kept inside the screen.
    {"cursorposition", "\x1b[2;3Hx", {"", "  x", ""}, {1, 3}},
    {"cursorpositionf", "\x1b[3;1fx", {"", "", "x"}, {2, 1}},
    {"homebydefault", "abc\x1b[Hx", {"xbc", "", ""}, {0, 1}},
    {"movesclamped", "\x1b[9;9H\x1b[9A\x1b[9Dx\x1b[9B\x1b[9Cy", {"x", "", "    y"}, {2, 4}, true},
    {"zerocountmovesone", "abc\x1b[0Dx", {"abx", "", ""}, {0, 3}},
    {"updownrightleft", "\x1b[2B\x1b[3Cx\x1b[A\x1b[2Dy", {"", "  y", "   x"}, {1, 3}},
    {"column", "abcd\x1b[2Gx", {"axcd", "", ""}, {0, 2}},
    {"saverestore",
     "ab\x1b"
     "7\r\n\nxy\x1b"
     "8z",
     {"abz", "", "xy"},
     {0, 3}},
    // Erasing in the line and in the screen, from the cursor at row 1, column 2.
    {"eraseright", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[K", {"aaaaa", "bb", "ccccc"}, {1, 2}},
    {"eraseleft", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[1K", {"aaaaa", "   bb", "ccccc"}, {1, 2}},
    {"eraseline", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[2K", {"aaaaa", "", "ccccc"}, {1, 2}},
    {"erasebelow", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[J", {"aaaaa", "bb", ""}, {1, 2}},
    {"eraseabove", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[1J", {"", "   bb", "ccccc"}, {1, 2}},
    {"erasescreen", "aaaaa\r\nbbbbb\r\nccccc\x1b[2;3H\x1b[2J", {"", "", ""}, {1, 2}},
    {"erasehalfawidecharacter",
     "a\xe7\x8e\x8b"
     "b\x1b[3G\x1b[K",
     {"a", "", ""},
     {0, 2}},
    // Characters deleted and blanks inserted at the cursor.
    {"deletecharacters", "abcde\x1b[2G\x1b[2P", {"ade", "", ""}, {0, 1}},
    {"deletepasttheend", "abcde\x1b[2G\x1b[9P", {"a", "", ""}, {0, 1}},
    {"insertblanks", "abcde\x1b[2G\x1b[2@", {"a  bc", "", ""}, {0, 1}},
    {"insertsplitsawidecharacter", "a\xe7\x8e\x8b\x1b[3G\x1b[@", {"a", "", ""}, {0, 2}},
    {"insertmode", "abc\x1b[4h\x1b[Gx\x1b[4ly", {"xybc", "", ""}, {0, 2}},
    // Sequences that show nothing, read whole.
    {"colours", "\x1b[1;31mab\x1b[0m", {"ab", "", ""}, {0, 2}},
    {"bracketedpaste", "\x1b[?2004ha\x1b[?2004l", {"a", "", ""}, {0, 1}},
    {"unknowncsi", "a\x1b[99;9Zb", {"ab", "", ""}, {0, 2}},
    {"title", "\x1b]0;a title\x07x\x1b]2;more\x1b\\y", {"xy", "", ""}, {0, 2}},
    {"characterset", "\x1b(Bx\x1b=y", {"xy", "", ""}, {0, 2}},
    {"controlinsidecsi", "ab\x1b[\r2Cx", {"abx", "", ""}, {0, 3}},
};

INSTANTIATE_TEST_SUITE_P(screenmodel, layout, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<layoutcase>& param) {
                           return std::string(param.param.name);
                         });

// The cells of one row: wide characters in two, their right half empty,
// and a mark, a joiner or a conjoining vowel in the cell of the character
// before it.
struct cellscase {
  const char* name;
  std::string bytes;
  std::vector<std::string> cells;
};

void PrintTo(const cellscase& c, std::ostream* os) { *os << c.name; }

class cells : public testing::TestWithParam<cellscase> {};

TEST_P(cells, holdacharacteranditsmarks) {
  const screenmodel screen = fed(GetParam().bytes, 2, 12);
  std::vector<std::string> got;
  for (std::size_t c = 0; c < GetParam().cells.size(); ++c) {
    got.push_back(screen.cell(0, static_cast<int>(c)));
  }
  EXPECT_EQ(got, GetParam().cells);
  EXPECT_EQ(screen.row(0), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    screenmodel, cells,
    testing::Values(
        cellscase{"nfdlatin", "Jose\xcc\x81", {"J", "o", "s", "e\xcc\x81", ""}},
        // Arabic with its harakat: damma on the first letter, fatha and
        // shadda on the third.
        cellscase{
            "harakat",
            "\xd9\x85\xd9\x8f\xd8\xad\xd9\x8e\xd9\x85\xd9\x8e\xd9\x91\xd8\xaf",
            {"\xd9\x85\xd9\x8f", "\xd8\xad\xd9\x8e", "\xd9\x85\xd9\x8e\xd9\x91", "\xd8\xaf", ""}},
        // Thai: the vowels above and below share the cell of the letter.
        cellscase{"thai",
                  "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x94"
                  "\xe0\xb8\xb2",
                  {"\xe0\xb8\xa8", "\xe0\xb8\xa3\xe0\xb8\xb5", "\xe0\xb8\xaa\xe0\xb8\xb8",
                   "\xe0\xb8\x94", "\xe0\xb8\xb2", ""}},
        // Devanagari: the virama has no column, the vowel signs i and aa
        // have one each.
        cellscase{"devanagari",
                  "\xe0\xa4\xa6\xe0\xa4\xbf\xe0\xa4\xb5\xe0\xa5\x8d\xe0\xa4\xaf\xe0\xa4\xbe",
                  {"\xe0\xa4\xa6", "\xe0\xa4\xbf", "\xe0\xa4\xb5\xe0\xa5\x8d", "\xe0\xa4\xaf",
                   "\xe0\xa4\xbe", ""}},
        // Conjoining Hangul jamo: one syllable of two columns a leading
        // consonant.
        cellscase{"hanguljamo",
                  "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab\xe1\x84\x87\xe1\x85\xa7\xe1\x86\xaf",
                  {"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "",
                   "\xe1\x84\x87\xe1\x85\xa7\xe1\x86\xaf", "", ""}},
        cellscase{"cjk", "\xe7\x8e\x8b\xe5\xb0\x8f", {"\xe7\x8e\x8b", "", "\xe5\xb0\x8f", "", ""}},
        // An emoji ZWJ sequence: each emoji two columns, the joiner with the
        // first, as xterm lays them out.
        cellscase{"emojizwj",
                  "a\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x94\xac"
                  "b",
                  {"a", "\xf0\x9f\x91\xa9\xe2\x80\x8d", "", "\xf0\x9f\x94\xac", "", "b", ""}}),
    [](const testing::TestParamInfo<cellscase>& param) { return std::string(param.param.name); });

// Bytes fed in any pieces leave the same screen: a character or a sequence
// split between two feeds is taken whole.
TEST(screenmodel, piecesleavethesamescreen) {
  const std::string bytes =
      "ab\x1b[1;31m\xe7\x8e\x8b\x1b]0;t\x07"
      "e\xcc\x81\x1b[2;2H\xf0\x9f\x91\xa9\x1b[?2004hz";
  const screenmodel whole = fed(bytes, 3, 8);
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    screenmodel pieces(3, 8);
    pieces.feed(bytes.substr(0, cut));
    pieces.feed(bytes.substr(cut));
    EXPECT_EQ(pieces.text(), whole.text()) << "cut at " << cut;
    EXPECT_EQ(pieces.cursor(), whole.cursor()) << "cut at " << cut;
  }
  EXPECT_EQ(whole.text(),
            "ab\xe7\x8e\x8b"
            "e\xcc\x81\n \xf0\x9f\x91\xa9z\n");
}

// Bells are counted; the BEL that ends a title is none.
TEST(screenmodel, countsbells) {
  const screenmodel screen = fed("a\ab\x1b]0;title\x07\a");
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.row(0), "ab");
}

// What is parsed but not acted on is kept, as it came, to be shown when a
// screen is not what a test expected.
TEST(screenmodel, keepstheignoredsequences) {
  const screenmodel screen = fed("\x1b[1;3r\x1b[99Z\x1b[?25l\x1b[?1c");
  EXPECT_EQ(screen.ignored(), (std::vector<std::string>{"\x1b[1;3r", "\x1b[99Z", "\x1b[?1c"}));
}

// The text of the screen: every row with its line end, the empty ones at
// the bottom left out.
TEST(screenmodel, textofthescreen) {
  EXPECT_EQ(fed("ab\r\n\r\ncd").text(), "ab\n\ncd\n");
  EXPECT_EQ(fed("ab\r\n").text(), "ab\n");
  EXPECT_EQ(fed("").text(), "");
}

// A smaller window keeps the cursor's row: the rows above it scroll off.
TEST(screenmodel, resizekeepsthecursorsrow) {
  screenmodel screen = fed("1\r\n2\r\n3abcd");
  screen.resize(2, 3);
  EXPECT_EQ(screen.text(), "2\n3ab\n");
  EXPECT_EQ(screen.cursor(), (screenposition{1, 2}));
  screen.resize(4, 6);
  screen.feed("x\r\n\r\ny");
  EXPECT_EQ(screen.text(), "2\n3ax\n\ny\n");
}

// The columns of text as the screen gives them.
TEST(screenmodel, columnsoftext) {
  EXPECT_EQ(screenmodel::columns("Jose\xcc\x81"), 4);
  EXPECT_EQ(screenmodel::columns("\xe7\x8e\x8b\xe5\xb0\x8f"), 4);
  EXPECT_EQ(screenmodel::columns("\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab"), 2);
  EXPECT_EQ(screenmodel::columns("\xe0\xa4\xa6\xe0\xa4\xbf"), 2);
  EXPECT_EQ(screenmodel::columns("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x94\xac"), 4);
  EXPECT_EQ(screenmodel::columns("a\xff"), 2);
}

}  // namespace
