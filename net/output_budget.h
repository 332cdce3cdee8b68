#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "text/allocation.h"
#include "text/byte_seq.h"

namespace board {

// The bytes that all connections together keep unsent, beyond what the kernel
// took. A buffer that several connections hold (one stored message sent to
// many readers) is counted once, in full, for as long as any of them holds it.
class OutputBudget {
 public:
  // Four connections at their own cap (64 MiB), or one stored message of any
  // length sent to any number of readers; it leaves most of a 32-bit
  // process's 2 GiB of address space to the rest of the program.
  static constexpr std::size_t kDefaultLimit = 256 * 1024 * 1024;

  explicit OutputBudget(std::size_t limit) : limit_(limit) {}
  OutputBudget(const OutputBudget&) = delete;
  OutputBudget& operator=(const OutputBudget&) = delete;

  std::size_t Limit() const { return limit_; }
  std::size_t Held() const { return held_; }

  // Bytes copied into one connection's own buffers.
  void HoldOwn(std::size_t bytes) { held_ += bytes; }
  void ReleaseOwn(std::size_t bytes) { held_ -= bytes; }

  // A buffer kept as it is, possibly by other connections as well.
  void HoldShared(const ByteSeq& piece);
  void ReleaseShared(const ByteSeq& piece);
  // What holding piece once more would add to Held().
  std::size_t CostOfShared(const ByteSeq& piece) const;

 private:
  // A held buffer is known by the address of its bytes: no holder changes
  // them, and the entry goes with the last holder, before the address can
  // name another buffer.
  using Holders = std::unordered_map<
      const unsigned char*, std::size_t, std::hash<const unsigned char*>,
      std::equal_to<>,
      ReportingAllocator<std::pair<const unsigned char* const, std::size_t>>>;

  std::size_t limit_;
  std::size_t held_ = 0;
  Holders holders_;
};

}  // namespace board
