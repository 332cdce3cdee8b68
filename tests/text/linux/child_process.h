#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace board::testing {

// Runs the work in a child process and tells whether it exited with 0.
inline bool InChildProcess(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(work());
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace board::testing
