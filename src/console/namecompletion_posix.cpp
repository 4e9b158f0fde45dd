// Tab completion of names: the conversion between libedit's wide characters
// and the bytes the completer compares, and the list of candidates, which is
// written straight to the terminal below the line being edited.
#include "namecompletion_posix.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>

#include "completion.h"
#include "terminal_posix.h"

namespace telquin {
namespace {

// The wide text as bytes of the locale's charset; a character it cannot
// write is left out.
std::string narrowed(const std::wstring& text) {
  std::string bytes;
  std::mbstate_t state{};
  for (const wchar_t character : text) {
    char buffer[MB_LEN_MAX];
    const std::size_t used = std::wcrtomb(buffer, character, &state);
    if (used != static_cast<std::size_t>(-1)) {
      bytes.append(buffer, used);
    }
  }
  return bytes;
}

// Writes the names below the line, which come with their controls hidden
// as in the rows, then how many more there are.
void listnames(const completion& found) {
  std::string shown = "\r\n";
  for (const std::string& name : found.names) {
    shown += name + "\r\n";
  }
  if (found.count > found.names.size()) {
    shown += "and " + std::to_string(found.count - found.names.size()) + " more\r\n";
  }
  const ssize_t wrote = ::write(terminal::descriptor(), shown.data(), shown.size());
  (void)wrote;  // a terminal that takes no output shows no list either
}

}  // namespace

std::wstring widened(const std::string& bytes, bool withcontrols) {
  std::wstring text;
  std::mbstate_t state{};
  for (const char byte : bytes) {
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-1)) {
      state = std::mbstate_t{};
    } else if (used != static_cast<std::size_t>(-2) &&
               (withcontrols || std::iswcntrl(static_cast<wint_t>(character)) == 0)) {
      text += character;
    }
  }
  return text;
}

unsigned char completename(EditLine* edited, bool secondtab, int rows) {
  const completer& completes = namecompleter();
  if (!completes) {
    return CC_REFRESH_BEEP;
  }
  const LineInfoW* line = el_wline(edited);
  const std::wstring typed(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
  const completion found =
      completes(narrowed(typed).c_str(), static_cast<std::size_t>(std::max(rows - 2, 1)));
  if (found.count == 0) {
    return CC_REFRESH_BEEP;
  }
  const std::wstring common = widened(found.common);
  if (common.size() > typed.size()) {
    el_wdeletestr(edited, static_cast<int>(typed.size()));
    el_winsertstr(edited, common.c_str());
    return CC_REFRESH;
  }
  if (found.count > 1 && secondtab) {
    listnames(found);
    return CC_REDISPLAY;
  }
  return found.count > 1 ? CC_REFRESH_BEEP : CC_NORM;
}

}  // namespace telquin
