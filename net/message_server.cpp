#include "net/message_server.h"

#include <utility>

#include "net/server_core.h"
#include "net/socket.h"

namespace board {

// The component layer: the port property, the bound handlers and the event
// in progress, on top of the socket layer.
class MessageServer::Impl final : public ServerEvents {
 public:
  explicit Impl(std::size_t outputBudget) : core_(*this, outputBudget) {
    if (sockets_.IsReady()) {
      notListening_ = core_.StartListening(static_cast<std::uint16_t>(port_));
    }
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void SetPort(int port) {
    if (port < 1) port = 1;
    if (port == port_) return;
    port_ = port;
    if (!sockets_.IsReady()) return;
    // Only the low 16 bits name a TCP port.
    notListening_ =
        core_.StartListening(static_cast<std::uint16_t>(port & 0xFFFF));
  }
  int GetPort() const { return port_; }
  ListenFailure WhyNotListening() const { return notListening_; }

  ServerCore& Core() { return core_; }
  const ServerCore& Core() const { return core_; }
  const ByteSeq& CurrentData() const { return currentData_; }
  const Text& CurrentClient() const { return currentClient_; }

  void Bind(int event, std::function<void()> handler) {
    if (event < 0 || event >= kEventCount) return;
    handlers_[event] = std::move(handler);
  }

  void DataArrived(ByteSeq data, const Text& client) override {
    Raise(DataArrival, client, std::move(data));
  }
  void ClientEntered(const Text& client) override {
    Raise(ClientEnter, client, ByteSeq());
  }
  void ClientLeft(const Text& client) override {
    Raise(ClientLeave, client, ByteSeq());
  }

  // For a MessageServer destroyed by a handler: the rest of the server
  // lives, raising nothing, until the turn ends.
  static void EndAfterTurn(std::unique_ptr<Impl> impl) {
    Impl& self = *impl;
    self.core_.EndAfterTurn();
    self.self_ = std::move(impl);
  }
  // What is left of a server that a handler destroyed, once its turn is
  // over; null while the server is alive or the turn goes on.
  std::unique_ptr<Impl> TakeEnded() {
    if (core_.InTurn()) return nullptr;
    return std::move(self_);
  }

 private:
  static constexpr int kEventCount = 3;

  void Raise(int event, const Text& client, ByteSeq data) {
    if (!handlers_[event]) return;
    // The handler may bind another in its place, so it runs from a copy.
    const std::function<void()> handler = handlers_[event];
    currentClient_ = client;
    currentData_ = std::move(data);
    handler();
    currentData_ = ByteSeq();
    currentClient_ = Text();
  }

  // Before the core, which closes its sockets before the library ends.
  SocketLibrary sockets_;
  ServerCore core_;
  int port_ = kDefaultPort;
  // Without the system's sockets nothing is ever tried.
  ListenFailure notListening_ = ListenFailure::kNoSockets;
  std::array<std::function<void()>, kEventCount> handlers_;
  ByteSeq currentData_;
  Text currentClient_;
  // Set only once a handler has destroyed the MessageServer.
  std::unique_ptr<Impl> self_;
};

MessageServer::MessageServer(std::size_t outputBudget)
    : impl_(std::make_unique<Impl>(outputBudget)) {}

MessageServer::~MessageServer() {
  if (impl_->Core().InTurn()) Impl::EndAfterTurn(std::move(impl_));
}

void MessageServer::SetPort(int port) { impl_->SetPort(port); }

int MessageServer::GetPort() const { return impl_->GetPort(); }

bool MessageServer::IsListening() const { return impl_->Core().IsListening(); }

ListenFailure MessageServer::WhyNotListening() const {
  return impl_->WhyNotListening();
}

ByteSeq MessageServer::GetData() const { return impl_->CurrentData(); }

Text MessageServer::GetClient() const { return impl_->CurrentClient(); }

bool MessageServer::SendData(const Text& client, const ByteSeq& data,
                             int waitSeconds) {
  return impl_->Core().Send(client, BytePieces(data), waitSeconds);
}

bool MessageServer::SendData(const Text& client, const Text& data,
                             int waitSeconds) {
  return impl_->Core().Send(client, BytePieces(ByteSeq(data.View())),
                            waitSeconds);
}

bool MessageServer::SendData(const Text& client, const BytePieces& data,
                             int waitSeconds) {
  return impl_->Core().Send(client, data, waitSeconds);
}

void MessageServer::CloseAfterSend(const Text& client) {
  impl_->Core().CloseAfterSend(client);
}

void MessageServer::Bind(int event, std::function<void()> handler) {
  impl_->Bind(event, std::move(handler));
}

const ClientTable& MessageServer::Clients() const {
  return impl_->Core().Clients();
}

const OutputBudget& MessageServer::KeptOutput() const {
  return impl_->Core().KeptOutput();
}

std::span<const Waitable> MessageServer::Waitables() const {
  return impl_->Core().Waitables();
}

void MessageServer::HandleReadiness() {
  // A handler may destroy this MessageServer during the turn; what is left
  // of it then goes once the turn is over, and nothing else is touched.
  Impl* impl = impl_.get();
  impl->Core().HandleReadiness();
  const std::unique_ptr<Impl> ended = impl->TakeEnded();
}

}  // namespace board
