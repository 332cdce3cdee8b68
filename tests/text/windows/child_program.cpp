/*
 * Starts helper programs for the Windows tests, each with a path and at most one argument.
 * RunChild feeds the child's standard output into an anonymous pipe, reads it to the end, then
 * waits and returns the exit code. RunningChild keeps the process handles so that Kill, or the
 * destructor, can end the process later. BesideThisProgram finds helper executables in the folder
 * of the running test program.
 */
#include "tests/text/windows/child_program.h"

#include <array>

namespace board::testing {
namespace {

std::wstring CommandLine(const std::filesystem::path& program,
                         const std::wstring& argument) {
  // Quotes the program and the argument so that spaces inside them stay in one argument.
  std::wstring line = L"\"" + program.native() + L"\"";
  if (!argument.empty()) line += L" \"" + argument + L"\"";
  return line;
}

bool Start(const std::filesystem::path& program, const std::wstring& argument,
           HANDLE output, PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Standard handles are redirected and inherited only when an output is given; otherwise the
  // child shares this console's streams.
  if (output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  std::wstring line = CommandLine(program, argument);
  // The command line goes in as a mutable buffer because CreateProcessW may write into it.
  return ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr,
                          output != nullptr, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

std::string ReadToEnd(HANDLE pipe) {
  std::string printed;
  std::array<char, 256> chunk{};
  DWORD got = 0;
  // ReadFile fails once every write end of the pipe is closed, which ends the loop when the child
  // exits.
  while (::ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                    nullptr) &&
         got > 0) {
    printed.append(chunk.data(), got);
  }
  return printed;
}

}  // namespace

ChildOutput RunChild(const std::filesystem::path& program,
                     const std::wstring& argument) {
  ChildOutput result;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // If the pipe cannot be made, the result stays empty with exit code 1. The read end is then made
  // non-inheritable so that the child holds only the write end.
  if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return result;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION process{};
  const bool started = Start(program, argument, writeEnd, process);
  ::CloseHandle(writeEnd);  // the child's copy keeps the pipe open
  if (started) {
    // Reading comes before waiting, so a child that fills the pipe is not left blocked while this
    // side waits for it.
    result.printed = ReadToEnd(readEnd);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &result.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(readEnd);
  return result;
}

RunningChild::RunningChild(const std::filesystem::path& program,
                           const std::wstring& argument) {
  // A failed start leaves every handle null, so Started is false and Kill does nothing.
  if (!Start(program, argument, nullptr, process_)) process_ = {};
}

void RunningChild::Kill() {
  if (!Started()) return;
  ::TerminateProcess(process_.hProcess, 9);
  ::WaitForSingleObject(process_.hProcess, INFINITE);
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
  // Clearing the handles makes a second Kill, such as the destructor's, a no-op.
  process_ = {};
}

std::filesystem::path BesideThisProgram(const wchar_t* name) {
  std::wstring self(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, self.data(),
                                            static_cast<DWORD>(self.size()));
  // The path is cut to the length that was returned, and its folder is joined with name.
  self.resize(length);
  return std::filesystem::path(self).parent_path() / name;
}

}  // namespace board::testing
