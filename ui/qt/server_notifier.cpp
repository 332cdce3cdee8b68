/*
 * Makes one read notifier per server waitable, and each readiness signal calls HandleReadiness;
 * the notifiers, and so the calls, last only as long as this object.
 */
#include "ui/qt/server_notifier.h"

namespace board {

ServerNotifier::ServerNotifier(MessageServer& server) : server_(server) {
  for (const Waitable waitable : server.Waitables()) {
    auto notifier = std::make_unique<QSocketNotifier>(
        static_cast<qintptr>(waitable), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     notifier.get(), [this] { server_.HandleReadiness(); });
    notifiers_.push_back(std::move(notifier));
  }
}

}  // namespace board
