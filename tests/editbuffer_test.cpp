// The edited line on its own: every action from a start text and cursor,
// lines in several scripts kept whole by moves, deletes by cluster, the
// byte mode, the limit with its bell, readline's undo, kill ring and
// transpose, and bindings changed by a caller.
#include "editbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using telquin::editbuffer;
using telquin::editmode;
using telquin::editresult;
using telquin::editstep;
using telquin::keys::action;
using telquin::keys::meaning;

// A short way to write key presses in the tables.
meaning typed(const std::string& text) { return {action::text, text}; }
meaning key(action what) { return {what, {}}; }

const meaning left = key(action::left);
const meaning right = key(action::right);
const meaning home = key(action::home);
const meaning end = key(action::end);
const meaning wordleft = key(action::wordleft);
const meaning wordright = key(action::wordright);
const meaning deletenext = key(action::deletenext);
const meaning wordbackspace = key(action::wordbackspace);
const meaning worddelete = key(action::worddelete);
const meaning backspace = typed("\x7f");

// Keys applied to a line that starts as start with the cursor at cursor:
// the text and cursor after them, and what the last key did.
struct editcase {
  const char* name;
  std::string start;
  std::size_t cursor;
  std::vector<meaning> keys;
  std::string text;
  std::size_t after;
  editstep step;
  bool bell = false;
  editmode mode = editmode::clusters;
  std::size_t limit = 79;
};

void PrintTo(const editcase& c, std::ostream* os) { *os << c.name; }

std::string nameof(const ::testing::TestParamInfo<editcase>& param) { return param.param.name; }

class editkeys : public ::testing::TestWithParam<editcase> {};

TEST_P(editkeys, edit) {
  const editcase& c = GetParam();
  editbuffer buffer(c.mode, c.limit);
  buffer.assign(c.start);
  buffer.placecursor(c.cursor);
  ASSERT_EQ(buffer.cursor(), c.cursor) << "the start cursor is no boundary";
  editresult last;
  for (const meaning& pressed : c.keys) last = telquin::applykey(buffer, pressed);
  EXPECT_EQ(buffer.text(), c.text);
  EXPECT_EQ(buffer.cursor(), c.after);
  EXPECT_EQ(last.step, c.step);
  EXPECT_EQ(last.bell, c.bell);
}

// Thai, Devanagari, José with its accent as a combining mark (NFD), and
// Arabic with its vowel marks: each cluster holds more than one character.
const std::string thai = "\u0e28\u0e23\u0e35\u0e2a\u0e38\u0e14\u0e32";  // ศรีสุดา
const std::string hindi = "\u0926\u093f\u0935\u094d\u092f\u093e";       // दिव्या
const std::string jose = "Jose\u0301";
const std::string arabic = "\u0645\u064f\u062d\u064e\u0645\u0651\u064e\u062f";  // مُحَمَّد
// A family: man, ZWJ, woman, ZWJ, girl, one cluster of 18 bytes.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

const editcase actions[] = {
    {"leftmoves", "anne", 4, {left}, "anne", 3, editstep::moved},
    {"leftatstartbells", "anne", 0, {left}, "anne", 0, editstep::nothing, true},
    {"rightmoves", "anne", 1, {right}, "anne", 2, editstep::moved},
    {"rightatendbells", "anne", 4, {right}, "anne", 4, editstep::nothing, true},
    {"homemoves", "anne mall", 6, {home}, "anne mall", 0, editstep::moved},
    {"homeathomedoesnothing", "anne", 0, {home}, "anne", 0, editstep::nothing},
    {"endmoves", "anne mall", 2, {end}, "anne mall", 9, editstep::moved},
    {"ctrlahome", "anne", 3, {typed("\x01")}, "anne", 0, editstep::moved},
    {"ctrleend", "anne", 1, {typed("\x05")}, "anne", 4, editstep::moved},
    {"typeatcursor", "ane", 1, {typed("n")}, "anne", 2, editstep::changed},
    {"backspacedeletes", "annne", 3, {backspace}, "anne", 2, editstep::changed},
    {"ctrlhdeletes", "annne", 3, {typed("\x08")}, "anne", 2, editstep::changed},
    {"backspaceatstartbells", "anne", 0, {backspace}, "anne", 0, editstep::nothing, true},
    {"deletenextdeletes", "annne", 2, {deletenext}, "anne", 2, editstep::changed},
    {"deleteatendbells", "anne", 4, {deletenext}, "anne", 4, editstep::nothing, true},
    // Word moves go to the start of the word before and the end of the
    // word after, over the spaces and signs between words.
    {"wordleftinword", "anne mall", 8, {wordleft}, "anne mall", 5, editstep::moved},
    {"wordleftoverspaces", "anne  mall", 6, {wordleft}, "anne  mall", 0, editstep::moved},
    {"wordleftoverdash", "anne-mall", 5, {wordleft}, "anne-mall", 0, editstep::moved},
    {"wordleftatstartbells", "anne", 0, {wordleft}, "anne", 0, editstep::nothing, true},
    {"wordrightfromstart", "an small", 0, {wordright}, "an small", 2, editstep::moved},
    {"wordrightoverspace", "an small", 2, {wordright}, "an small", 8, editstep::moved},
    {"wordrightdigits", "ra 0171 x", 3, {wordright}, "ra 0171 x", 7, editstep::moved},
    {"wordrightatendbells", "anne", 4, {wordright}, "anne", 4, editstep::nothing, true},
    {"wordbackspace", "anne mall", 9, {wordbackspace}, "anne ", 5, editstep::changed},
    {"wordbackspacespaces", "anne mall  ", 11, {wordbackspace}, "anne ", 5, editstep::changed},
    {"ctrlw", "rao junk", 8, {typed("\x17")}, "rao ", 4, editstep::changed},
    {"wordbackspaceatstartbells", "anne", 0, {wordbackspace}, "anne", 0, editstep::nothing, true},
    {"worddelete", "rao junk", 3, {worddelete}, "rao", 3, editstep::changed},
    {"worddeleteinword", "raojunk x", 3, {worddelete}, "rao x", 3, editstep::changed},
    {"worddeleteatendbells", "rao", 3, {worddelete}, "rao", 3, editstep::nothing, true},
    {"ctrlkkillstoend", "rao junk", 3, {typed("\x0b")}, "rao", 3, editstep::changed},
    {"ctrlkatenddoesnothing", "rao", 3, {typed("\x0b")}, "rao", 3, editstep::nothing},
    {"ctrlukillstostart", "junk rao", 5, {typed("\x15")}, "rao", 0, editstep::changed},
    {"enterends", "rao", 1, {key(action::enter)}, "rao", 1, editstep::enter},
    // Keys the line leaves to others (history, paste) or ignores, and an
    // unbound control key such as Tab, change nothing.
    {"previousdoesnothing", "rao", 1, {key(action::previous)}, "rao", 1, editstep::nothing},
    {"nextdoesnothing", "rao", 1, {key(action::next)}, "rao", 1, editstep::nothing},
    {"pastedoesnothing", "rao", 1, {key(action::paste)}, "rao", 1, editstep::nothing},
    {"ignoreddoesnothing", "rao", 1, {key(action::ignored)}, "rao", 1, editstep::nothing},
    {"unboundcontrol", "rao", 1, {typed("\t")}, "rao", 1, editstep::nothing},
};
INSTANTIATE_TEST_SUITE_P(actions, editkeys, ::testing::ValuesIn(actions), nameof);

// Lines of several scripts: Home, a typed x and word moves keep every
// byte of them, and moves step over whole clusters.
const editcase scripts[] = {
    {"thaihomex", thai, thai.size(), {home, typed("x")}, "x" + thai, 1, editstep::changed},
    // Its clusters: ศ, รี, สุ, ด, า.
    {"thaileftoverclusters", thai, thai.size(), {left, left, left}, thai, 9, editstep::moved},
    {"thaiwordleft", "a " + thai, 2 + thai.size(), {wordleft}, "a " + thai, 2, editstep::moved},
    {"thaiwordright",
     thai + " a",
     0,
     {wordright, typed("x")},
     thai + "x a",
     thai.size() + 1,
     editstep::changed},
    {"thaibackspace",
     thai,
     thai.size(),
     {left, left, backspace},
     thai.substr(0, 9) + thai.substr(15),
     9,
     editstep::changed},
    {"hindihomex", hindi, hindi.size(), {home, typed("x")}, "x" + hindi, 1, editstep::changed},
    {"hindirightoverclusters", hindi, 0, {right}, hindi, 6, editstep::moved},
    {"hindiwordmoves",
     "x " + hindi,
     0,
     {wordright, wordright, wordleft},
     "x " + hindi,
     2,
     editstep::moved},
    {"josehomex", jose, jose.size(), {home, typed("x")}, "x" + jose, 1, editstep::changed},
    {"joseleftoveraccent", jose, jose.size(), {left}, jose, 3, editstep::moved},
    {"josebackspace", jose, jose.size(), {backspace}, "Jos", 3, editstep::changed},
    {"josewordleft", "a " + jose, 2 + jose.size(), {wordleft}, "a " + jose, 2, editstep::moved},
    {"arabichomex", arabic, arabic.size(), {home, typed("x")}, "x" + arabic, 1, editstep::changed},
    {"arabicwordmoves",
     arabic + " " + arabic,
     0,
     {wordright, wordright, wordleft, wordleft},
     arabic + " " + arabic,
     0,
     editstep::moved},
    {"arabicdeletenext", arabic, 0, {deletenext}, arabic.substr(4), 0, editstep::changed},
    {"familybackspace", "a" + family, 1 + family.size(), {backspace}, "a", 1, editstep::changed},
    {"familydeletenext", family + "a", 0, {deletenext}, "a", 0, editstep::changed},
    {"familyleft", "a" + family, 1 + family.size(), {left}, "a" + family, 1, editstep::moved},
    // A mark typed after a letter joins it; a letter typed before a mark
    // takes it, and the cursor goes past both.
    {"marktyped", "Jose", 4, {typed("\u0301")}, jose, jose.size(), editstep::changed},
    {"letterbeforemark", "\u0301ab", 0, {typed("e")}, "e\u0301ab", 3, editstep::changed},
    // A name with a sign beyond ASCII between its words.
    {"wordleftovernbsp",
     "anne\u00a0mall",
     10,
     {wordleft, wordleft},
     "anne\u00a0mall",
     0,
     editstep::moved},
    {"wordrightstopsatnbsp",
     "anne\u00a0mall",
     0,
     {wordright},
     "anne\u00a0mall",
     4,
     editstep::moved},
};
INSTANTIATE_TEST_SUITE_P(scripts, editkeys, ::testing::ValuesIn(scripts), nameof);

// The byte mode: every byte is one unit, Latin-1 letters are word bytes,
// and UTF-8 is not read as such.
const editcase bytes[] = {
    {"latin1backspace",
     "Jos\xe9",
     4,
     {backspace},
     "Jos",
     3,
     editstep::changed,
     false,
     editmode::bytes},
    {"latin1left",
     "Jos\xe9",
     4,
     {left, typed("x")},
     "Josx\xe9",
     4,
     editstep::changed,
     false,
     editmode::bytes},
    {"latin1word",
     "a J\xf6rg",
     6,
     {wordleft},
     "a J\xf6rg",
     2,
     editstep::moved,
     false,
     editmode::bytes},
    {"utf8asbytes",
     jose,
     jose.size(),
     {backspace},
     "Jose\xcc",
     5,
     editstep::changed,
     false,
     editmode::bytes},
    {"byteslimit",
     "abc",
     3,
     {typed("d\xe9\xe8")},
     "abcd\xe9",
     5,
     editstep::changed,
     true,
     editmode::bytes,
     5},
};
INSTANTIATE_TEST_SUITE_P(bytes, editkeys, ::testing::ValuesIn(bytes), nameof);

// readline's keys, from john smith with the cursor at its end where not
// said: undo (Ctrl-_, Ctrl-X Ctrl-U), the kill ring (Ctrl-W, Ctrl-K, Ctrl-U
// and the word kills, Ctrl-Y, Alt-Y), transpose (Ctrl-T) and Ctrl-L.
const meaning undo = typed("\x1f");
const meaning ctrlw = typed("\x17");
const meaning ctrlk = typed("\x0b");
const meaning ctrlu = typed("\x15");
const meaning ctrly = typed("\x19");
const meaning ctrlt = typed("\x14");
const meaning ctrlx = typed("\x18");
const meaning yankpop = key(action::yankpop);
const std::string john = "john smith";
std::vector<meaning> typedeach(const std::string& text) {
  std::vector<meaning> keys;
  for (const char c : text) keys.push_back(typed(std::string(1, c)));
  return keys;
}
std::vector<meaning> andthen(std::vector<meaning> keys, const std::vector<meaning>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}
const std::string twentyfive(25, 'a');

const editcase readline[] = {
    // The rows of the table the keys were asked for with.
    {"ctrlwthenundo", john, 10, {ctrlw, undo}, john, 10, editstep::changed},
    {"twoctrlwthentwoundos", john, 10, {ctrlw, ctrlw, undo, undo}, john, 10, editstep::changed},
    {"ctrluthenyank", john, 10, {ctrlu, ctrly}, john, 10, editstep::changed},
    {"ctrlwhomeyank", john, 10, {ctrlw, home, ctrly}, "smithjohn ", 5, editstep::changed},
    {"lefttranspose", john, 10, {left, ctrlt}, "john smiht", 10, editstep::changed},
    {"ctrllredraws", john, 10, {typed("\x0c")}, john, 10, editstep::redraw},
    // Undo: a step at a time down to the empty line, the line it goes back
    // to with its cursor; typed characters are one step up to 20.
    {"undotypedrun", "", 0, andthen(typedeach("john"), {undo}), "", 0, editstep::changed},
    {"undotyped25", "", 0, andthen(typedeach(twentyfive), {undo}), std::string(20, 'a'), 20,
     editstep::changed},
    {"undotyped25twice", "", 0, andthen(typedeach(twentyfive), {undo, undo}), "", 0,
     editstep::changed},
    {"undoaftermoveisitsownstep", "", 0, andthen(typedeach("ab"), {left, typed("x"), undo}), "ab",
     1, editstep::changed},
    {"undoeachbackspace", "anne", 4, {backspace, backspace, undo}, "ann", 3, editstep::changed},
    {"undopaste", "ab", 2, {typed("cd"), typed("e"), undo}, "abcd", 4, editstep::changed},
    {"undodowntoempty", "rao", 3, {typed("x"), undo, undo}, "", 0, editstep::changed},
    {"undowithnonebells", "rao", 3, {undo, undo}, "", 0, editstep::nothing, true},
    {"undoemptybells", "", 0, {undo}, "", 0, editstep::nothing, true},
    {"undotransposeandyank",
     john,
     10,
     {ctrlw, ctrly, ctrlt, undo, undo},
     "john ",
     5,
     editstep::changed},
    {"ctrlxctrluundoes", john, 10, {ctrlw, ctrlx, ctrlu}, john, 10, editstep::changed},
    {"ctrlxotherkeybells", john, 10, {ctrlx, typed("a")}, john, 10, editstep::nothing, true},
    // Kills in a row add to one kill: in front of it backwards, after it
    // forwards; any other key in between starts a new one.
    {"backwardkillsprepend", john, 10, {ctrlw, ctrlw, ctrly}, john, 10, editstep::changed},
    {"forwardkillsappend",
     "ab cd ef",
     0,
     {worddelete, worddelete, ctrlk, ctrly},
     "ab cd ef",
     8,
     editstep::changed},
    {"wordbackspaceandctrluprepend",
     "ab cd ef",
     5,
     {wordbackspace, ctrlu, end, ctrly},
     " ef"
     "ab cd",
     8,
     editstep::changed},
    {"movebetweenkillsapart", john, 10, {ctrlw, home, ctrlk, ctrly}, "john ", 5, editstep::changed},
    {"backspacebetweenkillsapart",
     "ab cd",
     5,
     {ctrlw, backspace, ctrlw, ctrly},
     "ab",
     2,
     editstep::changed},
    {"yanktwice", "ab", 2, {ctrlu, ctrly, ctrly}, "abab", 4, editstep::changed},
    {"yankpopolder", john, 10, {ctrlw, home, ctrlk, ctrly, yankpop}, "smith", 5, editstep::changed},
    {"yankpopround",
     john,
     10,
     {ctrlw, home, ctrlk, ctrly, yankpop, yankpop},
     "john ",
     5,
     editstep::changed},
    {"yankpopwithoutyankbells", john, 10, {ctrlw, yankpop}, "john ", 5, editstep::nothing, true},
    {"yankpopaftermovebells",
     john,
     10,
     {ctrlw, ctrly, left, yankpop},
     john,
     9,
     editstep::nothing,
     true},
    {"yankemptyringbells", "rao", 3, {ctrly}, "rao", 3, editstep::nothing, true},
    {"emptykilladdsnothing", "rao", 3, {ctrlw, ctrlk, ctrly}, "rao", 3, editstep::changed},
    {"yankcutatlimit",
     "abcd",
     4,
     {ctrlu, ctrly, ctrly},
     "abcdab",
     6,
     editstep::changed,
     true,
     editmode::clusters,
     6},
    // Transpose: the two before the cursor at the end, else the one before
    // and the one under it, by cluster.
    {"transposemiddle", "abc", 1, {ctrlt}, "bac", 2, editstep::changed},
    {"transposeend", "abc", 3, {ctrlt}, "acb", 3, editstep::changed},
    {"transposestartbells", "abc", 0, {ctrlt}, "abc", 0, editstep::nothing, true},
    {"transposeonebells", "a", 1, {ctrlt}, "a", 1, editstep::nothing, true},
    {"transposeemptybells", "", 0, {ctrlt}, "", 0, editstep::nothing, true},
    {"transposemarkedletter",
     jose,
     jose.size(),
     {ctrlt},
     "Joe\u0301s",
     jose.size(),
     editstep::changed},
    {"transposeemoji",
     "a" + family,
     1 + family.size(),
     {ctrlt},
     family + "a",
     1 + family.size(),
     editstep::changed},
    {"transposethai",
     thai,
     9,
     {ctrlt},
     "\u0e28\u0e2a\u0e38\u0e23\u0e35\u0e14\u0e32",
     15,
     editstep::changed},
    {"transposebytes",
     "ab\xe9",
     3,
     {ctrlt},
     "a\xe9"
     "b",
     3,
     editstep::changed,
     false,
     editmode::bytes},
};
INSTANTIATE_TEST_SUITE_P(readline, editkeys, ::testing::ValuesIn(readline), nameof);

// The kill ring outlives the line it was filled on: the next one is given
// it, and yanks from it.
TEST(editkills, keptfromlinetoline) {
  editbuffer first(editmode::clusters, 79);
  first.assign(john);
  telquin::applykey(first, ctrlw);
  editbuffer next(editmode::clusters, 79);
  next.setkills(first.kills());
  EXPECT_EQ(telquin::applykey(next, ctrly).step, editstep::changed);
  EXPECT_EQ(next.text(), "smith");
}

// The ring holds the newest ten kills.
TEST(editkills, tenatmost) {
  editbuffer buffer(editmode::clusters, 79);
  for (char c = 'a'; c <= 'l'; ++c) {
    buffer.assign(std::string(1, c));
    telquin::applykey(buffer, ctrlu);
  }
  ASSERT_EQ(buffer.kills().size(), 10u);
  EXPECT_EQ(buffer.kills().front(), "c");
  EXPECT_EQ(buffer.kills().back(), "l");
}

// The limit counts characters: the one past it is refused with a bell, and
// a paste longer than the room is cut at a cluster boundary, with a bell.
const std::string seventynine(79, 'a');
const std::string seventyeight(78, 'a');
const editcase limits[] = {
    {"eightiethrefused", seventynine, 79, {typed("b")}, seventynine, 79, editstep::nothing, true},
    {"seventyninthtaken",
     seventyeight,
     78,
     {typed("b")},
     seventyeight + "b",
     79,
     editstep::changed},
    {"eightiethwiderefused",
     seventynine,
     79,
     {typed("\u00e9")},
     seventynine,
     79,
     editstep::nothing,
     true},
    {"characterscountnotbytes",
     std::string(70, 'a'),
     70,
     {typed(thai)},
     std::string(70, 'a') + thai,
     70 + thai.size(),
     editstep::changed},
    {"pastecut",
     seventyeight.substr(2),
     76,
     {typed("xyz"
            "w")},
     seventyeight.substr(2) + "xyz",
     79,
     editstep::changed,
     true},
    {"pastecutatcluster",
     seventyeight,
     78,
     {typed(jose)},
     seventyeight + "J",
     79,
     editstep::changed,
     true},
    // The room ends inside José's last cluster: e and its accent both go.
    {"pastecutbeforemark",
     std::string(75, 'a'),
     75,
     {typed(jose)},
     std::string(75, 'a') + "Jos",
     78,
     editstep::changed,
     true},
    {"pastecutinside",
     "ab",
     1,
     {typed("xyz")},
     "axyb",
     3,
     editstep::changed,
     true,
     editmode::clusters,
     4},
};
INSTANTIATE_TEST_SUITE_P(limits, editkeys, ::testing::ValuesIn(limits), nameof);

// Columns: display width before the cursor and of the whole line in UTF-8,
// a byte each in byte mode.
TEST(editcolumns, widthandbytes) {
  editbuffer buffer(editmode::clusters, 79);
  buffer.assign("a\u4e2d" + jose + thai);
  EXPECT_EQ(buffer.textcolumns(), 1u + 2u + 4u + 5u);
  buffer.placecursor(1 + 3 + jose.size());
  EXPECT_EQ(buffer.cursorcolumn(), 7u);
  editbuffer latin1(editmode::bytes, 79);
  latin1.assign("J\xf6rg");
  latin1.placecursor(2);
  EXPECT_EQ(latin1.cursorcolumn(), 2u);
  EXPECT_EQ(latin1.textcolumns(), 4u);
  // Bytes that would be é in UTF-8 are Ã© in Latin-1: two columns.
  latin1.assign("\xc3\xa9");
  EXPECT_EQ(latin1.cursorcolumn(), 2u);
  EXPECT_EQ(latin1.textcolumns(), 2u);
}

// A cursor placed inside a cluster goes back to its start.
TEST(editcursor, placedonboundary) {
  editbuffer buffer(editmode::clusters, 79);
  buffer.assign(family);
  buffer.placecursor(7);
  EXPECT_EQ(buffer.cursor(), 0u);
}

// A caller's copy of the bindings changes one key and keeps the others.
TEST(editbindings, override) {
  telquin::editbindings bindings = telquin::defaultbindings();
  bindings.actions[static_cast<std::size_t>(action::home)] =
      [](editbuffer& buffer, const std::string&) { return buffer.killtostart(); };
  bindings.controls[0x09] = [](editbuffer& buffer, const std::string&) {
    return buffer.typetext(" ");
  };
  editbuffer buffer(editmode::clusters, 79);
  buffer.assign("junk rao");
  buffer.placecursor(5);
  EXPECT_EQ(telquin::applykey(buffer, key(action::home), bindings).step, editstep::changed);
  EXPECT_EQ(buffer.text(), "rao");
  telquin::applykey(buffer, typed("\t"), bindings);
  telquin::applykey(buffer, left, bindings);
  EXPECT_EQ(buffer.text(), " rao");
  EXPECT_EQ(buffer.cursor(), 0u);
}

}  // namespace
