/*
 * Keeps a connection's unsent bytes as a vector of chunks with a head index, and reports every
 * byte held or released to the shared OutputBudget. Append skips the bytes the kernel already
 * took. Each remaining piece is stored as a shared chunk (kShareFrom bytes or more) or joined into
 * a small owned chunk. CostOf mirrors that choice without changing anything. Front gives the
 * unsent views for a gathered send, and Consume advances through them, releasing chunks that are
 * fully sent.
 */
#include "net/output_queue.h"

#include <algorithm>

namespace board {

void OutputQueue::Append(const BytePieces& data, std::size_t skip) {
  for (const ByteSeq& piece : data.Pieces()) {
    // Pieces of 100 and 2000 bytes with skip 150: the first piece is skipped, skip drops to 50,
    // and AppendPiece keeps 1950 bytes of the second.
    if (skip >= piece.Size()) {
      skip -= piece.Size();
      continue;
    }
    AppendPiece(piece, skip);
    skip = 0;
  }
}

std::size_t OutputQueue::CostOf(const BytePieces& data,
                                std::size_t skip) const {
  std::size_t cost = 0;
  for (const ByteSeq& piece : data.Pieces()) {
    if (skip >= piece.Size()) {
      skip -= piece.Size();
      continue;
    }
    const std::size_t rest = piece.Size() - skip;
    if (rest < kShareFrom) {
      cost += rest;
    } else {
      // A shared piece already held elsewhere costs 0. An unshared long piece costs its full Size,
      // not only the rest, because the chunk keeps the whole piece.
      cost += piece.IsShared() ? budget_.CostOfShared(piece) : piece.Size();
    }
    skip = 0;
  }
  return cost;
}

void OutputQueue::AppendPiece(const ByteSeq& piece, std::size_t from) {
  const std::string_view rest = piece.View().substr(from);
  size_ += rest.size();
  if (rest.size() >= kShareFrom) {
    // A piece that is not shared yet is copied here, once.
    chunks_.push_back({piece, from, true});
    budget_.HoldShared(chunks_.back().bytes);
    return;
  }
  budget_.HoldOwn(rest.size());
  // The last chunk is joined only while unsent bytes remain, it is owned, and it holds under
  // kJoinBelow bytes. A 10 KiB chunk plus a 500-byte piece becomes 10.5 KiB, and a chunk can pass
  // kJoinBelow by less than kShareFrom.
  const bool join = head_ < chunks_.size() && !chunks_.back().shared &&
                    chunks_.back().bytes.Size() < kJoinBelow;
  if (join) {
    chunks_.back().bytes.Append(rest);
  } else {
    chunks_.push_back({ByteSeq(rest), 0, false});
  }
}

std::size_t OutputQueue::Front(std::span<std::string_view> pieces) const {
  std::size_t filled = 0;
  for (std::size_t i = head_; i < chunks_.size(); ++i) {
    if (filled == pieces.size()) break;
    pieces[filled++] = chunks_[i].bytes.View().substr(chunks_[i].sent);
  }
  return filled;
}

void OutputQueue::Consume(std::size_t count) {
  count = std::min(count, size_);
  size_ -= count;
  while (count > 0) {
    Chunk& chunk = chunks_[head_];
    const std::size_t taken = std::min(count, chunk.bytes.Size() - chunk.sent);
    chunk.sent += taken;
    count -= taken;
    // Owned bytes leave the budget as they are sent; shared ones leave only when the whole chunk
    // is released.
    if (!chunk.shared) budget_.ReleaseOwn(taken);
    if (chunk.sent < chunk.bytes.Size()) break;
    ReleaseChunk(chunk);
    ++head_;
  }
  DropSentChunks();
}

void OutputQueue::ReleaseChunk(Chunk& chunk) {
  if (chunk.shared) {
    budget_.ReleaseShared(chunk.bytes);
  } else {
    // For a chunk that Consume finished this releases 0; for Clear it releases the unsent
    // remainder.
    budget_.ReleaseOwn(chunk.bytes.Size() - chunk.sent);
  }
  chunk = Chunk();
}

void OutputQueue::DropSentChunks() {
  if (head_ == chunks_.size()) {
    chunks_.clear();
    head_ = 0;
  } else if (head_ > 32 && head_ * 2 > chunks_.size()) {
    // Shifting the rest down costs no more than the sends that went before.
    chunks_.erase(chunks_.begin(),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

void OutputQueue::Clear() {
  for (std::size_t i = head_; i < chunks_.size(); ++i) ReleaseChunk(chunks_[i]);
  chunks_.clear();
  head_ = 0;
  size_ = 0;
}

}  // namespace board
