#include "text/byte_seq.h"

namespace board {
namespace {

// The control block and the string share one allocation, which goes through
// the reporting allocator like the bytes themselves.
template <class... Args>
std::shared_ptr<ByteString> MakeBuffer(Args&&... args) {
  return std::allocate_shared<ByteString>(ReportingAllocator<ByteString>(),
                                          std::forward<Args>(args)...);
}

}  // namespace

ByteSeq::ByteSeq(const void* data, std::size_t size) {
  if (size > 0) bytes_ = MakeBuffer(static_cast<const char*>(data), size);
}

void ByteSeq::Clear() {
  // A buffer of its own keeps its capacity for what comes next.
  if (IsShared()) {
    bytes_.reset();
  } else if (bytes_) {
    bytes_->clear();
  }
}

ByteString& ByteSeq::Own() {
  if (!bytes_) {
    bytes_ = MakeBuffer();
  } else if (IsShared()) {
    bytes_ = MakeBuffer(*bytes_);
  }
  return *bytes_;
}

}  // namespace board
