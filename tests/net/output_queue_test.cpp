/*
 * Checks OutputQueue: unsent bytes keep their order as sends take part of them, a partly sent
 * answer keeps only its remainder, Front fills no more pieces than asked, and a budget shared by
 * queues counts a shared message once.
 */
#include "net/output_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace board {
namespace {

// Joins what Front reports; only the first 64 pieces would show.
std::string Unsent(const OutputQueue& queue) {
  std::array<std::string_view, 64> pieces{};
  std::string all;
  const std::size_t count = queue.Front(pieces);
  for (std::size_t i = 0; i < count; ++i) all += pieces[i];
  return all;
}

BytePieces Pieces(std::initializer_list<std::string_view> parts) {
  BytePieces pieces;
  for (std::string_view part : parts) pieces.Append(ByteSeq(part));
  return pieces;
}

TEST(OutputQueue, KeepsOrderAcrossPartlySentPieces) {
  OutputBudget budget(1 << 30);
  OutputQueue queue(budget);
  const std::string large(40 * 1024, 'L');
  queue.Append(Pieces({"abc"}));
  queue.Append(Pieces({"def"}));  // joined with the first
  queue.Append(Pieces({large, "xyz"}));
  EXPECT_EQ(queue.Size(), 9 + large.size());
  // Four bytes take "abc" and the "d" of "def".
  queue.Consume(4);
  EXPECT_EQ(Unsent(queue), "ef" + large + "xyz");
  // Then 2 + 40959 more leave one 'L' before "xyz".
  queue.Consume(2 + large.size() - 1);
  EXPECT_EQ(Unsent(queue), "Lxyz");
  queue.Append(Pieces({"!"}));
  queue.Consume(2);
  EXPECT_EQ(Unsent(queue), "yz!");
  queue.Consume(100);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(Unsent(queue), "");
}

TEST(OutputQueue, KeepsOnlyWhatTheKernelDidNotTake) {
  OutputBudget budget(1 << 30);
  OutputQueue queue(budget);
  const std::string body(4096, 'B');
  const BytePieces answer = Pieces({"head:", body, "\r\n"});
  // The second argument counts bytes already sent: the 5 of "head:" and 100 of the body.
  queue.Append(answer, 5 + 100);
  EXPECT_EQ(Unsent(queue), body.substr(100) + "\r\n");
  EXPECT_EQ(queue.Size(), body.size() - 100 + 2);
}

TEST(OutputQueue, FrontFillsNoMorePiecesThanAskedFor) {
  OutputBudget budget(1 << 30);
  OutputQueue queue(budget);
  const std::string large(20 * 1024, 'L');
  for (int i = 0; i < 5; ++i) queue.Append(Pieces({large}));
  std::array<std::string_view, 2> pieces{};
  EXPECT_EQ(queue.Front(pieces), 2u);
  EXPECT_EQ(pieces[0].size(), large.size());
}

// A long message that many queues hold is one buffer in memory, and the
// budget says so; short pieces are copies of each queue's own.
TEST(OutputQueue, BudgetCountsASharedMessageOnceAndOwnBytesEach) {
  OutputBudget budget(1 << 30);
  ByteSeq message(std::string(1 << 20, 'M'));
  message.Share();
  BytePieces answer;
  answer.Append(ByteSeq(std::string_view("head")));
  answer.Append(message);
  answer.Append(ByteSeq(std::string_view("\r\n")));

  // An optional lets the first queue end mid-test, to see what it gives back.
  std::optional<OutputQueue> first(budget);
  OutputQueue second(budget);
  // The message plus the 6 bytes of "head" and "\r\n"; a queue after the first pays only those 6.
  EXPECT_EQ(first->CostOf(answer), message.Size() + 6);
  first->Append(answer);
  EXPECT_EQ(budget.Held(), message.Size() + 6);
  EXPECT_EQ(second.CostOf(answer), 6u);
  second.Append(answer);
  EXPECT_EQ(budget.Held(), message.Size() + 12);

  // Sending part of the message frees nothing of it while it is held.
  first->Consume(4 + 1000);
  // Only the 4 of "head" go: the message, the first's 2 and the second's 6 remain.
  EXPECT_EQ(budget.Held(), message.Size() + 8);
  first.reset();
  EXPECT_EQ(budget.Held(), message.Size() + 6);
  second.Consume(4 + message.Size());
  EXPECT_EQ(budget.Held(), 2u);
  second.Clear();
  EXPECT_EQ(budget.Held(), 0u);
}

}  // namespace
}  // namespace board
