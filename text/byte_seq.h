#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/allocation.h"

namespace board {

// A counted sequence of bytes that may hold zero bytes anywhere. A
// default-constructed (null) ByteSeq is the empty one.
//
// Copies share one buffer, and a change to a shared copy first takes a buffer
// of its own. A long stored message handed out to thousands of slow readers
// is therefore held once, not once per reader, while every ByteSeq still
// behaves as a value of its own.
class ByteSeq {
 public:
  ByteSeq() = default;
  explicit ByteSeq(std::string_view bytes)
      : ByteSeq(bytes.data(), bytes.size()) {}
  ByteSeq(const void* data, std::size_t size);

  int Length() const { return static_cast<int>(Size()); }
  std::size_t Size() const { return bytes_ ? bytes_->size() : 0; }
  bool IsEmpty() const { return Size() == 0; }
  std::string_view View() const {
    return bytes_ ? std::string_view(bytes_->data(), bytes_->size())
                  : std::string_view();
  }
  // Never null, also for the empty ByteSeq.
  const unsigned char* Data() const {
    return reinterpret_cast<const unsigned char*>(bytes_ ? bytes_->data() : "");
  }
  // Valid until the next change or copy of this ByteSeq.
  unsigned char* MutableData() {
    return reinterpret_cast<unsigned char*>(Own().data());
  }
  // Whether another ByteSeq holds the same buffer.
  bool IsShared() const { return bytes_ && bytes_.use_count() > 1; }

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
  // The buffer this ByteSeq may change: made when there is none, copied when
  // another ByteSeq shares it.
  ByteString& Own();

  std::shared_ptr<ByteString> bytes_;
};

}  // namespace board
