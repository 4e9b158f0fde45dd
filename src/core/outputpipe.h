// The pipe that a long output goes to, made wider where the system lets a
// process ask for that: a reader of a pipe of 64 KiB and its writer wake
// each other every 64 KiB, where one of 1 MiB lets each go on sixteen times
// as long.
#pragma once

#include <cstdio>

namespace telquin {

// When out is a pipe of less than 1 MiB, asks the system to make it 1 MiB
// (the most an unprivileged process may ask for unless the system says
// otherwise); a refusal, or any other output, leaves it as it is.
void widenpipe(std::FILE* out);

}  // namespace telquin
