// The reverse incremental search: a text folded as the search folds it
// (UTF-8 by Unicode and '_' and '-' as spaces, or A to Z in a byte line)
// looked for in the earlier searches from the newest, each from its end.
// The history holds at most a hundred short lines, so each is folded again
// for each key rather than kept folded.
#include "historysearch.h"

#include <algorithm>

#include "bounds.h"
#include "graphemes.h"
#include "text.h"
#include "unicode.h"

namespace telquin {
namespace {

std::string folded(const std::string& text, editmode mode) {
  std::string made;
  if (mode == editmode::clusters) {
    char into[foldedlimit + 1];
    made.assign(into, foldutf8(text.c_str(), into));
  } else {
    made = text;
    std::transform(made.begin(), made.end(), made.begin(),
                   [](char c) { return static_cast<char>(fold(static_cast<unsigned char>(c))); });
  }
  std::replace(made.begin(), made.end(), '_', ' ');
  std::replace(made.begin(), made.end(), '-', ' ');
  return made;
}

}  // namespace

std::size_t foldedfind(const std::string& line, const std::string& text, editmode mode) {
  const std::string wanted = folded(text, mode);
  if (wanted.empty()) {
    return line.size();
  }
  const std::string whole = folded(line, mode);
  if (whole.find(wanted) == std::string::npos) {
    return std::string::npos;
  }
  if (mode == editmode::bytes) {
    return whole.rfind(wanted);  // a byte folds to one byte
  }
  // A fold may be longer or shorter than its characters (ß to ss, an accent
  // to nothing): each cluster's start is tried from the last one back.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < line.size(); at = nextclusterend(line.data(), line.size(), at)) {
    starts.push_back(at);
  }
  const auto found = std::find_if(starts.rbegin(), starts.rend(), [&](std::size_t start) {
    return folded(line.substr(start), mode).compare(0, wanted.size(), wanted) == 0;
  });
  return found == starts.rend() ? std::string::npos : *found;
}

historysearch::historysearch(const std::vector<std::string>& earlier, std::string line,
                             std::size_t cursor, editmode mode, std::string lasttext)
    : earlier_(earlier), startline_(std::move(line)), mode_(mode), lasttext_(std::move(lasttext)) {
  frames_.push_back({"", earlier_.size(), cursor, false});
}

const std::string& historysearch::line() const {
  const std::size_t index = frames_.back().index;
  return index < earlier_.size() ? earlier_[index] : startline_;
}

bool historysearch::lookfrom(std::size_t index, const std::string& text, const std::string* skipped,
                             frame& found) const {
  for (std::size_t at = std::min(index + 1, earlier_.size()); at-- > 0;) {
    if (skipped != nullptr && earlier_[at] == *skipped) {
      continue;
    }
    const std::size_t place = foldedfind(earlier_[at], text, mode_);
    if (place != std::string::npos) {
      found = {text, at, place, false};
      return true;
    }
  }
  return false;
}

bool historysearch::type(const std::string& typed) {
  stepfailed_ = false;
  frame next = frames_.back();
  next.text += typed;
  // The line shown may hold the longer text too; else an older one.
  const std::size_t from = next.index < earlier_.size() ? next.index : earlier_.size() - 1;
  const bool found = !earlier_.empty() && lookfrom(from, next.text, nullptr, next);
  next.failed = !found;
  frames_.push_back(next);
  return found;
}

bool historysearch::older() {
  if (frames_.back().text.empty()) {
    return !lasttext_.empty() && type(lasttext_);
  }
  frame& top = frames_.back();
  const std::string shownline = line();
  frame found;
  if (top.failed || top.index == 0 || !lookfrom(top.index - 1, top.text, &shownline, found)) {
    stepfailed_ = true;
    return false;
  }
  top = found;
  stepfailed_ = false;
  return true;
}

bool historysearch::widen() {
  if (frames_.size() == 1) {
    return false;
  }
  stepfailed_ = false;
  frames_.pop_back();
  return true;
}

std::string historysearch::prompt() const {
  return std::string(failed() ? "(failed reverse-i-search)`" : "(reverse-i-search)`") + text() +
         "': ";
}

}  // namespace telquin
