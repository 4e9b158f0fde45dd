// A code page into UTF-8 on Windows: MultiByteToWideChar from the page's
// number into UTF-16, then WideCharToMultiByte into UTF-8, a piece at a time
// that ends at a line end (no page of the table uses 0x0A inside a
// character), so that a big list takes memory and time in step with its
// size. A piece with bytes the page cannot read is read again character by
// character, and each such byte becomes U+FFFD, as on POSIX.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "transcode.h"

namespace telquin {
namespace {

constexpr std::size_t piecebytes = std::size_t{1} << 20;

// Appends the UTF-8 of the UTF-16 units wide to utf8.
void appendwide(const std::vector<wchar_t>& wide, int units, std::string& utf8) {
  if (units <= 0) {
    return;
  }
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return;
  }
  const std::size_t at = utf8.size();
  utf8.resize(at + static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[at], length, nullptr, nullptr);
}

// The units of the bytes at text, or 0 when one of them cannot be read.
int widen(unsigned page, const char* text, int length, std::vector<wchar_t>& wide) {
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, length, wide.data(), length);
}

// A piece with a byte that cannot be read: one character at a time, of one
// byte or of a lead byte and the next.
void bycharacter(unsigned page, const char* text, std::size_t length, std::string& utf8,
                 std::vector<wchar_t>& wide) {
  std::size_t at = 0;
  while (at < length) {
    int units = 0;
    int took = 1;
    if (IsDBCSLeadByteEx(page, static_cast<BYTE>(text[at])) && at + 1 < length) {
      took = 2;
      units = widen(page, text + at, 2, wide);
    }
    if (units <= 0) {
      took = 1;
      units = widen(page, text + at, 1, wide);
    }
    if (units <= 0) {
      appendreplacement(utf8);
    } else {
      appendwide(wide, units, utf8);
    }
    at += static_cast<std::size_t>(took);
  }
}

}  // namespace

bool toutf8(const codepage& from, std::string_view bytes, std::string& utf8) {
  utf8.clear();
  if (from.kind != pagekind::system) {
    checkedutf8(bytes, from.kind == pagekind::ascii, utf8);
    return true;
  }
  CPINFO info;
  if (!GetCPInfo(from.windowspage, &info)) {
    return false;
  }
  utf8.reserve(bytes.size() + bytes.size() / 4);
  std::vector<wchar_t> wide;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length = std::min(piecebytes, bytes.size() - at);
    if (at + length < bytes.size()) {
      const std::size_t lineend = bytes.rfind('\n', at + length - 1);
      if (lineend != std::string_view::npos && lineend >= at) {
        length = lineend + 1 - at;
      }
    }
    const char* const text = bytes.data() + at;
    const int units = widen(from.windowspage, text, static_cast<int>(length), wide);
    if (units > 0) {
      appendwide(wide, units, utf8);
    } else {
      bycharacter(from.windowspage, text, length, utf8, wide);
    }
    at += length;
  }
  return true;
}

}  // namespace telquin
