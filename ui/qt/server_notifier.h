#pragma once

#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "net/message_server.h"

namespace board {

// Runs the server on the Qt event loop's thread: whenever one of its
// waitables (descriptors here) becomes readable, the server handles what is
// ready, raising its events from inside the loop.
class ServerNotifier {
 public:
  explicit ServerNotifier(MessageServer& server);

 private:
  MessageServer& server_;
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace board
