// The completer of the line being read, for the search prompt's Tab.
#include "completion.h"

#include <utility>

namespace telquin {
namespace {

completer registeredcompleter;  // the dialogue's, while a line is read

}  // namespace

void setcompleter(completer completes) { registeredcompleter = std::move(completes); }

const completer& namecompleter() { return registeredcompleter; }

}  // namespace telquin
