#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/allocation.h"

namespace board {

// A counted sequence of bytes that may hold zero bytes anywhere. A
// default-constructed (null) ByteSeq is the empty one.
//
// Copies are copies, except of a ByteSeq that was made shared: its copies
// share one buffer, and a change to any of them first takes a buffer of its
// own. A long stored message handed out to thousands of slow readers is
// shared, so it is held once, not once per reader, while every ByteSeq still
// behaves as a value of its own. Most byte sequences (a request, a response
// head) have one holder and stay as cheap to make as a string.
class ByteSeq {
 public:
  ByteSeq() = default;
  explicit ByteSeq(std::string_view bytes) : own_(bytes.data(), bytes.size()) {}
  ByteSeq(const void* data, std::size_t size)
      : own_(static_cast<const char*>(data), size) {}

  int Length() const { return static_cast<int>(Size()); }
  std::size_t Size() const { return Bytes().size(); }
  bool IsEmpty() const { return Size() == 0; }
  std::string_view View() const { return {Bytes().data(), Bytes().size()}; }
  // Never null, also for the empty ByteSeq.
  const unsigned char* Data() const {
    return reinterpret_cast<const unsigned char*>(Bytes().data());
  }
  // Valid until the next change or copy of this ByteSeq.
  unsigned char* MutableData() {
    return reinterpret_cast<unsigned char*>(Own().data());
  }

  // From now on copies of this ByteSeq share its buffer instead of copying
  // it; the bytes are not copied to get there.
  void Share();
  bool IsShared() const { return shared_ != nullptr; }

  void Append(std::string_view bytes) {
    if (!bytes.empty()) Own().append(bytes.data(), bytes.size());
  }
  void Append(const ByteSeq& other) { Append(other.View()); }
  void Resize(std::size_t size) {
    if (size != Size()) Own().resize(size);
  }
  void Reserve(std::size_t size) { Own().reserve(size); }
  void Clear();

  friend bool operator==(const ByteSeq& a, const ByteSeq& b) {
    return a.View() == b.View();
  }

 private:
  const ByteString& Bytes() const { return shared_ ? *shared_ : own_; }
  // The bytes as this ByteSeq's own to change, copied out of a shared buffer
  // first.
  ByteString& Own();

  ByteString own_;
  std::shared_ptr<const ByteString> shared_;
};

}  // namespace board
