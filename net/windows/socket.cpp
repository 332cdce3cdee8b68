#include "net/socket.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>

#include "net/windows/winsock.h"

namespace board {
namespace {

// Winsock counts in int.
int ChunkOf(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// The front of buffers, cut to at most limit bytes, in into.
std::span<WSABUF> Offer(std::span<const WSABUF> buffers, ULONG limit,
                        std::span<WSABUF> into) {
  std::size_t n = 0;
  for (const WSABUF& buffer : buffers) {
    if (limit == 0 || n == into.size()) break;
    into[n] = buffer;
    into[n].len = std::min(buffer.len, limit);
    limit -= into[n].len;
    ++n;
  }
  return into.first(n);
}

// Moves past what a send took.
void Advance(std::span<WSABUF> buffers, std::size_t& first, DWORD sent) {
  while (sent > 0 && first < buffers.size()) {
    WSABUF& buffer = buffers[first];
    if (sent < buffer.len) {
      buffer.buf += sent;
      buffer.len -= sent;
      return;
    }
    sent -= buffer.len;
    ++first;
  }
}

}  // namespace

bool SocketTraits::Close(Native socket) {
  return ::closesocket(ToSocket(socket)) == 0;
}

// Version 2.2, which every Windows since 98 has: WSAPoll and the event
// objects the poller waits on are Winsock 2.
SocketLibrary::SocketLibrary() {
  WSADATA data{};
  ready_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketLibrary::~SocketLibrary() {
  if (ready_) ::WSACleanup();
}

ReceiveResult ReceiveOnce(NativeSocket socket, std::span<unsigned char> into) {
  const int got = ::recv(ToSocket(socket), reinterpret_cast<char*>(into.data()),
                         ChunkOf(into.size()), 0);
  if (got > 0) return {ReceiveStatus::kBytes, static_cast<std::size_t>(got)};
  if (got == 0) return {ReceiveStatus::kEnded, 0};
  return {::WSAGetLastError() == WSAEWOULDBLOCK ? ReceiveStatus::kNothing
                                                : ReceiveStatus::kFailed,
          0};
}

// Windows has no way to hold back a short last segment for what follows, so
// moreToCome changes nothing here.
//
// A non-blocking send may take any part of what it is given ("send",
// Microsoft's Winsock reference), and FD_WRITE is posted again only after a
// send has failed with WSAEWOULDBLOCK (WSAAsyncSelect): so this sends until
// everything is taken or a send would block. A partial result thus always
// means that the next FD_WRITE is on its way. Each send is offered at most
// kSendBufferBytes (see winsock.h).
SendResult SendPieces(NativeSocket socket,
                      std::span<const std::string_view> pieces,
                      bool /*moreToCome*/) {
  std::array<WSABUF, kMaxPiecesPerSend> buffers{};
  const std::size_t count = std::min(pieces.size(), buffers.size());
  for (std::size_t i = 0; i < count; ++i) {
    // WSASend only reads through buf.
    buffers[i].buf = const_cast<char*>(pieces[i].data());
    buffers[i].len = static_cast<ULONG>(pieces[i].size());
  }
  SendResult result{SendStatus::kPartial, 0};
  std::array<WSABUF, kMaxPiecesPerSend> offered{};
  std::size_t first = 0;
  for (;;) {
    while (first < count && buffers[first].len == 0) ++first;
    if (first == count) break;
    const std::span<WSABUF> offer =
        Offer(std::span(buffers).subspan(first, count - first),
              kSendBufferBytes, offered);
    DWORD sent = 0;
    if (::WSASend(ToSocket(socket), offer.data(),
                  static_cast<DWORD>(offer.size()), &sent, 0, nullptr,
                  nullptr) != 0) {
      if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        result.status = SendStatus::kFailed;
      }
      return result;
    }
    if (sent == 0) return result;  // never seen; would loop for ever
    result.sent += sent;
    Advance(buffers, first, sent);
  }
  if (count == pieces.size()) result.status = SendStatus::kAll;
  return result;
}

void PushHeldBytes(NativeSocket /*socket*/) {}

bool WaitWritable(NativeSocket socket, int seconds) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(ToSocket(socket), &writable);
  timeval limit{seconds, 0};
  return ::select(0, nullptr, &writable, nullptr, &limit) == 1;
}

bool InputWaiting(NativeSocket socket) {
  u_long waiting = 0;
  return ::ioctlsocket(ToSocket(socket), FIONREAD, &waiting) != 0 ||
         waiting > 0;
}

bool ShutdownSending(NativeSocket socket) {
  return ::shutdown(ToSocket(socket), SD_SEND) == 0;
}

}  // namespace board
