// The meaning of a key press: first the key strings that the terminfo entry
// of TERM names (read once, through libtinfo), then the xterm and VT forms,
// which terminals send whatever their entry says, and the forms that st and
// rxvt send with the keypad switch off, as this program leaves it. With TERM
// unset or unknown to terminfo only those forms are left, and nothing is
// said about it. Everything else that begins with Escape is ignored: libedit
// cannot bind a wildcard, so no unknown sequence may reach it, and no Alt
// key opens a command of its own.
#include "keytable_posix.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>

// term.h defines many short macros; nothing below this file uses them.
#include <term.h>

namespace telquin::keys {
namespace {

/* ---------------- The terminfo entry ---------------- */

// The key capabilities whose meaning is an editing job, with the extended
// ones of modified keys (3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7
// Ctrl+Alt). Any other key capability is ignored, as unknown ones are.
struct capability {
  const char* name;
  action what;
};

const capability capabilities[] = {
    {"kcub1", action::left},      {"kLFT", action::left},       {"kcuf1", action::right},
    {"kRIT", action::right},      {"kcuu1", action::previous},  {"kUP", action::previous},
    {"kri", action::previous},    {"kcud1", action::next},      {"kDN", action::next},
    {"kind", action::next},       {"khome", action::home},      {"kHOM", action::home},
    {"kend", action::end},        {"kEND", action::end},        {"kdch1", action::deletenext},
    {"kDC", action::deletenext},  {"kDC5", action::worddelete}, {"kDC6", action::worddelete},
    {"kent", action::enter},      {"kpp", action::pageup},      {"knp", action::pagedown},
    {"kLFT3", action::wordleft},  {"kLFT4", action::wordleft},  {"kLFT5", action::wordleft},
    {"kLFT6", action::wordleft},  {"kLFT7", action::wordleft},  {"kRIT3", action::wordright},
    {"kRIT4", action::wordright}, {"kRIT5", action::wordright}, {"kRIT6", action::wordright},
    {"kRIT7", action::wordright},
};

struct entry {
  std::map<std::string, action> keys;  // the capabilities above that TERM has
  bool paste = false;                  // it has the bracketed-paste switches
  bool reverse = false;                // it has reverse video
  std::string clear;                   // what clears the screen, the cursor at its top
};

// A capability's string without its padding ($<5>, $<50/>), which a
// terminal of today needs no delay for.
std::string withoutpadding(const char* value) {
  std::string kept;
  for (const char* p = value; *p != '\0'; ++p) {
    const char* const close = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
    if (close != nullptr) {
      p = close;
    } else {
      kept += *p;
    }
  }
  return kept;
}

// A capability's string, or nullptr when the entry has none (tigetstr says
// (char*) -1 for a name that is no string capability).
const char* stringof(const char* name) {
  char* value = tigetstr(name);
  const char* const nostring = reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  return value == nullptr || value == nostring ? nullptr : value;
}

int numberat(const std::string& text, std::size_t at) {
  return static_cast<int>(std::strtol(text.c_str() + at, nullptr, 10));
}

// Reads the entry of TERM once, and puts back the terminal that was set up
// before (the line editor's), so that its output is not changed. With a
// place for its result setupterm writes no complaint of its own when TERM
// is unset or has no entry; the entry is then empty.
entry readentry() {
  entry found;
  TERMINAL* before = cur_term;
  int failed = 0;
  if (setupterm(nullptr, STDERR_FILENO, &failed) != 0) {
    if (cur_term != before) {
      del_curterm(set_curterm(before));
    }
    return found;
  }
  for (const capability& each : capabilities) {
    if (const char* value = stringof(each.name)) {
      found.keys.emplace(value, each.what);
    }
  }
  found.paste = stringof("BE") != nullptr;
  found.reverse = stringof("rev") != nullptr;
  if (const char* clear = stringof("clear")) {
    found.clear = withoutpadding(clear);
  }
  TERMINAL* mine = set_curterm(before);
  del_curterm(mine);
  return found;
}

const entry& terminfo() {
  static const entry found = readentry();
  return found;
}

/* ---------------- The xterm and VT forms ---------------- */

// The modifier of CSI n;m X: m is one more than its bits, Shift 1, Alt 2,
// Ctrl 4. Shift alone changes no editing job.
struct modifiers {
  bool plain;     // none, or Shift
  bool wordwise;  // Alt or Ctrl
};

modifiers modifiersof(int m) {
  const int bits = m > 1 ? m - 1 : 0;
  return {(bits & ~1) == 0, (bits & 6) != 0};
}

// CSI n ~: the VT keys by number; rxvt ends the same numbers with '$' for
// Shift, '^' for Ctrl and '@' for Ctrl+Shift.
action tildekey(int n, modifiers with) {
  if (n == 200) {
    return action::paste;
  }
  if (n == 3) {
    return with.plain ? action::deletenext : with.wordwise ? action::worddelete : action::ignored;
  }
  if (!with.plain) {
    return action::ignored;
  }
  switch (n) {
    case 1:
    case 7:
      return action::home;
    case 4:
    case 8:
      return action::end;
    case 5:
      return action::pageup;
    case 6:
      return action::pagedown;
    default:
      return action::ignored;
  }
}

// CSI with no parameters, as st and rxvt send some keys with the keypad
// switch off: st's Delete (CSI P; with parameters P is a modified F1), and
// rxvt's Shift with the arrows (CSI a to d), which move as the arrows do.
action bareform(char final) {
  switch (final) {
    case 'P':
      return action::deletenext;
    case 'a':
      return action::previous;
    case 'b':
      return action::next;
    case 'c':
      return action::right;
    case 'd':
      return action::left;
    default:
      return action::ignored;
  }
}

// CSI parameters final: the parameters only digits and ';', else a private
// form (a mouse report) that has no editing job here.
action csiform(const std::string& body) {
  if (body.empty()) {
    return action::ignored;
  }
  const std::string parameters = body.substr(0, body.size() - 1);
  if (parameters.find_first_not_of("0123456789;") != std::string::npos) {
    return action::ignored;
  }
  if (parameters.empty() && bareform(body.back()) != action::ignored) {
    return bareform(body.back());
  }
  const int n = parameters.empty() ? 1 : numberat(parameters, 0);
  const std::size_t semicolon = parameters.find(';');
  const modifiers with =
      modifiersof(semicolon == std::string::npos ? 1 : numberat(parameters, semicolon + 1));
  switch (body.back()) {
    case 'A':
      return with.plain ? action::previous : action::ignored;
    case 'B':
      return with.plain ? action::next : action::ignored;
    case 'C':
      return with.plain ? action::right : with.wordwise ? action::wordright : action::ignored;
    case 'D':
      return with.plain ? action::left : with.wordwise ? action::wordleft : action::ignored;
    case 'H':
      return with.plain ? action::home : action::ignored;
    case 'F':
      return with.plain ? action::end : action::ignored;
    case '~':
      return tildekey(n, with);
    case '$':
      return tildekey(n, modifiersof(2));
    case '^':
      return tildekey(n, modifiersof(5));
    case '@':
      return tildekey(n, modifiersof(6));
    default:
      return action::ignored;
  }
}

// SS3 X: the cursor keys in application mode, rxvt's Ctrl+Left and
// Ctrl+Right (ESC O d, ESC O c), and the keypad in its application mode:
// Enter, and the digits 0 to 9 as ESC O p to ESC O y.
meaning ss3form(const std::string& body) {
  if (body.size() != 1) {
    return {};
  }
  const char final = body[0];
  if (final >= 'p' && final <= 'y') {
    return {action::text, std::string(1, static_cast<char>('0' + (final - 'p')))};
  }
  const std::pair<char, action> forms[] = {
      {'A', action::previous}, {'B', action::next},      {'C', action::right},
      {'D', action::left},     {'H', action::home},      {'F', action::end},
      {'M', action::enter},    {'c', action::wordright}, {'d', action::wordleft},
  };
  for (const auto& [letter, what] : forms) {
    if (final == letter) {
      return {what, ""};
    }
  }
  return {};
}

// Alt with one byte: the word keys of every shell, readline's yank-pop, and
// Alt+Enter as Enter; any other Alt key types nothing.
action altkey(char key) {
  switch (key) {
    case 'y':
      return action::yankpop;
    case 'b':
      return action::wordleft;
    case 'f':
      return action::wordright;
    case 'd':
      return action::worddelete;
    case '\x7f':
    case '\x08':
      return action::wordbackspace;
    case '\r':
    case '\n':
      return action::enter;
    default:
      return action::ignored;
  }
}

// A key press that begins with Escape, Alt with an escape sequence left
// aside.
meaning escapeform(const std::string& press) {
  const auto& keys = terminfo().keys;
  if (const auto known = keys.find(press); known != keys.end()) {
    return {known->second, ""};
  }
  if (press.size() < 2) {
    return {};  // a lone Escape
  }
  if (press[1] == '[') {
    return {csiform(press.substr(2)), ""};
  }
  if (press[1] == 'O') {
    return ss3form(press.substr(2));
  }
  return {press.size() == 2 ? altkey(press[1]) : action::ignored, ""};
}

// Alt with a key that sends an escape sequence, as rxvt sends it: Escape,
// then the key's own sequence. Alt with an arrow, or with a word move,
// moves by word, and Alt+Delete deletes the word, as the xterm forms of
// those keys do; Alt with any other key types nothing.
action altsequence(const std::string& key) {
  switch (escapeform(key).what) {
    case action::left:
    case action::wordleft:
      return action::wordleft;
    case action::right:
    case action::wordright:
      return action::wordright;
    case action::deletenext:
    case action::worddelete:
      return action::worddelete;
    default:
      return action::ignored;
  }
}

}  // namespace

meaning meaningof(const std::string& press) {
  if (press.empty()) {
    return {};
  }
  if (press[0] != '\x1b') {
    return {action::text, press};
  }
  if (press.size() > 2 && press[1] == '\x1b' && terminfo().keys.count(press) == 0) {
    return {altsequence(press.substr(1)), ""};
  }
  return escapeform(press);
}

bool endsknownkey(const std::string& press) {
  return terminfo().keys.count(press) != 0 || (press.size() > 2 && press.back() == '$');
}

bool showsreverse() { return terminfo().reverse; }

std::string clearscreen() {
  const std::string& clear = terminfo().clear;
  return clear.empty() ? "\x1b[H\x1b[2J" : clear;
}

bool takespaste() {
  if (terminfo().paste) {
    return true;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr) {
    return false;
  }
  // tmux and GNU screen pass the switches and the paste marks on to the
  // terminal they run in, though the screen entries do not name them.
  const char* const known[] = {"xterm", "rxvt", "tmux", "screen", "gnome", "konsole", "alacritty",
                               "kitty", "foot", "st-",  "vte",    "putty", "mintty"};
  return std::any_of(std::begin(known), std::end(known), [type](const char* name) {
    return std::strncmp(type, name, std::strlen(name)) == 0;
  });
}

bool editable() {
  const char* type = std::getenv("TERM");
  return type == nullptr || std::strcmp(type, "dumb") != 0;
}

}  // namespace telquin::keys
