// The list in use as the finder sees it: the people found for a text, kept
// as their records, so that only the rows the finder shows are laid out,
// and the list loaded again before a find when its file has changed, as the
// dialogue does before a search (quietly: the finder's screen has no room
// for the dialogue's lines, and standard output is the picked row's).
#pragma once

#include <cstddef>
#include <string>

#include "activelist.h"
#include "findersource.h"
#include "search.h"

namespace telquin {

class listfinder final : public findersource {
 public:
  explicit listfinder(activelist& list) : list_(list) {}

  void find(const std::string& text) override;
  std::size_t foundcount() const override { return found_.records.size(); }
  std::size_t people() const override;
  std::string row(std::size_t index, bool forterminal) const override;
  std::string phone(std::size_t index) const override;
  completion complete(const std::string& typed, std::size_t most) override;

 private:
  activelist& list_;
  foundpeople found_;
  std::string text_;       // the text found_ was found for
  bool searched_ = false;  // whether found_ was found at all
};

// A source that takes a while longer for each find, for the tests of what
// the finder does with keys typed meanwhile.
class slowfinder final : public findersource {
 public:
  slowfinder(findersource& source, int milliseconds) : source_(source), delay_(milliseconds) {}

  void find(const std::string& text) override;
  std::size_t foundcount() const override { return source_.foundcount(); }
  std::size_t people() const override { return source_.people(); }
  std::string row(std::size_t index, bool forterminal) const override {
    return source_.row(index, forterminal);
  }
  std::string phone(std::size_t index) const override { return source_.phone(index); }
  completion complete(const std::string& typed, std::size_t most) override {
    return source_.complete(typed, most);
  }

 private:
  findersource& source_;
  int delay_;
};

}  // namespace telquin
