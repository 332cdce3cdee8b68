#include "ui/qt/run_program.h"

int main(int argc, char* argv[]) { return board::RunProgram(argc, argv); }
