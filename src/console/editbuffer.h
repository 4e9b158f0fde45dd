// The search line as the editor holds it, with no terminal: its text (UTF-8,
// or bytes in a locale whose character set is not UTF-8), the cursor as a
// byte offset that always lies on a cluster boundary, and the columns both
// take. A key's action is applied through one table of bindings, from
// action (and bound control key) to an operation, which a caller may copy
// and change before it edits.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "keyaction.h"

namespace telquin {

// What the text is made of: grapheme clusters of UTF-8, whose columns are
// their display width, or bytes, one column each.
enum class editmode { clusters, bytes };

// What an edit did: the text changed (the cursor may have moved too), only
// the cursor moved, nothing, or the line was ended.
enum class editstep { nothing, moved, changed, enter };

// What an edit did, and whether it rings the bell: a move or a delete past
// an end, or text refused or cut at the limit (which may still change the
// line, with part of a paste).
struct editresult {
  editstep step = editstep::nothing;
  bool bell = false;
};

class editbuffer {
 public:
  // An empty line that holds at most limit characters (clusters mode: code
  // points, as the typed line is counted) or bytes (bytes mode).
  editbuffer(editmode mode, std::size_t limit) : mode_(mode), limit_(limit) {}

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  editmode mode() const { return mode_; }
  std::size_t limit() const { return limit_; }

  // Puts text in place of the line, the cursor at its end (a line from the
  // history, or a test's start). Nothing is cut.
  void assign(std::string text);
  // Puts the cursor at the cluster boundary at or before at.
  void placecursor(std::size_t at);

  // The display columns of the text before the cursor, and of all of it.
  std::size_t cursorcolumn() const;
  std::size_t textcolumns() const;

  // The operations a key is bound to. typetext inserts text at the cursor,
  // cut at a cluster boundary where it would pass the limit.
  editresult left();
  editresult right();
  editresult home();
  editresult end();
  editresult wordleft();
  editresult wordright();
  editresult backspace();
  editresult deletenext();
  editresult wordbackspace();
  editresult worddelete();
  editresult killtoend();
  editresult killtostart();
  editresult typetext(const std::string& text);

  // The offsets of the cluster after and before the offset at.
  std::size_t nextunit(std::size_t at) const;
  std::size_t previousunit(std::size_t at) const;

 private:
  // Whether the unit (cluster or byte) that begins at at is part of a word.
  bool inword(std::size_t at) const;
  std::size_t startofword() const;
  std::size_t endofword() const;
  std::size_t unitscount(const char* text, std::size_t length) const;
  editresult erase(std::size_t from, std::size_t to);
  editresult moveto(std::size_t at);

  editmode mode_;
  std::size_t limit_;
  std::string text_;
  std::size_t cursor_ = 0;
};

// An operation of the buffer that a key may be bound to, given the key's
// text (only typing reads it).
using editoperation = editresult (*)(editbuffer& buffer, const std::string& text);

// The key bindings: an operation for each action, and for each control key
// (bytes 0 to 31 and 127) that arrives as typed text. A null entry does
// nothing. action::text with other text types it.
struct editbindings {
  std::array<editoperation, keys::actioncount> actions{};
  std::array<editoperation, 128> controls{};
};

// The editor's own bindings: the keys of the search line.
const editbindings& defaultbindings();

// Applies the key press said to buffer through bindings.
editresult applykey(editbuffer& buffer, const keys::meaning& said,
                    const editbindings& bindings = defaultbindings());

}  // namespace telquin
