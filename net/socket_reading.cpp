#include <algorithm>

#include "net/socket.h"

namespace board {
namespace {

ReadResult Failed() {
  ReadResult result;
  result.failed = true;
  return result;
}

}  // namespace

ReadResult ReadWaiting(NativeSocket socket, std::size_t limit, bool keepGoing,
                       std::span<unsigned char> scratch) {
  // A receive of nothing would look like the end of the stream.
  if (scratch.empty()) return Failed();
  ReadResult result;
  std::size_t total = 0;
  while (total < limit) {
    const std::size_t want = std::min(scratch.size(), limit - total);
    const ReceiveResult got = ReceiveOnce(socket, scratch.first(want));
    if (got.status != ReceiveStatus::kBytes) {
      result.ended = got.status == ReceiveStatus::kEnded;
      result.failed = got.status == ReceiveStatus::kFailed;
      break;
    }
    // The first piece gives the arrival its exact size; most arrivals are
    // one piece.
    if (total == 0) {
      result.bytes = ByteSeq(scratch.data(), got.size);
    } else {
      result.bytes.Append(std::string_view(
          reinterpret_cast<const char*>(scratch.data()), got.size));
    }
    total += got.size;
    // A short read emptied the queue; later bytes are reported again.
    if (!keepGoing && got.size < want) break;
  }
  return result;
}

ReadResult DiscardWaiting(NativeSocket socket, std::size_t limit,
                          std::span<unsigned char> scratch) {
  if (scratch.empty()) return Failed();
  ReadResult result;
  std::size_t total = 0;
  while (total < limit) {
    const ReceiveResult got = ReceiveOnce(socket, scratch);
    if (got.status != ReceiveStatus::kBytes) {
      result.ended = got.status == ReceiveStatus::kEnded;
      result.failed = got.status == ReceiveStatus::kFailed;
      break;
    }
    total += got.size;
  }
  return result;
}

}  // namespace board
