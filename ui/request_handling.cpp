/*
 * Wires the server's data arrival to the dispatcher and serves as its log, forwarding each entry,
 * cut to the entry limit, to 编辑框8.
 */
#include "ui/request_handling.h"

#include "message/log_entry_limit.h"

namespace board {

RequestHandling::RequestHandling(MessageServer& server, Window& window,
                                 MessageStore& store)
    : server_(server),
      window_(window),
      adapter_(server),
      dispatcher_(adapter_, *this, store) {
  server_.Bind(MessageServer::DataArrival,
               [this] { dispatcher_.OnServerDataArrival(); });
}

RequestHandling::~RequestHandling() {
  // The empty binding means no later arrival calls into the destroyed dispatcher.
  server_.Bind(MessageServer::DataArrival, {});
}

void RequestHandling::AppendText(const Text& text) {
  window_.AppendText(ControlId::编辑框8, LimitShownLength(text));
}

}  // namespace board
