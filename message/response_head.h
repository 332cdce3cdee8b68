#pragma once

#include <vector>

#include "text/allocation.h"
#include "text/byte_pieces.h"
#include "text/byte_seq.h"

namespace board {

// The response template with a body's length put in, cut where the body
// goes. Answers in a row mostly carry bodies of one length (one message
// queried again and again), so the head made for the last length is kept, and
// its parts go out shared, not copied, with every answer of that length.
class ResponseHead {
 public:
  // The whole response to send for body: the head for its length with body
  // in place of each body placeholder; body itself is not copied.
  BytePieces Around(const ByteSeq& body);

 private:
  void MakeFor(int length);

  int length_ = -1;
  // The head's bytes before, between and after the body placeholders.
  std::vector<ByteSeq, ReportingAllocator<ByteSeq>> parts_;
};

}  // namespace board
