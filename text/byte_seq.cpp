#include "text/byte_seq.h"

#include <utility>

namespace board {

// The control block and the moved string share one allocation, which goes
// through the reporting allocator like the bytes themselves.
void ByteSeq::Share() {
  if (shared_) return;
  shared_ = std::allocate_shared<const ByteString>(
      ReportingAllocator<ByteString>(), std::move(own_));
  own_ = ByteString();
}

void ByteSeq::Clear() {
  shared_.reset();
  own_.clear();
}

ByteString& ByteSeq::Own() {
  if (shared_) {
    own_ = *shared_;
    shared_.reset();
  }
  return own_;
}

}  // namespace board
