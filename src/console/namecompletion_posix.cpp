// Tab completion of names: the completed text written into the line, and
// the list of candidates, written below the line with the line drawn again
// under it.
#include "namecompletion_posix.h"

#include <algorithm>
#include <string>

#include "completion.h"
#include "utf8.h"

namespace telquin {
namespace {

// The units (code points, or bytes) of text, as the editor counts them.
std::size_t unitsof(const std::string& text, editmode mode) {
  return mode == editmode::bytes ? text.size() : countcharacters(text.data(), text.size());
}

// The names below the line, which come with their controls hidden as in
// the rows and each once with how many people have it, then how many more
// names there are.
std::string listed(const completion& found) {
  std::string shown = "\r\n";
  for (const std::string& name : found.names) {
    shown += name + "\r\n";
  }
  if (found.distinct > found.names.size()) {
    shown += "and " + std::to_string(found.distinct - found.names.size()) + " more\r\n";
  }
  return shown;
}

}  // namespace

std::string completename(lineeditor& editor, bool secondtab, std::size_t rows) {
  const completer& completes = namecompleter();
  if (!completes) {
    return "\a";
  }
  editbuffer& line = editor.buffer();
  const std::string typed = line.text().substr(0, line.cursor());
  // One row for the line's own rows below the list, one for "and N more".
  const std::size_t most = rows > editor.rows() + 1 ? rows - editor.rows() - 1 : 1;
  const completion found = completes(typed.c_str(), most);
  if (found.count == 0) {
    return "\a";
  }
  const std::string common = holdablestart(found.common, line.mode());
  if (unitsof(common, line.mode()) > unitsof(typed, line.mode())) {
    const std::string completed = common + line.text().substr(line.cursor());
    if (unitsof(completed, line.mode()) > line.limit()) {
      return "\a";
    }
    line.assign(completed);
    line.placecursor(common.size());
    return editor.draw();
  }
  if (found.count > 1 && secondtab) {
    std::string drawing = editor.toend() + listed(found);
    return drawing + editor.draw(drawfrom::start);
  }
  return found.count > 1 ? "\a" : "";
}

}  // namespace telquin
