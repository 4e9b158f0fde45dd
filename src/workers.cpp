// The worker rule, the TELQUIN_THREADS value, and the threads of a task.
// The count of cores comes from the platform's side (workers_posix.cpp,
// workers_windows.cpp).
#include "workers.h"

#include <system_error>
#include <thread>

namespace telquin {

int workersfor(std::int64_t records) { return records < smalllist ? 1 : availablecores(); }

namespace {

// What is wrong with the value text of TELQUIN_THREADS.
std::string badcount(const char* text) {
  return "TELQUIN_THREADS must be a whole number of workers from 1 to " +
         std::to_string(workerlimit) + ", or 0 to choose by the list, not \"" + text + "\"";
}

}  // namespace

workerchoice parseworkercount(const char* text) {
  workerchoice choice;
  if (text == nullptr) {
    return choice;
  }
  int count = 0;
  // Digits only: no sign, no space, and no more of them than the limit has
  // (which also keeps the sum from overflowing).
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || count > workerlimit) {
      choice.problem = badcount(text);
      return choice;
    }
    count = count * 10 + (*p - '0');
  }
  if (count > workerlimit) {
    choice.problem = badcount(text);
    return choice;
  }
  choice.count = count;
  return choice;
}

void runonworkers(int count, const std::function<void(int worker)>& task) {
  std::vector<std::thread> threads;
  threads.reserve(count > 1 ? static_cast<std::size_t>(count - 1) : 0);
  int started = 1;
  // std::thread reports a thread the system will not start by throwing; the
  // program uses no exceptions otherwise, so it is caught right here.
  try {
    for (; started < count; ++started) {
      threads.emplace_back(task, started);
    }
  } catch (const std::system_error&) {
  }
  task(0);
  for (int worker = started; worker < count; ++worker) {
    task(worker);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace telquin
