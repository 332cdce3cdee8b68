/*
 * Winsock side of the socket calls: closing, starting and stopping the library, one non-blocking
 * receive, one gathered send, a bounded wait for writability, a check for pending input and a
 * half-close. Each call turns Winsock's return value into the shared status types, and
 * WSAEWOULDBLOCK is kept apart from real failures so that callers can wait and try again.
 * SocketLibrary's startup has to succeed before any other call here, as Winsock requires.
 */
#include "net/socket.h"

#include <algorithm>
#include <array>
#include <climits>

#include "net/windows/winsock.h"

namespace board {
namespace {

// Winsock counts in int.
int ChunkOf(std::size_t size) {
  // A size above INT_MAX is cut to INT_MAX, so a huge span is only partly filled by one recv call.
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

bool SocketTraits::Close(Native socket) {
  return ::closesocket(ToSocket(socket)) == 0;
}

// Version 2.2, which every Windows since 98 has: WSAPoll and the event
// objects the poller waits on are Winsock 2.
SocketLibrary::SocketLibrary() {
  WSADATA data{};
  // ready_ keeps the startup's outcome so that the destructor calls WSACleanup only after a
  // successful WSAStartup, which keeps the two calls paired.
  ready_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketLibrary::~SocketLibrary() {
  if (ready_) ::WSACleanup();
}

ReceiveResult ReceiveOnce(NativeSocket socket, std::span<unsigned char> into) {
  const int got = ::recv(ToSocket(socket), reinterpret_cast<char*>(into.data()),
                         ChunkOf(into.size()), 0);
  // A positive count is bytes received, and zero is the peer's orderly end of stream.
  if (got > 0) return {ReceiveStatus::kBytes, static_cast<std::size_t>(got)};
  if (got == 0) return {ReceiveStatus::kEnded, 0};
  // WSAEWOULDBLOCK means the non-blocking socket has nothing yet, which is reported as kNothing
  // rather than as a failure.
  return {::WSAGetLastError() == WSAEWOULDBLOCK ? ReceiveStatus::kNothing
                                                : ReceiveStatus::kFailed,
          0};
}

// Windows has no way to hold back a short last segment for what follows, so
// moreToCome changes nothing here.
SendResult SendPieces(NativeSocket socket,
                      std::span<const std::string_view> pieces,
                      bool /*moreToCome*/) {
  std::array<WSABUF, kMaxPiecesPerSend> buffers{};
  // Pieces beyond the array's size are left out of this call.
  const std::size_t count = std::min(pieces.size(), buffers.size());
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // WSASend only reads through buf.
    buffers[i].buf = const_cast<char*>(pieces[i].data());
    buffers[i].len = static_cast<ULONG>(pieces[i].size());
    wanted += pieces[i].size();
  }
  DWORD sent = 0;
  SendResult result;
  if (::WSASend(ToSocket(socket), buffers.data(), static_cast<DWORD>(count),
                &sent, 0, nullptr, nullptr) != 0) {
    // A send that would block is kPartial with sent still 0, so the caller keeps every byte.
    result.status = ::WSAGetLastError() == WSAEWOULDBLOCK ? SendStatus::kPartial
                                                          : SendStatus::kFailed;
    return result;
  }
  result.sent = sent;
  // kAll needs every byte of every piece, e.g. pieces of 5 and 3 bytes with 6 sent give kPartial,
  // as do pieces left out by the array's limit.
  result.status = result.sent == wanted && count == pieces.size()
                      ? SendStatus::kAll
                      : SendStatus::kPartial;
  return result;
}

void PushHeldBytes(NativeSocket /*socket*/) {}

bool WaitWritable(NativeSocket socket, int seconds) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(ToSocket(socket), &writable);
  timeval limit{seconds, 0};
  // Winsock ignores select's first argument. Only a result of 1 means the socket became writable
  // within the limit: 0 (timeout) and SOCKET_ERROR both give false.
  return ::select(0, nullptr, &writable, nullptr, &limit) == 1;
}

bool InputWaiting(NativeSocket socket) {
  u_long waiting = 0;
  // A failing ioctlsocket also gives true, so the caller treats the socket as having input.
  return ::ioctlsocket(ToSocket(socket), FIONREAD, &waiting) != 0 ||
         waiting > 0;
}

bool ShutdownSending(NativeSocket socket) {
  // SD_SEND stops only sending: the peer sees the end of the stream, and this side can still
  // receive.
  return ::shutdown(ToSocket(socket), SD_SEND) == 0;
}

}  // namespace board
