/*
 * Keeps non-empty pieces in order with their byte total, and joins them into one sequence sized to
 * that total.
 */
#include "text/byte_pieces.h"

#include <utility>

namespace board {

void BytePieces::Append(ByteSeq piece) {
  if (piece.IsEmpty()) return;
  size_ += piece.Size();
  pieces_.push_back(std::move(piece));
}

ByteSeq BytePieces::Join() const {
  // One piece is returned as a copy of itself, so a shared piece keeps its single buffer; no
  // pieces gives an empty ByteSeq.
  if (pieces_.size() == 1) return pieces_.front();
  ByteSeq joined;
  joined.Reserve(size_);
  for (const ByteSeq& piece : pieces_) joined.Append(piece);
  return joined;
}

}  // namespace board
