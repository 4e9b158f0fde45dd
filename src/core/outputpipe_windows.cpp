// Windows' pipes keep the size they were made with.
#include "outputpipe.h"

namespace telquin {

void widenpipe(std::FILE* /*out*/) {}

}  // namespace telquin
