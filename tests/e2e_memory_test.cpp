// End-to-end tests of what the workers cost in address space: under a limit
// of the process's address space (RLIMIT_AS, as `prlimit --as` sets it) a
// list that one worker loads loads as well on many, and is searched by them
// to the same rows; where the memory runs out on many, the program says the
// list is too large instead of ending by a signal. The built telquin runs
// under the pseudo-terminal of e2e_harness.h.
#include "e2e_harness.h"

namespace {

// The sanitizers reserve terabytes of shadow memory at start, so under an
// address-space limit the program cannot even start.
#if defined(TELQUIN_SANITIZED) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr rlim_t mib = rlim_t{1} << 20;

// 1.2 million people take 140 MiB of tables, and load in a few tens of
// milliseconds. Under a limit of that size, an arena of 64 MiB, which the C
// library makes only where it has room, fits beside them. The one that a
// search finds is the last, in the last worker's stretch.
std::string crowdlist() {
  std::string list;
  list.reserve(1200000 * 6 + 32);
  for (int person = 0; person < 1200000; ++person) {
    list += "a b c\n";
  }
  return list + "Zed Quill 555.0199\n";
}

const std::string zedrow = resultline("Zed", "Quill", "555.0199");

// Searches the crowd for "zed" with TELQUIN_THREADS=workers under an address
// space of limit bytes: whether it printed Zed's row alone, as a load that
// fitted does.
bool loadsunder(const std::string& list, rlim_t limit, int workers, std::string* why) {
  options how;
  how.addresslimit = limit;
  how.environment = {"TELQUIN_THREADS=" + std::to_string(workers)};
  how.arguments = {"zed"};
  const outcome result = run_tool(list, "", {}, how);
  std::ostringstream shown;
  shown << result;
  *why = shown.str();
  return result.output == zedrow && describe(result.status) == "exit 0" && result.errors.empty();
}

// The least limit, in steps of 4 MiB, under which one worker loads the
// list; 0 when it does not load under 1 GiB.
rlim_t leastlimitofone(const std::string& list) {
  std::string why;
  rlim_t fails = 4;  // MiB
  rlim_t loads = 1024;
  if (!loadsunder(list, loads * mib, 1, &why)) {
    return 0;
  }
  while (loads - fails > 4) {
    const rlim_t middle = (fails + loads) / 2 / 4 * 4;
    (loadsunder(list, middle * mib, 1, &why) ? loads : fails) = middle;
  }
  return loads * mib;
}

// Sixteen workers, whatever the cores, need no more room than one worker
// beyond a little for their threads' stacks: a thread's stack of the
// system's default (8 MiB) or a malloc arena of its own for each (64 MiB
// reserved) takes far more than the margin, and the tables cannot be had.
TEST(e2ememory, manyworkersloadwhereoneworkerloads) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers reserve terabytes of shadow memory, so the program cannot "
                    "start under an address-space limit";
  }
  const std::string list = crowdlist();
  const rlim_t one = leastlimitofone(list);
  ASSERT_NE(one, 0U) << "one worker did not load the list under 1 GiB";
  std::string why;
  EXPECT_FALSE(loadsunder(list, one - 4 * mib, 1, &why)) << "the least limit is lower";
  constexpr rlim_t margin = 24 * mib;
  for (const int workers : {1, 2, 16}) {
    EXPECT_TRUE(loadsunder(list, one + margin, workers, &why))
        << workers << " workers under " << (one + margin) / mib << " MiB, where one loads under "
        << one / mib << " MiB: " << why;
  }
}

// 256 workers, whose stacks alone take 128 MiB, under limits from below
// what one worker needs to well above it: where their threads, their buffers
// or the tables cannot be had, the load tries again with one, and says at
// worst that the list is too large; a worker whose buffer is refused does
// not end the program.
TEST(e2ememory, aloadoutofmemoryonmanyworkersendswithamessage) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers reserve terabytes of shadow memory, so the program cannot "
                    "start under an address-space limit";
  }
  const std::string list = crowdlist();
  const rlim_t one = leastlimitofone(list);
  ASSERT_NE(one, 0U) << "one worker did not load the list under 1 GiB";
  const std::string message =
      "telquin: Not enough memory to load the TelquinList phone number list\n";
  for (rlim_t limit = one - 16 * mib; limit <= one + 160 * mib; limit += 8 * mib) {
    options how;
    how.addresslimit = limit;
    how.environment = {"TELQUIN_THREADS=256"};
    how.arguments = {"zed"};
    const outcome result = run_tool(list, "", {}, how);
    const bool loaded = result.output == zedrow && describe(result.status) == "exit 0";
    const bool toolarge = result.errors == message && describe(result.status) == "exit 2";
    EXPECT_TRUE(loaded || toolarge) << "under " << limit / mib << " MiB:\n" << result;
  }
}

}  // namespace
