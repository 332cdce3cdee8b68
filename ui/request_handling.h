#pragma once

#include "message/message_store.h"
#include "message/request_dispatcher.h"
#include "message/request_server.h"
#include "net/message_server.h"
#include "ui/server_adapter.h"
#include "ui/window.h"

namespace board {

// Binds the server's data arrival to the request dispatcher, which answers
// through the server and writes its log lines into 编辑框8 of window. Unbinds
// it again when destroyed, so that it may go before the server.
class RequestHandling : private RequestLog {
 public:
  RequestHandling(MessageServer& server, Window& window, MessageStore& store);
  ~RequestHandling() override;
  RequestHandling(const RequestHandling&) = delete;
  RequestHandling& operator=(const RequestHandling&) = delete;

 private:
  // Cut to the log's entry limit (log_entry_limit.h).
  void AppendText(const Text& text) override;

  MessageServer& server_;
  Window& window_;
  ServerAdapter adapter_;
  RequestDispatcher dispatcher_;
};

}  // namespace board
