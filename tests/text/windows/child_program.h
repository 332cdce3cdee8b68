#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace board::testing {

// What a program run to its end printed and the code it exited with.
struct ChildOutput {
  std::string printed;
  DWORD exitCode = 1;
};

// Runs program, with argument as its one argument when there is one, from
// the current directory, and waits for it.
ChildOutput RunChild(const std::filesystem::path& program,
                     const std::wstring& argument = std::wstring());

// A program started and left running, ended by Kill or when this goes.
class RunningChild {
 public:
  RunningChild(const std::filesystem::path& program,
               const std::wstring& argument);
  ~RunningChild() { Kill(); }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  bool Started() const { return process_.hProcess != nullptr; }
  // Ends it at once, wherever it is, and waits until it is gone.
  void Kill();

 private:
  PROCESS_INFORMATION process_{};
};

// A program built beside the test program.
std::filesystem::path BesideThisProgram(const wchar_t* name);

}  // namespace board::testing
