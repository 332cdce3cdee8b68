#pragma once

#include "text/text.h"

namespace board {

// The ends of the program. EndProgram and ShowFatalErrorBox are each
// platform's; the rest is the same for all (fatal_error.cpp).

// Destroys the window (its server closes every connection first) and ends
// the process with exitCode. No handler runs and nothing is asked.
[[noreturn]] void EndProgram(int exitCode);

// Shows the fatal error box (caption "错误", the platform's stop icon, one OK
// button, no owner window) with the report of message and the place it was
// found (fatal_error_text.h), then ends the program with exit code -1.
[[noreturn]] void ReportFatalError(const Text& message, int routine,
                                   int statement);

// Makes ReportFatalError the handler of the text operations' fatal errors,
// such as failed allocations.
void InstallFatalErrorReport();

// The platform's box for ReportFatalError: caption and text, the stop icon,
// one OK button, no owner window; returns once the user has closed it.
void ShowFatalErrorBox(const Text& caption, const Text& text);

}  // namespace board
