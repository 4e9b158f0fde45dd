// Address books: the sniffing of a list's first line, the decoding of its
// bytes into UTF-8, and the readers of vCard and CSV files set to work.
#include "addressbook.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "codepages.h"
#include "contactload.h"
#include "csvlist.h"
#include "lineloader.h"
#include "phonetables.h"
#include "transcode.h"
#include "utf8lines.h"
#include "vcard.h"
#include "workers.h"

namespace telquin {
namespace {

// The bytes that the sniffing looks at: enough for the longest header an
// export writes, with blank lines before it.
constexpr std::size_t headbytes = std::size_t{1} << 16;

constexpr std::string_view utf8bom = "\xEF\xBB\xBF";

std::string_view asview(const std::string& bytes) { return {bytes.data(), bytes.size()}; }

// The first up to size bytes of the list.
std::string bytesof(const listfile& list, std::uint64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::size_t got =
      list.readat(0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  bytes.resize(got);
  return bytes;
}

// Where the first line of text that is not blank begins, after a UTF-8
// byte order mark, and how many lines come before it.
struct firstline {
  std::size_t at = 0;
  std::int64_t before = 0;
};
firstline firstlineof(std::string_view text) {
  firstline first;
  std::size_t at = text.substr(0, utf8bom.size()) == utf8bom ? utf8bom.size() : 0;
  std::size_t linestart = at;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n') {
      ++first.before;
      linestart = at + 1;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      break;
    }
  }
  first.at = linestart;
  return first;
}

bool isutf16(std::string_view bytes) { return beginsutf16(bytes); }

// The kind of the text by its first line that is not blank.
bookkind kindof(std::string_view text, bool tabsallowed) {
  if (beginsvcards(text)) {
    return bookkind::vcard;
  }
  if (csvheader(text.substr(firstlineof(text).at), tabsallowed).usable()) {
    return bookkind::csv;
  }
  return bookkind::none;
}

// Whether a card's line names, by CHARSET=, a character set other than
// UTF-8 for its value: its bytes are then that set's, which the card reader
// turns into UTF-8, and not stray ones.
bool declarescharset(std::string_view line) {
  const std::string_view head = line.substr(0, line.find(':'));
  constexpr std::string_view name = "charset=";
  const auto same = [](std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  for (std::size_t at = 0; at + name.size() <= head.size(); ++at) {
    if (same(head.substr(at, name.size()), name)) {
      const std::string_view value = head.substr(at + name.size());
      return !same(value.substr(0, value.find(';')), "utf-8");
    }
  }
  return false;
}

// The lines of a UTF-8 text that are not valid UTF-8, as far as the reports
// name them, and how many there are, of count found by the list's rule. In
// cards, a line that names its character set (and the folded lines after
// it) is left out.
void invalidlinesof(std::string_view text, std::int64_t count, bool cards, contacttext& book) {
  std::int64_t line = book.firstline;
  std::int64_t found = 0;
  std::int64_t declared = 0;
  bool lastdeclared = false;
  std::size_t at = 0;
  // Past the lines reported, only the declared ones change the count, so
  // the walk ends once every invalid line is found.
  while (at < text.size() && (book.invalidlines.size() < static_cast<std::size_t>(reportlimit) ||
                              (cards && found < count))) {
    const std::size_t lf = std::min(text.find('\n', at), text.size());
    utf8check check;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    check.feed(begin + at, begin + lf);
    check.finish();
    const std::string_view bytes = text.substr(at, lf - at);
    if (cards) {
      const bool folded = !bytes.empty() && (bytes[0] == ' ' || bytes[0] == '\t');
      lastdeclared = folded ? lastdeclared : declarescharset(bytes);
    }
    if (!check.valid()) {
      ++found;
      if (lastdeclared) {
        ++declared;
      } else if (book.invalidlines.size() < static_cast<std::size_t>(reportlimit)) {
        book.invalidlines.push_back(line);
      }
    }
    at = lf + 1;
    ++line;
  }
  book.invalidcount = count - declared;
}

// The bytes of the list as UTF-8 text: a UTF-16 file by its byte order
// mark, a code page the command line names, else by the list's majority
// rule (mostly valid UTF-8 is UTF-8, its stray invalid lines reported;
// mostly not is Windows-1252, which the programs that export address books
// write otherwise).
struct decodedbook {
  std::unique_ptr<char[]> read;  // the bytes as read
  std::string_view bytes;        // of them, up to a 0x1A that ends them
  std::size_t ctrlz = 0;         // where the first 0x1A is, or the bytes' end
  std::string utf8;              // as turned into UTF-8, where they were turned
  contacttext book;
  bool tabsallowed = false;
  bool transcoded = false;  // the text is utf8, turned from a code page or UTF-16
};

// Reads the whole list into decoded on workers workers, a share each, in
// memory made as the tables are (not cleared first), and finds where its
// first 0x1A is.
void readwhole(const listfile& list, int workers, decodedbook& decoded) {
  const auto size = static_cast<std::size_t>(list.size());
  decoded.read = createtable(size + 1);
  if (!decoded.read) {
    throw std::bad_alloc();
  }
  char* const into = decoded.read.get();
  std::vector<std::size_t> got(static_cast<std::size_t>(workers), 0);
  std::vector<std::size_t> ctrlz(static_cast<std::size_t>(workers), size);
  runonworkers(workers, [&](int worker) {
    const std::size_t from =
        size / static_cast<std::size_t>(workers) * static_cast<std::size_t>(worker);
    const std::size_t to = worker + 1 == workers ? size
                                                 : size / static_cast<std::size_t>(workers) *
                                                       static_cast<std::size_t>(worker + 1);
    const auto at = static_cast<std::size_t>(worker);
    got[at] = list.readat(from, reinterpret_cast<unsigned char*>(into + from), to - from);
    const void* const found = std::memchr(into + from, '\x1A', got[at]);
    if (found != nullptr) {
      ctrlz[at] = static_cast<std::size_t>(static_cast<const char*>(found) - into);
    }
  });
  // A file that shrank while it was read ends where its first share ends.
  std::size_t length = 0;
  for (std::size_t at = 0; at < got.size(); ++at) {
    const std::size_t from = size / got.size() * at;
    length = from + got[at];
    if (got[at] < (at + 1 == got.size() ? size : size / got.size() * (at + 1)) - from) {
      break;
    }
  }
  decoded.bytes = std::string_view(into, length);
  const std::size_t first = *std::min_element(ctrlz.begin(), ctrlz.end());
  decoded.ctrlz = std::min(first, length);
}

// The encoding count of the bytes, on workers workers, each from a line
// start.
utf8lines countlinesof(std::string_view bytes, int workers) {
  std::vector<std::size_t> starts{0};
  for (int worker = 1; worker < workers; ++worker) {
    const std::size_t from =
        std::max(starts.back(), bytes.size() / static_cast<std::size_t>(workers) *
                                    static_cast<std::size_t>(worker));
    const std::size_t lf = bytes.find('\n', from);
    starts.push_back(lf == std::string_view::npos ? bytes.size() : lf + 1);
  }
  starts.push_back(bytes.size());
  std::vector<utf8lines> counts(starts.size() - 1);
  runonworkers(static_cast<int>(counts.size()), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    counts[at].feed(begin + starts[at], begin + starts[at + 1]);
    counts[at].finish();
  });
  for (std::size_t at = 1; at < counts.size(); ++at) {
    counts[0].add(counts[at]);
  }
  return counts[0];
}

void decode(decodedbook& decoded, const listform& form, int workers, bool cards) {
  std::string_view bytes = decoded.bytes;
  contacttext& book = decoded.book;
  if (isutf16(bytes)) {
    utf16toutf8(bytes, decoded.utf8);
    decoded.transcoded = true;
    decoded.tabsallowed = true;
    book.text = asview(decoded.utf8);
    return;
  }
  // The first 0x1A ends the file, as it ends a list.
  bytes = bytes.substr(0, decoded.ctrlz);
  const bool bom = bytes.substr(0, utf8bom.size()) == utf8bom;
  if (bom) {
    bytes.remove_prefix(utf8bom.size());
  }
  const codepage* const given = form.encoding.empty() ? nullptr : findcodepage(form.encoding);
  if (given != nullptr) {
    toutf8(*given, bytes, decoded.utf8);
    decoded.transcoded = true;
    book.text = asview(decoded.utf8);
    return;
  }
  const utf8lines lines = countlinesof(bytes, workers);
  if (bom || !lines.beyondascii() || lines.validlines() > lines.invalidlines()) {
    book.text = bytes;
    if (lines.invalidlines() > 0) {
      invalidlinesof(bytes, lines.invalidlines(), cards, book);
    }
    return;
  }
  const codepage* const windows = findcodepage("cp1252");
  if (windows != nullptr) {
    toutf8(*windows, bytes, decoded.utf8);
    decoded.transcoded = true;
    book.text = asview(decoded.utf8);
  } else {
    book.text = bytes;
  }
}

// The sink's conversion of a card's CHARSET=, whose parameters it takes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool convertcharset(std::string_view charset, std::string_view bytes, std::string& utf8) {
  const codepage* const page = findcodepage(charset);
  if (page == nullptr) {
    return false;
  }
  utf8.clear();
  return toutf8(*page, bytes, utf8);
}

// The same for a text turned into UTF-8 as a whole: there a value's own
// bytes are UTF-8 already, and turning them again would garble them
// ("RenÃ©"). Only a quoted-printable value, decoded after, is still in the
// card's character set, and such bytes are seldom valid UTF-8 by chance.
bool convertcharsetoftranscoded(std::string_view charset, std::string_view bytes,
                                std::string& utf8) {
  utf8check check;
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  check.feed(begin, begin + bytes.size());
  check.finish();
  if (!check.valid() || findcodepage(charset) == nullptr) {
    return convertcharset(charset, bytes, utf8);
  }
  utf8.assign(bytes);
  return true;
}

}  // namespace

bookkind addressbookof(const listfile& list, const listform& form) {
  switch (form.format) {
    case listformat::plain:
      return bookkind::none;
    case listformat::vcard:
      return bookkind::vcard;
    case listformat::csv:
      return bookkind::csv;
    case listformat::guessed:
      break;
  }
  std::string head = bytesof(list, std::min<std::uint64_t>(list.size(), headbytes));
  if (isutf16(asview(head))) {
    std::string utf8;
    // An even count of bytes, so that no unit is cut; a pair of surrogates
    // cut at the end matters to no first line.
    head.resize(head.size() & ~std::size_t{1});
    utf16toutf8(asview(head), utf8);
    return kindof(asview(utf8), true);
  }
  return kindof(asview(head), false);
}

std::unique_ptr<phonetables> loadaddressbook(const listfile& list, bookkind kind,
                                             const listform& form, int workers,
                                             const char* shownname, std::FILE* out, voice speaker,
                                             const std::function<void()>& aftercount) {
  decodedbook decoded;
  readwhole(list, workers, decoded);
  if (aftercount) {
    aftercount();
  }
  decode(decoded, form, workers, kind == bookkind::vcard);
  contacttext& book = decoded.book;
  contactreader reader;
  reader.convert = decoded.transcoded ? convertcharsetoftranscoded : convertcharset;
  if (kind == bookkind::vcard) {
    reader.unit = "card";
    reader.borders = [](std::string_view text, int pieces) {
      std::vector<std::size_t> starts;
      for (int piece = 1; piece < pieces; ++piece) {
        const std::size_t from =
            text.size() / static_cast<std::size_t>(pieces) * static_cast<std::size_t>(piece);
        starts.push_back(nextcardstart(text, std::max(from, starts.empty() ? 0 : starts.back())));
      }
      return starts;
    };
    reader.read = [](std::string_view text, std::int64_t line, contactsink& sink) {
      readvcards(text, line, sink);
    };
    return loadcontacts(book, reader, workers, shownname, out, speaker);
  }
  // A CSV file: its header, then the records after it.
  reader.unit = "record";
  const firstline header = firstlineof(book.text);
  const std::string_view fromheader = book.text.substr(header.at);
  const csvcolumns columns = csvheader(fromheader, decoded.tabsallowed);
  const std::size_t recordsat = std::min(columns.recordsat, fromheader.size());
  book.text = fromheader.substr(recordsat);
  const std::string_view headerlines = fromheader.substr(0, recordsat);
  book.firstline =
      header.before + 1 +
      static_cast<std::int64_t>(std::count(headerlines.begin(), headerlines.end(), '\n'));
  reader.borders = [](std::string_view text, int pieces) { return csvborders(text, pieces); };
  reader.read = [&columns](std::string_view text, std::int64_t line, contactsink& sink) {
    readcsv(text, line, columns, sink);
  };
  if (!columns.usable()) {
    // --format=csv on a file whose header names no name and phone columns:
    // said, and none of its records read.
    book.notes.emplace_back("no name and phone columns in its first line, nothing read");
    reader.borders = nullptr;
    reader.read = [](std::string_view, std::int64_t, contactsink&) {};
  }
  return loadcontacts(book, reader, workers, shownname, out, speaker);
}

}  // namespace telquin
