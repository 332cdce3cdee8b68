#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "text/allocation.h"
#include "text/byte_seq.h"

namespace board {

// One byte sequence kept as the pieces it was put together from, in order.
// The pieces share their buffers with whoever else holds them: an answer made
// of a short head, a long stored message and a line end goes out to the
// socket piece by piece, without a copy of the message joined to the head.
class BytePieces {
 public:
  BytePieces() = default;
  // The whole of bytes as one piece.
  explicit BytePieces(ByteSeq bytes) { Append(std::move(bytes)); }

  // An empty piece adds nothing. A shared piece (see ByteSeq::Share) is held
  // without a copy of its bytes.
  void Append(ByteSeq piece);
  void Reserve(std::size_t pieces) { pieces_.reserve(pieces); }

  // The number of bytes of all pieces together.
  std::size_t Size() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }
  // None of them empty.
  std::span<const ByteSeq> Pieces() const { return pieces_; }

  // The bytes in one sequence; a single piece is handed out without a copy.
  ByteSeq Join() const;

 private:
  std::vector<ByteSeq, ReportingAllocator<ByteSeq>> pieces_;
  std::size_t size_ = 0;
};

}  // namespace board
