// The line editor as a component, free of any terminal: key presses in; the
// edited line (an editbuffer), and the bytes that draw the prompt and the
// line on a terminal, out. It keeps where on the screen the cursor stands
// relative to the row the prompt starts on, so that every redraw starts
// from that row whatever the line's length, and it lays the line out by
// cluster as a terminal of the given width wraps it (a wide character that
// no longer fits goes to the next row whole). Controls in the line, and
// bidirectional controls, are drawn as '?', as rows show them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "editbuffer.h"
#include "keyaction.h"

namespace telquin {

// Where a draw finds the cursor: at the start of an empty row, where the
// line is first drawn; still on the line as this editor last drew it; or at
// the start of a row that may hold something (after a stop and continue,
// when the shell has written below the line, or after a list below it).
enum class drawfrom { start, line, freshrow };

class lineeditor {
 public:
  // prompt is drawn in front of the line, its controls as '?'.
  lineeditor(std::string prompt, editmode mode, std::size_t limit,
             const editbindings& bindings = defaultbindings());

  // Puts prompt in front of the line from the next draw on (the reverse
  // search's, in place of the search prompt); it is laid out by cluster as
  // the line is.
  void setprompt(std::string prompt) { prompt_ = std::move(prompt); }
  const std::string& prompt() const { return prompt_; }

  editbuffer& buffer() { return buffer_; }
  const editbuffer& buffer() const { return buffer_; }

  // The width of the terminal's rows; 80 until set. A width of 0 is taken
  // as 80.
  void setcolumns(std::size_t columns);

  // Applies one key press through the bindings and appends to drawing what
  // shows its result (a bell included).
  editresult applypress(const keys::meaning& said, std::string& drawing);

  // Types text at the cursor (a paste, a completion), as applypress would.
  editresult type(const std::string& text, std::string& drawing);

  // The prompt and the whole line, from the row the prompt starts on, with
  // what was below it cleared (but at the start) and the cursor put where
  // it is in the line.
  std::string draw(drawfrom from = drawfrom::line);

  // clearscreen (what clears the terminal's screen, the cursor at its top),
  // then the prompt and the line drawn from there: Ctrl-L.
  std::string drawattop(const std::string& clearscreen);

  // What takes the cursor to the start of the prompt's row and clears from
  // there to the end of the screen: the line is gone.
  std::string clear();

  // What puts the cursor after the end of the line, for what follows it
  // on the screen (the line end after Enter, a list below the line).
  std::string toend();

  // What would put the cursor after the end of the line, drawing nothing
  // else: for what a signal's handler writes there.
  std::string endmove() const;

  // Takes a new width of the terminal's rows, whose lines the terminal has
  // reflowed: the cursor then stands where the line's layout at that width
  // puts it.
  void reflowed(std::size_t columns);

  // Rows the prompt and the line take.
  std::size_t rows() const;

 private:
  struct position {
    std::size_t row = 0;
    std::size_t column = 0;
  };
  // Where the cluster at offset at begins, and where the line ends, as laid
  // out from the prompt; a line that ends exactly at a row's end ends at the
  // start of the next.
  position positionof(std::size_t at) const;
  // Lays out the clusters (or bytes) of text up to at from place on.
  void layout(const std::string& text, std::size_t at, position& place) const;
  position endposition() const;
  static std::string moveto(position from, position to);
  // What a typed text appended at the end of the line needs drawn, when no
  // cluster before it changes: its shown bytes alone; else a whole redraw.
  std::string appended(std::size_t oldsize, position oldend);

  std::string prompt_;
  editbuffer buffer_;
  const editbindings& bindings_;
  std::size_t columns_ = 80;
  position cursorat_;  // where the terminal's cursor is, as last drawn
};

// The longest start of common that the line can hold as the list has it:
// up to the first control or, in clusters mode, the first bytes that are no
// UTF-8 character. Bidirectional controls are held (the line shows them as
// '?'), so that the text still finds the names it came from.
std::string holdablestart(const std::string& common, editmode mode);

// The line as a terminal may be shown it, a cluster at a time: controls and
// bidirectional controls as '?'.
std::string shownline(const std::string& text, editmode mode);

// The columns a terminal gives the shown text: one a byte in bytes mode,
// else the program's display width.
std::size_t linecolumns(const std::string& shown, editmode mode);

}  // namespace telquin
