// End-to-end: a list of a few MiB on standard input (-f -), written to the
// pipe as fast as the program reads it, loads whole, on one worker and on
// several: the banner counts every person, and a search finds the people on
// its first line, in its second piece of 64 KiB, in its middle and on its
// last line, which has no line end.
#include "e2e_harness.h"

namespace {

constexpr int pipepeople = 150000;  // about 4 MiB

// The people named Quill, by their line numbers.
bool isquill(int line) { return line == 1 || line == 2600 || line == 75000 || line == pipepeople; }

std::string quillname(int line) { return "Zed" + std::to_string(line); }
std::string quillphone(int line) { return "555." + std::to_string(line); }

std::string pipedlist() {
  std::string bytes;
  for (int line = 1; line <= pipepeople; ++line) {
    bytes +=
        isquill(line) ? "Quill " + quillname(line) : "Given" + std::to_string(line) + " Family";
    bytes += " " + quillphone(line);
    if (line < pipepeople) {
      bytes += "\n";
    }
  }
  return bytes;
}

std::string quillrows() {
  std::string rows;
  for (int line = 1; line <= pipepeople; ++line) {
    if (isquill(line)) {
      rows += resultline("Quill", quillname(line), quillphone(line));
    }
  }
  return rows;
}

class pipedlistload : public testing::TestWithParam<const char*> {
 protected:
  std::vector<std::string> environment() const {
    return {std::string("TELQUIN_THREADS=") + GetParam()};
  }
};

TEST_P(pipedlistload, dialoguecountseveryone) {
  const std::string bytes = pipedlist();
  ASSERT_GT(bytes.size(), std::size_t{4} << 20);
  options how;
  how.arguments = {"-f", "-"};
  how.input = bytes;
  how.environment = environment();
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("quill\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, banner(pipepeople) + search(quillrows())) << result;
  EXPECT_EQ(result.errors, "") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

TEST_P(pipedlistload, searchfindsthelastperson) {
  options how;
  how.arguments = {"-f", "-", "quill", quillname(pipepeople)};
  how.environment = environment();
  const outcome result = run_tool(workedlist, pipedlist(), {}, how);
  EXPECT_EQ(result.output, resultline("Quill", quillname(pipepeople), quillphone(pipepeople)))
      << result;
  EXPECT_EQ(result.errors, "") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, pipedlistload, testing::Values("1", "3"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string("threads") + param.param;
                         });

}  // namespace
