// The line editor's drawing, with no terminal: what a typed character at the
// end writes (itself alone), what a line that wraps or holds controls draws,
// where the cursor is put back, and the start of a completion the line can
// hold as the list has it.
#include "lineeditor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using telquin::drawfrom;
using telquin::editmode;
using telquin::holdablestart;
using telquin::lineeditor;
using telquin::keys::action;
using telquin::keys::meaning;

meaning typed(const std::string& text) { return {action::text, text}; }
meaning key(action what) { return {what, {}}; }

// An editor at a terminal of the given width with the prompt "> ".
lineeditor editorof(editmode mode, std::size_t columns, std::size_t limit = 79) {
  lineeditor editor("> ", mode, limit);
  editor.setcolumns(columns);
  return editor;
}

TEST(lineeditor, typedattheendwritesitselfalone) {
  lineeditor editor = editorof(editmode::clusters, 80);
  EXPECT_EQ(editor.draw(drawfrom::start), "> ");
  std::string drawing;
  for (const char* piece : {"r", "a", "\xc3\xab"}) {
    editor.applypress(typed(piece), drawing);
  }
  EXPECT_EQ(drawing, "ra\xc3\xab");
  EXPECT_EQ(editor.buffer().text(), "ra\xc3\xab");
}

// A mark typed after its letter joins the letter's cluster: the line is
// drawn again whole, mark and all, and the cursor stays after the cluster.
TEST(lineeditor, amarktypedlaterredrawsthewholecluster) {
  lineeditor editor = editorof(editmode::clusters, 80);
  editor.draw(drawfrom::start);
  std::string drawing;
  editor.applypress(typed("e"), drawing);
  drawing.clear();
  editor.applypress(typed("\xcc\x81"), drawing);
  EXPECT_EQ(drawing, "\r\x1b[J> e\xcc\x81");
}

// Home and a letter in front of a Thai name with its marks: the redraw
// writes every byte of the line, and the cursor goes back to after the x.
TEST(lineeditor, redrawkeepseverymark) {
  const std::string thai = "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5";  // ศรี
  lineeditor editor = editorof(editmode::clusters, 80);
  editor.draw(drawfrom::start);
  std::string drawing;
  editor.type(thai, drawing);
  drawing.clear();
  editor.applypress(key(action::home), drawing);
  EXPECT_EQ(drawing, "\r\x1b[2C");
  drawing.clear();
  editor.applypress(typed("x"), drawing);
  // The line is drawn from the prompt; the cursor then goes from the end
  // (5 columns: the prompt's 2, x, and two Thai columns) back to column 3.
  EXPECT_EQ(drawing, "\r\x1b[J> x" + thai + "\r\x1b[3C");
}

// Controls and bidirectional controls in the line show as '?', a column
// each; the line keeps their bytes.
TEST(lineeditor, controlsdrawasquestionmarks) {
  lineeditor editor = editorof(editmode::clusters, 80);
  editor.buffer().assign("Bidi\xe2\x80\xaeRLO\xc2\x9b");
  EXPECT_EQ(editor.draw(drawfrom::freshrow), "\r\x1b[J> Bidi?RLO?");
  lineeditor bytes = editorof(editmode::bytes, 80);
  bytes.buffer().assign("a\x01\xe9");
  EXPECT_EQ(bytes.draw(drawfrom::freshrow), "\r\x1b[J> a?\xe9");
}

// A line over several rows: one that ends exactly at a row's end is
// followed by CR LF, so that the cursor stands on the next row, where the
// moves to the cursor start from; a wide character with one column left
// goes to the next row whole.
struct wrapcase {
  const char* name;
  std::string text;
  std::size_t cursor;     // byte offset of the cursor
  std::string afterline;  // what the draw writes after the prompt and the line
  std::size_t rows;
};

void PrintTo(const wrapcase& c, std::ostream* os) { *os << c.name; }

const wrapcase wraps[] = {
    {"fitsonerow", "abcdefg", 7, "", 1},
    {"endsattherowsend", "abcdefgh", 8, "\r\n", 2},
    {"cursorhomeofwrapped", "abcdefghij", 0, "\x1b[1A\r\x1b[2C", 2},
    {"cursoronsecondrow", "abcdefghij", 9, "\r\x1b[1C", 2},
    // "abcdefg" fills the first row but one column; the wide 王 goes on.
    {"widecharwrapsearly", "abcdefg\xe7\x8e\x8b", 10, "", 2},
    {"widecharcursor", "abcdefg\xe7\x8e\x8bz", 7, "\x1b[1A\r\x1b[9C", 2},
};

class wrappedline : public testing::TestWithParam<wrapcase> {};

TEST_P(wrappedline, drawsandputsthecursorback) {
  const wrapcase& c = GetParam();
  lineeditor editor = editorof(editmode::clusters, 10);
  editor.buffer().assign(c.text);
  editor.buffer().placecursor(c.cursor);
  EXPECT_EQ(editor.draw(drawfrom::freshrow), "\r\x1b[J> " + c.text + c.afterline);
  EXPECT_EQ(editor.rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(lineeditor, wrappedline, testing::ValuesIn(wraps),
                         [](const testing::TestParamInfo<wrapcase>& param) {
                           return std::string(param.param.name);
                         });

// A redraw after the cursor moved up a row goes up from where the cursor
// stands, not from the end of the line.
TEST(lineeditor, redrawstartsfromthecursorsrow) {
  lineeditor editor = editorof(editmode::clusters, 10);
  editor.draw(drawfrom::start);
  std::string drawing;
  editor.type("abcdefghij", drawing);
  drawing.clear();
  editor.applypress(key(action::end), drawing);
  EXPECT_EQ(drawing, "");
  editor.applypress(typed("\x7f"), drawing);
  EXPECT_EQ(drawing, "\x1b[1A\r\x1b[J> abcdefghi");
  EXPECT_EQ(editor.endmove(), "");
  drawing.clear();
  editor.applypress(key(action::home), drawing);
  EXPECT_EQ(editor.endmove(), "\x1b[1B\r\x1b[1C");
}

TEST(lineeditor, refusedcharacterrings) {
  lineeditor editor = editorof(editmode::clusters, 80, 3);
  editor.draw(drawfrom::start);
  std::string drawing;
  editor.type("abc", drawing);
  drawing.clear();
  editor.applypress(typed("d"), drawing);
  EXPECT_EQ(drawing, "\a");
  EXPECT_EQ(editor.buffer().text(), "abc");
}

// What Tab may write of a start the names share: up to a control, or in
// clusters mode up to bytes that are no UTF-8 character; a bidirectional
// control stays, as the line shows it as '?' and the search finds it.
struct holdcase {
  const char* name;
  std::string common;
  editmode mode;
  std::string held;
};

void PrintTo(const holdcase& c, std::ostream* os) { *os << c.name; }

const holdcase holds[] = {
    {"plain", "John Smi", editmode::clusters, "John Smi"},
    {"c1control",
     "C1\xc2\x9b"
     "3",
     editmode::clusters, "C1"},
    {"c0control", "Ev\x01il", editmode::clusters, "Ev"},
    {"del", "Ev\x7fil", editmode::bytes, "Ev"},
    {"latin1inutf8", "Lat\xedn Ca", editmode::clusters, "Lat"},
    {"latin1inbytes", "Lat\xedn Ca", editmode::bytes, "Lat\xedn Ca"},
    {"bidicontrol", "Bidi\xe2\x80\xaeRLO", editmode::clusters, "Bidi\xe2\x80\xaeRLO"},
    {"marks", "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5", editmode::clusters,
     "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5"},
};

class holdable : public testing::TestWithParam<holdcase> {};

TEST_P(holdable, stopsbeforewhatthelinecannothold) {
  EXPECT_EQ(holdablestart(GetParam().common, GetParam().mode), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(lineeditor, holdable, testing::ValuesIn(holds),
                         [](const testing::TestParamInfo<holdcase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

namespace {

// Ctrl-L: the screen cleared as the terminal clears it, the prompt and the
// line at its top, and the cursor back where it was in the line.
TEST(lineeditor, drawsatthetopofaclearedscreen) {
  lineeditor editor = editorof(editmode::clusters, 80);
  editor.draw(drawfrom::start);
  std::string drawing;
  editor.type("john smith", drawing);
  editor.applypress(key(action::left), drawing);
  drawing.clear();
  EXPECT_EQ(editor.applypress(typed("\x0c"), drawing).step, telquin::editstep::redraw);
  EXPECT_EQ(drawing, "");
  EXPECT_EQ(editor.drawattop("\x1b[H\x1b[2J"), "\x1b[H\x1b[2J> john smith\r\x1b[11C");
  EXPECT_EQ(editor.endmove(), "\r\x1b[12C");
}

// A prompt of wide characters (the reverse search's, with the text looked
// for) is laid out by cluster, as the line is: the second 王 goes to the
// next row whole, and the line follows it there.
TEST(lineeditor, promptlaidoutbycluster) {
  lineeditor editor = editorof(editmode::clusters, 5);
  editor.setprompt("ab\u738b\u738b");
  std::string drawing;
  editor.type("x", drawing);
  EXPECT_EQ(editor.draw(drawfrom::start), "ab\u738b\u738bx");
  EXPECT_EQ(editor.rows(), 2u);
  drawing.clear();
  editor.applypress(key(action::home), drawing);
  EXPECT_EQ(drawing, "\r\x1b[2C");
  editor.setprompt("> ");
  EXPECT_EQ(editor.draw(), "\x1b[1A\r\x1b[J> x\r\x1b[2C");
}

}  // namespace
