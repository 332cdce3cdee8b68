#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "net/output_budget.h"
#include "text/byte_pieces.h"
#include "text/byte_seq.h"

namespace board {

// The bytes a connection still has to send, in order. Short pieces are copied
// and joined; long ones are kept whole, and a shared one (a stored message,
// see ByteSeq::Share) without a copy, held with every other holder and
// counted once in the budget that all queues report to.
class OutputQueue {
 public:
  // Pieces of this size and more are shared instead of copied.
  static constexpr std::size_t kShareFrom = 1024;

  explicit OutputQueue(OutputBudget& budget) : budget_(budget) {}
  ~OutputQueue() { Clear(); }
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  bool IsEmpty() const { return size_ == 0; }
  // Unsent bytes, shared ones included.
  std::size_t Size() const { return size_; }

  // Keeps data after its first skip bytes (which the kernel took already).
  void Append(const BytePieces& data, std::size_t skip = 0);
  // What Append(data, skip) would add to the budget's count.
  std::size_t CostOf(const BytePieces& data, std::size_t skip = 0) const;

  // Fills pieces with the first unsent pieces; returns how many it filled.
  std::size_t Front(std::span<std::string_view> pieces) const;
  // Forgets the first count bytes (at most Size()).
  void Consume(std::size_t count);
  void Clear();

 private:
  // Small writes are joined into the last chunk so that many short answers
  // to a slow reader cost one allocation, not one each.
  static constexpr std::size_t kJoinBelow = 16 * 1024;

  struct Chunk {
    ByteSeq bytes;
    std::size_t sent = 0;  // bytes at its start already sent
    bool shared = false;   // counted in the budget as a shared buffer
  };

  void AppendPiece(const ByteSeq& piece, std::size_t from);
  void ReleaseChunk(Chunk& chunk);
  void DropSentChunks();

  OutputBudget& budget_;
  // A vector, unlike a deque, allocates nothing while empty, and most
  // connections never keep anything.
  std::vector<Chunk> chunks_;
  std::size_t head_ = 0;  // chunks before it are sent
  std::size_t size_ = 0;
};

}  // namespace board
