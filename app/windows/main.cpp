#include <windows.h>

#include "ui/windows/run_program.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/,
                    PWSTR /*commandLine*/, int /*show*/) {
  return board::RunProgram();
}
