// The search line as the editor holds it, with no terminal: its text (UTF-8,
// or bytes in a locale whose character set is not UTF-8), the cursor as a
// byte offset that always lies on a cluster boundary, and the columns both
// take; the steps that undo takes back, and the kill ring that the kills
// fill and the yanks take from. A key's action is applied through one table
// of bindings, from action (and bound control key) to an operation, which a
// caller may copy and change before it edits.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "keyaction.h"

namespace telquin {

// What the text is made of: grapheme clusters of UTF-8, whose columns are
// their display width, or bytes, one column each.
enum class editmode { clusters, bytes };

// What an edit did: the text changed (the cursor may have moved too), only
// the cursor moved, nothing, the line was ended, or the screen is to be
// cleared and the line drawn again at its top (which is the caller's to do).
enum class editstep { nothing, moved, changed, enter, redraw };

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
  // history, a completion, or a test's start): one step for undo when the
  // text changes. Nothing is cut.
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
  // Takes back the last editing step: a run of up to 20 typed characters, a
  // kill, a yank, any other change; rings the bell with none left.
  editresult undo();
  // Types the newest kill; after a yank, puts the next older kill in place
  // of what it typed, round the ring.
  editresult yank();
  editresult yankpop();
  // Swaps the cluster before the cursor with the one under it and moves on
  // past both; at the end of the line, the two before the cursor.
  editresult transpose();
  // Ctrl-X, which waits for the key that follows it: Ctrl-U is undo, and
  // any other key does nothing (with the bell). takeprefix says whether a
  // Ctrl-X waits, and clears it.
  editresult startprefix();
  bool takeprefix();

  // The kills, the newest last, at most killringsize of them: what a caller
  // keeps from one line to the next.
  static constexpr std::size_t killringsize = 10;
  const std::vector<std::string>& kills() const { return kills_; }
  void setkills(std::vector<std::string> kills) { kills_ = std::move(kills); }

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
  // Kills from to to into the ring: a kill right after a kill adds to the
  // newest one, after it or, for a kill backwards, in front of it.
  editresult kill(std::size_t from, std::size_t to, bool backwards);
  editresult moveto(std::size_t at);
  // Inserts text at the cursor as far as the limit allows; the bytes taken.
  std::size_t insert(const std::string& text, bool& cut);
  // Keeps the line as it is now as the step that undo goes back to.
  void remember();

  // What the last operation was, for the kills that add to the one before
  // and for yankpop, which follows a yank.
  enum class lastone { other, kill, yank };

  struct undostep {
    std::string text;
    std::size_t cursor;
  };

  editmode mode_;
  std::size_t limit_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::vector<undostep> undo_;
  bool typingrun_ = false;    // the newest step is a run of typed characters
  std::size_t runcount_ = 0;  // how many
  std::size_t runend_ = 0;    // where it ends: typing there goes on with it
  std::vector<std::string> kills_;
  lastone last_ = lastone::other;
  bool prefixed_ = false;     // a Ctrl-X waits for its key
  std::size_t yankfrom_ = 0;  // what the last yank typed
  std::size_t yankto_ = 0;
  std::size_t yankindex_ = 0;  // the kill it typed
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
