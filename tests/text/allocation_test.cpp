/*
 * Checks that ReportAllocationFailure hands its message to an installed fatal-error handler.
 */
#include "text/allocation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace board {
namespace {

TEST(AllocationFailureTest, AnInstalledHandlerGetsTheReport) {
  // Printing and then exiting with 3 lets the death test match the handler's own output and
  // ending.
  SetFatalErrorHandler([](const char* message, int, int) {
    std::fprintf(stderr, "handler: %s", message);
    std::_Exit(3);
  });
  EXPECT_EXIT(ReportAllocationFailure(12), testing::ExitedWithCode(3),
              "handler: \xB7\xD6\xC5\xE4 12 ");
  SetFatalErrorHandler(nullptr);
}

}  // namespace
}  // namespace board
