// End-to-end tests of UTF-8 lists: the built telquin on the shipped example
// list, typed at a terminal, finds names in any case and without their
// accents and shows every row lined up; a list in a legacy code page keeps
// the byte rules, byte for byte.
#include <fstream>
#include <iterator>

#include "e2e_harness.h"

namespace {

std::string shippedlist() {
  std::ifstream shipped(std::string(TELQUIN_SOURCE_DIR) + "/examples/TelquinList.txt",
                        std::ios::binary);
  return {std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()};
}

// The empty search on the shipped list, as a UTF-8 terminal shows it: every
// second column begins at column 20 and every third at column 39.
const std::string everyoneshipped =
    "John               Smith              555 0142                \n"
    "Smita              Rao                +44 20 7946 0958        \n"
    "Anne               Small              (555) 0199              \n"
    "Mary Jane          Watkins            555 0110                \n"
    "Pieter             van der Berg       +31 20 555 0123         \n"
    "OLGA               PETROVA            +7 495 555 0177         \n"
    "Zoë                Lindqvist          +46 8 555 012 34        \n"
    "Hamid              Farahani           555 0187                \n"
    "Lucia              Moreno Díaz        +34 91 555 0144         \n"
    "Kwame              Mensah             +233 30 555 0161        \n"
    "Ingrid             Solberg            555 0133                \n"
    "Tomasz             Nowicki            +48 22 555 0105         \n"
    "Grace              Okafor             555 0171                \n"
    "Ravi               Shankar            +91 80 5550 1192        \n"
    "Ellen              Sandoval           555 0126                \n"
    "Marco              Bellini            +39 06 555 0190         \n"
    "Yuki               Tanaka             +81 3 5550 0148         \n"
    "Fiona              MacLeod            555 0115                \n"
    "Samuel             Adeyemi            555 0152                \n"
    "Nora               Halvorsen          +47 22 55 50 11         \n"
    "Chen               Wei                +86 10 5550 0136        \n"
    "Σοφία              Παπαδοπούλου       +30 21 0555 0164        \n"
    "Дмитрий            Соколов            +7 812 555 0139         \n"
    "秀英               王                 +86 21 5550 0172        \n";

struct shippedcase {
  const char* name;
  std::string typed;
  std::string results;
};

void PrintTo(const shippedcase& c, std::ostream* os) { *os << c.name; }

class shipped : public testing::TestWithParam<shippedcase> {};

// Typed at the terminal, one search, then Q.
TEST_P(shipped, findsandlinesup) {
  options how;
  how.list = shippedlist();
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(GetParam().typed + "\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(withoutpastemode(result.screen),
            onscreen(banner(24) + searchprompt + GetParam().typed + "\n" +
                     search(GetParam().results).substr(searchprompt.size())))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, shipped,
    testing::Values(shippedcase{"everyone", "", everyoneshipped},
                    shippedcase{"capitals", "ZOË",
                                "Zoë                Lindqvist          +46 8 555 012 34        \n"},
                    shippedcase{"withoutaccents", "moreno_diaz",
                                "Moreno Díaz        Lucia              +34 91 555 0144         \n"},
                    shippedcase{"greekcapitals", "ΣΟΦΊΑ",
                                "Σοφία              Παπαδοπούλου       +30 21 0555 0164        \n"},
                    shippedcase{"cyrilliccapitals", "ДМИТРИЙ",
                                "Дмитрий            Соколов            +7 812 555 0139         \n"},
                    shippedcase{"chinesesurname", "王",
                                "王                 秀英               +86 21 5550 0172        \n"},
                    shippedcase{
                        "greekwithoutaccents", "παπαδοπουλου σ",
                        "Παπαδοπούλου       Σοφία              +30 21 0555 0164        \n"}));

// A list in Latin-1: only A to Z fold, and the columns count bytes, so the
// dialogue is exactly what it was before UTF-8 lists were read as such.
TEST(e2e, legacylistkeepsbytes) {
  const outcome result = run_tool("Zo\xEB Lindqvist 555\nRen\xE9 Roy 556\nZo\xC3\xAB Berg 557\n",
                                  "ZO\nzoe\n", {"x", "q"});
  EXPECT_EQ(result.output, banner(3) +
                               search(resultline("Zo\xEB", "Lindqvist", "555") +
                                      resultline("Zo\xC3\xAB", "Berg", "557")) +
                               search(""))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// With a byte order mark the list is UTF-8; its line that is not valid UTF-8
// is reported before the banner, and a word of 40 characters is cut to 39.
TEST(e2e, bomlistreportsinvalidlines) {
  const std::string longname = std::string(39, 'a') + "é";
  const outcome result =
      run_tool("\xEF\xBB\xBFZoë Lindqvist 555\nRen\xE9 Roy 556\n" + longname + " Long 557\n",
               "zoe\n", {"q"});
  EXPECT_EQ(result.output,
            "TelquinList.txt line 2: not valid UTF-8\n"
            "TelquinList.txt line 3: word 1 is longer than 39 characters, cut to its first 39\n\n" +
                banner(3) +
                search("Zoë                Lindqvist          555                     \n"))
      << result;
}

}  // namespace
