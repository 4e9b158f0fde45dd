// One search over the directory tables. The passes compare each record's
// joined name with the search text byte by byte as they walk the two fields,
// so nothing is copied per record; a record whose first two bytes differ
// (nearly all of them) is dismissed from the initials table without touching
// its slots. The result lines go out through one fixed buffer.
#include "search.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console.h"
#include "fold.h"
#include "phonelist.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telquin {
namespace {

constexpr std::size_t linelimit = 255;  // bytes of a typed line that are stored

// Reads one line from in into buffer (linelimit bytes and a NUL at most) and
// returns how many bytes it holds. The LF is consumed and not stored, nor is
// a CR just before it: it belongs to the line end. Past linelimit bytes the
// rest stays unread. At or after the end of input the line is empty.
std::size_t readline(std::FILE* in, char* buffer) {
  std::size_t length = 0;
  if (std::feof(in) || std::ferror(in)) {
    buffer[0] = '\0';
    return 0;
  }
  while (length < linelimit) {
    int c = std::getc(in);
    if (c == EOF || c == '\n') {
      break;
    }
    if (c == '\r') {
      const int next = std::getc(in);
      if (next == '\n') {
        break;
      }
      if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return length;
}

// Whether the folded joined name "first second" begins with the n bytes of
// text, which is folded and cleaned already. The same as joining, folding,
// cutting at n and comparing whole strings, without the copy.
bool joinedbegins(const unsigned char* text, std::size_t n, const char* first, const char* second) {
  std::size_t k = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(first); *p; ++p, ++k) {
    if (k == n) {
      return true;
    }
    if (fold(*p) != text[k]) {
      return false;
    }
  }
  if (k == n) {
    return true;
  }
  if (text[k++] != ' ') {
    return false;
  }
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(second); *p; ++p, ++k) {
    if (k == n) {
      return true;
    }
    if (fold(*p) != text[k]) {
      return false;
    }
  }
  return k == n;
}

// A hint that the cache line at address is needed soon.
#if defined(__GNUC__)
inline void prefetch(const void* address) { __builtin_prefetch(address); }
#else
inline void prefetch(const void*) {}
#endif

// How many records a pass collects before it looks at their names.
constexpr int batchsize = 32;

// Collects in batch, in record order from *count on, up to batchsize records
// whose initials (byte side of their pair) agree with wanted in the bits
// decided, asks for the first bytes of their two names, and moves *count past
// them; returns how many it found. The names are then compared after their
// cache lines have had time to arrive, instead of one cache miss at a time.
int collect(const unsigned char* initialbytes, int side, unsigned char wanted,
            unsigned char decided, const char* first, const char* second, int numpeople, int* count,
            int* batch) {
  int found = 0;
  for (; *count < numpeople && found < batchsize; ++*count) {
    // In size_t: 2 * count passes the int range from 2^30 records on.
    const std::size_t pair = 2 * static_cast<std::size_t>(*count);
    if (((initialbytes[pair + static_cast<std::size_t>(side)] ^ wanted) & decided) == 0) {
      const std::size_t at = static_cast<std::size_t>(*count) * slotsize;
      prefetch(first + at);
      prefetch(second + at);
      batch[found++] = *count;
    }
  }
  return found;
}

// The buffer of the result lines. Into a file every write costs the system
// a fixed amount besides the copy, and pieces of 256 KiB (which still stay in
// the cache between being filled and being written) take about a tenth off
// the writing of a million people compared with 64 KiB. It is static rather
// than on the stack, where it would take a quarter of a Windows thread's
// stack.
char resultbuffer[std::size_t{1} << 18];

// Result lines in the layout "%-18s %-18s %-24s\n", collected in a fixed
// buffer and handed to out in large pieces: printing a million people must
// cost a copy per line, not a formatted print per line.
class resultlines {
 public:
  explicit resultlines(std::FILE* out) : out_(out) {}
  ~resultlines() { flush(); }
  resultlines(const resultlines&) = delete;
  resultlines& operator=(const resultlines&) = delete;

  // Each field is the start of a slot of slotsize characters.
  void print(const char* first, const char* second, const char* third) {
    if (sizeof resultbuffer - used_ < longestwrite) {
      flush();
    }
    char* line = resultbuffer + used_;
    line = column(line, first, 18);
    *line++ = ' ';
    line = column(line, second, 18);
    *line++ = ' ';
    line = column(line, third, 24);
    *line++ = '\n';
    used_ = static_cast<std::size_t>(line - resultbuffer);
  }

  void flush() {
    std::fwrite(resultbuffer, 1, used_, out_);
    used_ = 0;
  }

 private:
  // The widest column.
  static constexpr std::size_t padding = 24;
  // How far past its start a line may write: two fields of 39 bytes with
  // their spaces, then the third field's whole slot or its padding.
  static constexpr std::size_t longestwrite = 2 * (wordlimit + 1) + wordlimit + padding;

  // Writes the field at to, left-aligned in width columns, and returns
  // where the next byte goes. Copies of fixed size (the whole slot, then a
  // run of spaces from the field's end) are cheaper than copies of the exact
  // lengths; what they write past the column is overwritten by what follows.
  //
  // With SSE2 the slot is copied in three 16-byte pieces (at 0, 16 and 24,
  // the last overlapping the one before so that it ends with the slot), and
  // the field's length is found in the same loaded bytes instead of in a
  // second pass of strlen over them.
#if defined(__SSE2__) && defined(__GNUC__)
  static char* column(char* to, const char* field, std::size_t width) {
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t nuls = 0;
    for (const unsigned at : {0u, 16u, 24u}) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), bytes);
      nuls |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))}
              << at;
    }
    // Every slot holds its NUL within its 40 bytes.
    const auto length = static_cast<std::size_t>(__builtin_ctzll(nuls));
    const __m128i spaces = _mm_set1_epi8(' ');
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + length), spaces);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + length + 16), spaces);
    return to + (length > width ? length : width);
  }
#else
  static char* column(char* to, const char* field, std::size_t width) {
    std::memcpy(to, field, slotsize);
    const std::size_t length = std::strlen(field);
    std::memset(to + length, ' ', padding);
    return to + (length > width ? length : width);
  }
#endif

  std::FILE* out_;
  std::size_t used_ = 0;
};

}  // namespace

void mysearch(const char* firstname, const char* surname, const char* phone, char* listed,
              const char* initials, int numpeople, std::FILE* in, std::FILE* out) {
  char found = 'n';
  if (numpeople > 0) {
    std::memset(listed, 'n', static_cast<std::size_t>(numpeople));
  }
  std::fputs("Enter a part of the name: ", out);
  if (!flushed(out)) {
    std::exit(1);  // nobody can see the prompt: do not wait for a line
  }
  char buffer[linelimit + 1];
  const std::size_t linelength = readline(in, buffer);
  std::fputs("\n", out);
  if (linelength > searchlimit) {
    std::fputs("Search string too long!  Re-start the program and stop messing around!\n\n", out);
    failexit(out);
  }
  // A NUL byte in the line ends the search text.
  char searching[searchlimit + 1];
  const void* nul = std::memchr(buffer, '\0', linelength);
  const std::size_t namelength =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer)
                     : linelength;
  std::memcpy(searching, buffer, namelength);
  searching[namelength] = '\0';
  lower(searching);
  clean(searching);
  const auto* text = reinterpret_cast<const unsigned char*>(searching);
  // The initials a record needs to be looked at, and which of their bits the
  // text decides: all for two bytes or more, the first byte's for one, none
  // for the empty text, which every record matches.
  const unsigned char wanted = initialsof(text[0], namelength > 1 ? text[1] : 0);
  const auto decided = static_cast<unsigned char>(namelength > 1    ? 0xFF
                                                  : namelength == 1 ? initialmask
                                                                    : 0);
  const auto* initialbytes = reinterpret_cast<const unsigned char*>(initials);

  resultlines results(out);
  if (namelength == 0) {
    // Every record matches forward, so none is left for the reverse pass.
    for (int count = 0; count < numpeople; ++count) {
      const std::size_t at = static_cast<std::size_t>(count) * slotsize;
      results.print(firstname + at, surname + at, phone + at);
      listed[count] = 'y';
      found = 'y';
    }
  }
  const int first = namelength == 0 ? numpeople : 0;
  int batch[batchsize];
  for (int count = first; count < numpeople;) {
    const int collected =
        collect(initialbytes, 0, wanted, decided, firstname, surname, numpeople, &count, batch);
    for (int i = 0; i < collected; ++i) {
      const std::size_t at = static_cast<std::size_t>(batch[i]) * slotsize;
      if (joinedbegins(text, namelength, firstname + at, surname + at)) {
        results.print(firstname + at, surname + at, phone + at);
        found = 'y';
        listed[batch[i]] = 'y';
      }
    }
  }
  for (int count = first; count < numpeople;) {
    const int collected =
        collect(initialbytes, 1, wanted, decided, surname, firstname, numpeople, &count, batch);
    for (int i = 0; i < collected; ++i) {
      const std::size_t at = static_cast<std::size_t>(batch[i]) * slotsize;
      if (listed[batch[i]] != 'y' && joinedbegins(text, namelength, surname + at, firstname + at)) {
        results.print(surname + at, firstname + at, phone + at);
        found = 'y';
      }
    }
  }
  results.flush();
  if (found == 'n') {
    std::fputs("** No matches **", out);
  }
}

void concat(char* ptemp, const char* firstname, const char* surname, int count) {
  const std::size_t at = static_cast<std::size_t>(count) * slotsize;
  const std::size_t firstlength = std::strlen(firstname + at);
  std::memcpy(ptemp, firstname + at, firstlength);
  ptemp[firstlength] = ' ';
  std::strcpy(ptemp + firstlength + 1, surname + at);
}

void lower(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(fold(static_cast<unsigned char>(*text)));
  }
}

}  // namespace telquin
