/*
 * Counts holders per buffer, keyed by the address of its bytes, so a shared buffer adds its size
 * to held_ on its first holder and removes it with its last.
 */
#include "net/output_budget.h"

namespace board {

void OutputBudget::HoldShared(const ByteSeq& piece) {
  if (++holders_[piece.Data()] == 1) held_ += piece.Size();
}

void OutputBudget::ReleaseShared(const ByteSeq& piece) {
  const auto found = holders_.find(piece.Data());
  // Releasing a buffer that was never held changes nothing.
  if (found == holders_.end()) return;
  if (--found->second > 0) return;
  holders_.erase(found);
  held_ -= piece.Size();
}

std::size_t OutputBudget::CostOfShared(const ByteSeq& piece) const {
  return holders_.contains(piece.Data()) ? 0 : piece.Size();
}

}  // namespace board
