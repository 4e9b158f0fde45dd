// The completion that the dialogue registers for the search prompt's Tab.
#include "completion.h"

#include <utility>

namespace telquin {
namespace {

completer registeredcompleter;  // the dialogue's, while it reads a line

}  // namespace

void setcompleter(completer completes) { registeredcompleter = std::move(completes); }

const completer& namecompleter() { return registeredcompleter; }

}  // namespace telquin
