#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/socket_handle.h"
#include "text/byte_seq.h"
#include "text/text.h"

namespace board {

// The system's sockets, ready for as long as it lives: Winsock started on
// Windows; on Linux, the limit of open descriptors raised as far as allowed,
// so that every connection a client makes can be held.
class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;

  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
};

enum class ReceiveStatus { kBytes, kEnded, kNothing, kFailed };

struct ReceiveResult {
  ReceiveStatus status = ReceiveStatus::kFailed;
  std::size_t size = 0;  // of kBytes
};

// One receive of up to into.size() bytes, never waiting: kNothing when none
// are there.
ReceiveResult ReceiveOnce(NativeSocket socket, std::span<unsigned char> into);

struct ReadResult {
  ByteSeq bytes;
  bool ended = false;   // end of stream
  bool failed = false;  // reset or another error
};

// Reads what is waiting, up to limit bytes, through scratch, whose size is
// the most one recv takes. When keepGoing is false it stops at the first
// short read, which emptied the queue: level-triggered readiness reports
// later bytes anyway. Otherwise it reads until nothing is left (or limit).
// An empty scratch is a failure.
ReadResult ReadWaiting(NativeSocket socket, std::size_t limit, bool keepGoing,
                       std::span<unsigned char> scratch);

// Reads and drops up to limit waiting bytes through scratch; only the end of
// the stream or a failure matters to the caller.
ReadResult DiscardWaiting(NativeSocket socket, std::size_t limit,
                          std::span<unsigned char> scratch);

enum class SendStatus { kAll, kPartial, kFailed };

// SendPieces sends at most this many pieces in one call.
inline constexpr std::size_t kMaxPiecesPerSend = 16;

struct SendResult {
  SendStatus status = SendStatus::kFailed;
  std::size_t sent = 0;
};

// Sends as much of the pieces, in order, as the kernel takes at once. With
// moreToCome a kernel that can (Linux) holds back a last part-filled segment,
// to go out with what follows: more bytes, the FIN of a close, or
// PushHeldBytes; others send it at once.
SendResult SendPieces(NativeSocket socket,
                      std::span<const std::string_view> pieces,
                      bool moreToCome = false);

// Sends at once whatever SendPieces held back.
void PushHeldBytes(NativeSocket socket);

// Waits up to seconds for the socket to take bytes.
bool WaitWritable(NativeSocket socket, int seconds);

// Whether unread bytes wait on the socket; true as well when the kernel
// cannot tell, so that callers take the cautious path.
bool InputWaiting(NativeSocket socket);

bool ShutdownSending(NativeSocket socket);

}  // namespace board
