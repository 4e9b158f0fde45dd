// Every key a terminal sends, from the terminfo entries of common terminals
// (infocmp -1 -x, extended capabilities included): at the key prompt each
// is one key, and typed after "ab" at the search prompt it leaves "ab"
// (an arrow moves, Delete at the end deletes nothing, a function key types
// nothing), so that Enter searches "ab". Left out: Backspace, keypad Enter
// and digits (which type), mouse and focus reports, and the suspend key
// (the terminal's own Ctrl-Z, tested with the stops).
#include <cstdio>
#include <map>

#include "e2e_harness.h"

namespace {

const std::string ablist = "Abe Lindqvist 555.0301\nZed Rao 555.0302\n";
const std::string abresult = resultline("Abe", "Lindqvist", "555.0301");

// Undoes terminfo's escapes: \E, ^X, \\ and the other backslash forms.
std::string unescaped(const std::string& value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '^' && i + 1 < value.size()) {
      bytes += value[i + 1] == '?' ? '\x7f' : static_cast<char>(value[i + 1] & 0x1F);
      ++i;
    } else if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      const std::map<char, char> named = {{'E', '\x1b'}, {'e', '\x1b'}, {'n', '\n'}, {'r', '\r'},
                                          {'t', '\t'},   {'b', '\b'},   {'s', ' '},  {'^', '^'},
                                          {'\\', '\\'},  {',', ','},    {':', ':'}};
      const auto found = named.find(next);
      bytes += found != named.end() ? found->second : next;
    } else {
      bytes += c;
    }
  }
  return bytes;
}

bool leftout(const std::string& name, const std::string& bytes) {
  const bool keypaddigit =
      bytes.size() == 3 && bytes.compare(0, 2, "\x1bO") == 0 && bytes[2] >= 'p' && bytes[2] <= 'y';
  return name == "kbs" || name == "kent" || name == "kmous" || name == "kxIN" || name == "kxOUT" ||
         name == "kspd" || keypaddigit || bytes == "\x1bOM";
}

// The key capabilities of entry: name, then the bytes the key sends.
std::vector<std::pair<std::string, std::string>> keysof(const std::string& entry) {
  std::vector<std::pair<std::string, std::string>> keys;
  const std::string command = "infocmp -1 -x " + entry + " 2>/dev/null";
  FILE* listing = popen(command.c_str(), "r");
  if (listing == nullptr) {
    return keys;
  }
  char line[512];
  while (std::fgets(line, sizeof line, listing) != nullptr) {
    std::string text(line);
    text.erase(0, text.find_first_not_of(" \t"));
    const std::size_t equals = text.find('=');
    if (text.empty() || text[0] != 'k' || equals == std::string::npos) {
      continue;
    }
    const std::string name = text.substr(0, equals);
    std::string value = text.substr(equals + 1);
    value.erase(value.find_last_not_of(",\n") + 1);
    const std::string bytes = unescaped(value);
    if (!leftout(name, bytes)) {
      keys.emplace_back(name, bytes);
    }
  }
  pclose(listing);
  return keys;
}

class terminfokeys : public testing::TestWithParam<const char*> {};

TEST_P(terminfokeys, eachisonekeyandleavesthelineasitsnamesays) {
  const auto keys = keysof(GetParam());
  ASSERT_FALSE(keys.empty()) << "no terminfo entry " << GetParam() << " (Debian: ncurses-term)";
  options how;
  how.list = ablist;
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  how.environment = {"LC_ALL=C.UTF-8", std::string("TERM=") + GetParam()};
  session run(how);
  const std::string found = onscreen("\n" + abresult + repeatprompt);
  for (const auto& [name, bytes] : keys) {
    ASSERT_TRUE(run.waitfortext(searchprompt)) << name << " at the key prompt\n" << run.finish();
    run.typeline("ab" + bytes + "\r");
    ASSERT_TRUE(run.waitforkey()) << name << "\n" << run.finish();
    ASSERT_TRUE(endswith(run.shown(), found)) << name << " changed the line\n" << run.shown();
    run.type(bytes);  // one key: the next line gets none of its codes
  }
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("ab\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), found)) << run.shown();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(occurrences(result.screen, onscreen(abresult)), keys.size() + 1) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, terminfokeys,
                         testing::Values("xterm-256color", "tmux-256color", "screen-256color",
                                         "rxvt-unicode-256color", "linux", "vt220",
                                         "gnome-256color", "konsole-256color", "alacritty",
                                         "st-256color", "putty-256color", "mintty"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
