// A terminal's screen for the end-to-end tests: fed every byte a program
// sends to its pseudo-terminal, it keeps what an xterm of that size shows,
// so that a test can check what a person sees rather than the codes that
// drew it. A grid of rows by columns of cells, each holding one character
// with the zero-width code points that follow it (combining marks, joiners);
// wide characters take two cells; writing in the last column leaves the
// wrap pending, as xterm does; the bottom row scrolls. The widths come from
// utf8proc, not from the program's own tables, so the two are checked
// against each other. Colours and modes are parsed and dropped.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace telquin {

struct screenposition {
  int row = 0;
  int column = 0;
};

inline bool operator==(const screenposition& a, const screenposition& b) {
  return a.row == b.row && a.column == b.column;
}

inline std::ostream& operator<<(std::ostream& os, const screenposition& at) {
  return os << "(row " << at.row << ", column " << at.column << ")";
}

class screenmodel {
 public:
  screenmodel(int rows, int columns);

  // Takes the next bytes the terminal was sent; a character or a sequence
  // split between two calls is taken whole.
  void feed(const std::string& bytes);
  // The window changes size: the rows that no longer fit scroll off the
  // top when the cursor would fall below, and each row is cut or widened.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The text of one row, its trailing blanks dropped.
  std::string row(int at) const;
  // Every row, each ended by a line end, the empty rows at the bottom left out.
  std::string text() const;
  // The text of one cell: a character and its zero-width code points; empty
  // for a blank cell and for the right half of a wide character.
  std::string cell(int row, int column) const;
  screenposition cursor() const { return {row_, column_}; }
  // Whether the cursor sits in the last column after a character written
  // there, so that the next one goes to the start of the next row.
  bool wrappending() const { return pending_; }
  int bells() const { return bells_; }
  // The escape sequences that were parsed but change nothing here, as they
  // came; a test can show them when the screen is not what it expected.
  const std::vector<std::string>& ignored() const { return ignored_; }

  // The columns a terminal gives one code point: 0, 1 or 2.
  static int width(char32_t codepoint);
  // The columns of UTF-8 text, one a byte that begins no character.
  static int columns(const std::string& text);
  // The extended grapheme clusters in the UTF-8 text, by utf8proc's rule.
  static int clusters(const std::string& text);

 private:
  struct gridcell {
    std::string text;    // empty: blank
    bool wide = false;   // the left half of a character of two columns
    bool right = false;  // the right half of one
  };
  enum class state { ground, escape, escapeintermediate, csi, string, stringescape };

  void take(unsigned char byte);
  void takeground(unsigned char byte);
  void control(unsigned char byte);
  void escapefinal(unsigned char byte);
  void csifinal(unsigned char final);
  void print(char32_t codepoint);
  void attach(char32_t codepoint);
  void linefeed();
  void reverselinefeed();
  void erase(int row, int from, int to);
  void deletecells(int count);
  void insertcells(int count);
  void mend(int row);
  int parameter(std::size_t index, int fallback) const;
  void movecursor(int row, int column);

  int rows_;
  int columns_;
  std::vector<std::vector<gridcell>> grid_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
  bool insertmode_ = false;
  int savedrow_ = 0;
  int savedcolumn_ = 0;
  int bells_ = 0;

  state state_ = state::ground;
  std::string sequence_;  // the escape sequence read so far, for ignored()
  std::vector<int> parameters_;
  bool privatemarker_ = false;
  bool intermediates_ = false;

  char32_t codepoint_ = 0;  // the UTF-8 character being decoded
  int continuations_ = 0;   // its bytes still to come
  char32_t smallest_ = 0;   // the least code point of its length (no overlong forms)

  std::vector<std::string> ignored_;
};

}  // namespace telquin
