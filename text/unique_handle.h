#pragma once

#include <utility>

namespace board {

// Owns one handle of the operating system (a file descriptor, a Windows
// handle, a socket) and closes it when it goes. Traits name the handle's type
// (Native), the value that owns nothing (Invalid()) and how one is closed
// (Close(native), true when the close succeeded); each platform defines its
// traits beside its own code, so that this header names no platform type.
template <class Traits>
class UniqueHandle {
 public:
  using Native = typename Traits::Native;

  UniqueHandle() = default;
  explicit UniqueHandle(Native handle) : handle_(handle) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Native Get() const { return handle_; }
  bool IsValid() const { return handle_ != Traits::Invalid(); }
  // Gives up ownership without closing.
  Native Release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes what is owned and owns handle instead.
  void Reset(Native handle = Traits::Invalid()) {
    const Native old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) Traits::Close(old);
  }
  // Closes now and tells whether the close succeeded; true when nothing was
  // owned, so that a caller can close early and still let this go.
  bool Close() {
    const Native old = Release();
    return old == Traits::Invalid() || Traits::Close(old);
  }

 private:
  Native handle_ = Traits::Invalid();
};

}  // namespace board
