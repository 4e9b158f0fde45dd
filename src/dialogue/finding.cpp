// The finder's finds over the list in use.
#include "finding.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "candidates.h"
#include "shown.h"
#include "workers.h"

namespace telquin {

void listfinder::find(const std::string& text) {
  const phonetables* before = list_.hastables() ? &list_.tables() : nullptr;
  if (list_.changed()) {
    // The reports of a load have nowhere to go: the tables in use stay
    // until a load succeeds, as in the dialogue.
    std::FILE* quiet = std::tmpfile();
    if (quiet != nullptr) {
      list_.load(quiet, true);
      std::fclose(quiet);
    }
  }
  if (!list_.hastables()) {
    found_ = foundpeople{};
    return;
  }
  const phonetables& tables = list_.tables();
  if (!searched_ || &tables != before) {
    // The word passes' table of fields with a later word is made now, with
    // the list, rather than at the first key typed.
    list_.marks().laterwordfields(tables, searchworkersfor(tables.filled(), list_.workers()));
  }
  // A text typed on from the last one is looked for among the people that
  // one found, when they are few beside the list: every key of a name
  // typed after its first letters then costs little.
  const bool few = found_.records.size() <= static_cast<std::size_t>(tables.filled()) / 16;
  if (&tables == before && searched_ && few && narrows(tables, text_.c_str(), text.c_str())) {
    found_ = narrowmatches(tables, list_.marks(), text.c_str(), std::move(found_), list_.workers());
  } else {
    found_ = findmatches(tables, list_.marks(), text.c_str(), list_.workers());
  }
  text_ = text;
  searched_ = true;
}

void slowfinder::find(const std::string& text) {
  std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
  source_.find(text);
}

std::size_t listfinder::people() const {
  return list_.hastables() ? static_cast<std::size_t>(list_.tables().filled()) : 0;
}

std::string listfinder::row(std::size_t index, bool forterminal) const {
  return foundrow(list_.tables(), found_, index, forterminal);
}

std::string listfinder::phone(std::size_t index) const {
  const phonetables& tables = list_.tables();
  const std::size_t at = phonetables::slotat(found_.records[index]);
  return tables.word(tables.phone() + at);
}

completion listfinder::complete(const std::string& typed, std::size_t most) {
  namecandidates found = findcandidates(list_.tables(), typed.c_str(), most);
  for (std::string& name : found.names) {
    name = shownlistname(name, list_.tables().encoding().utf8);
  }
  return completion{std::move(found.common), std::move(found.names), found.count, found.distinct};
}

}  // namespace telquin
