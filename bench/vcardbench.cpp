// The vCard reader alone, on one core, with a sink that only counts: cards
// as address books export them (N, FN, two TEL, an EMAIL, CRLF), the same
// cards with the 2.1 forms (bare parameters, quoted-printable names with a
// CHARSET), and cards with a photo folded over many lines. Beside them the
// floor: one memchr pass over the line ends of the same bytes.
//
//   telquin_vcardbench [--cards=1000000] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "generatelist.h"
#include "randomstream.h"
#include "vcard.h"

namespace telquin::bench {
namespace {

// Times readers over synthetic card text held in memory, so no file access enters the figures.
// main settles cardcount first, because the first benchmark to run builds the texts from it and
// they then stay fixed for the process. The reader's benchmark passes its text to a fresh counting
// sink and checks the row total, while the others walk the same bytes with nextcardstart or
// memchr. Each reports bytes per second, so their rates compare directly.
std::size_t cardcount = 1000000;

class countingsink : public contactsink {
 public:
  std::size_t rows = 0;
  std::size_t bytes = 0;
  void row(std::string_view first, std::string_view surname, std::string_view phone) override {
    ++rows;
    bytes += first.size() + surname.size() + phone.size();
  }
  void unreadable(std::int64_t, std::string_view) override {}
  void noticed(std::int64_t, std::string_view) override {}
  void withoutphone() override {}
  // Hands the bytes back unchanged and reports success, so a conversion costs the timings no more
  // than one copy.
  bool convert(std::string_view, std::string_view from, std::string& utf8) override {
    utf8.assign(from);
    return true;
  }
};

enum class form { v30, v21, photo };

std::string cards(form kind) {
  // The fixed seed, with all three draws made before the form is looked at, gives card i the same
  // names and number in every form.
  randomstream random(27);
  std::string text;
  const std::string photoline(74, 'Q');
  for (std::size_t i = 0; i < cardcount; ++i) {
    const std::string first = detail::firstnames[random.below(std::size(detail::firstnames))];
    const std::string surname = detail::surnames[random.below(std::size(detail::surnames))];
    // Four digits from 1000 to 9999; each TEL line adds a last digit, so 1234 gives "+1 555 12340"
    // and "+1 555 12341", two different numbers on one card.
    const std::string phone = "+1 555 " + std::to_string(1000 + random.below(9000));
    if (kind == form::v21) {
      // Only N carries the escaped bytes =C3=A9 (é in UTF-8); FN keeps the plain first name.
      text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + surname +
              ";" + first + "=C3=A9;;;\r\nFN:" + first + " " + surname +
              "\r\nTEL;CELL;VOICE:" + phone + "0\r\nTEL;HOME:" + phone +
              "1\r\nEMAIL;INTERNET:" + first + "@example.com\r\nEND:VCARD\r\n";
      continue;
    }
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + surname + ";" + first + ";;;\r\nFN:" + first +
            " " + surname + "\r\nTEL;TYPE=CELL:" + phone + "0\r\nTEL;TYPE=HOME:" + phone +
            "1\r\nEMAIL:" + first + "@example.com\r\n";
    // Cards 0, 100, 200 and so on get a photo of 1001 lines, about 77 kB each, or some 770 MB at
    // the default count. The space after each CRLF marks a continuation line.
    if (kind == form::photo && i % 100 == 0) {
      text += "PHOTO;ENCODING=b;TYPE=JPEG:" + photoline;
      for (int line = 0; line < 1000; ++line) {
        text += "\r\n " + photoline;
      }
      text += "\r\n";
    }
    text += "END:VCARD\r\n";
  }
  return text;
}

const std::string& text(form kind) {
  // The order must follow the enum, whose values index the array. The first call builds all three
  // texts, even when a filter selects one benchmark; callers fetch theirs before the timed loop.
  static const std::string texts[] = {cards(form::v30), cards(form::v21), cards(form::photo)};
  return texts[static_cast<int>(kind)];
}

void readcards(benchmark::State& state, form kind) {
  const std::string& bytes = text(kind);
  for (auto _ : state) {
    countingsink sink;
    readvcards(bytes, 1, sink);
    benchmark::DoNotOptimize(sink.bytes);
    // Each card has two TEL lines, hence two rows; a photo adds none.
    if (sink.rows != 2 * cardcount) {
      state.SkipWithError("rows lost");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void cardstarts(benchmark::State& state) {
  const std::string& bytes = text(form::v30);
  for (auto _ : state) {
    std::size_t starts = 0;
    for (std::size_t at = nextcardstart(bytes, 0); at < bytes.size();
         at = nextcardstart(bytes, at + 1)) {
      ++starts;
    }
    benchmark::DoNotOptimize(starts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void lineends(benchmark::State& state, form kind) {
  const std::string& bytes = text(kind);
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // After the last LF the remaining length is 0, so memchr returns null and the loop ends.
    while (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      at = static_cast<const char*>(lf) + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace
}  // namespace telquin::bench

int main(int argc, char** argv) {
  using telquin::bench::form;
  // Collects argv without --cards, which the benchmark library does not know; argv[0] stays first,
  // where Initialize expects the program name.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cards=", 8) == 0) {
      telquin::bench::cardcount = std::strtoull(argv[i] + 8, nullptr, 10);
    } else {
      rest.push_back(argv[i]);
    }
  }
  benchmark::RegisterBenchmark("readvcards/3.0", telquin::bench::readcards, form::v30);
  benchmark::RegisterBenchmark("readvcards/2.1", telquin::bench::readcards, form::v21);
  benchmark::RegisterBenchmark("readvcards/photos", telquin::bench::readcards, form::photo);
  benchmark::RegisterBenchmark("nextcardstart/3.0", telquin::bench::cardstarts);
  benchmark::RegisterBenchmark("floor/lineends/3.0", telquin::bench::lineends, form::v30);
  benchmark::RegisterBenchmark("floor/lineends/photos", telquin::bench::lineends, form::photo);
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
