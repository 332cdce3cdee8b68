/*
 * Turns SIGTERM and SIGINT into a readable pipe. The handler writes one byte to the non-blocking
 * write end, and TerminationNotifier drains the read end on the Qt loop and then calls its
 * callback. g_writeEnd is what the handler shares with the constructor and destructor.
 */
#include "ui/qt/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace board {
namespace {

volatile sig_atomic_t g_writeEnd = -1;

void OnTerminationSignal(int /*signal*/) {
  // write may change errno; restoring it leaves the interrupted code's errno as it was.
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds a request; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t written = write(g_writeEnd, &byte, 1);
  errno = savedErrno;
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals() {
  int ends[2];
  // On failure both ends stay -1, no handler is installed and the notifier stays disabled.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  g_writeEnd = writeEnd_;
  SetHandler(SIGTERM, &OnTerminationSignal);
  SetHandler(SIGINT, &OnTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
  if (readEnd_ < 0) return;
  SetHandler(SIGTERM, SIG_DFL);
  SetHandler(SIGINT, SIG_DFL);
  g_writeEnd = -1;
  close(readEnd_);
  close(writeEnd_);
}

TerminationNotifier::TerminationNotifier(const TerminationSignals& source,
                                         std::function<void()> onRequest)
    : readEnd_(source.ReadDescriptor()),
      onRequest_(std::move(onRequest)),
      notifier_(readEnd_, QSocketNotifier::Read) {
  notifier_.setEnabled(readEnd_ >= 0);
  QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] {
    char bytes[64];
    // Drains every pending byte so that several signals make one call; the read end is
    // non-blocking, so the loop ends once it is empty.
    while (read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    if (onRequest_) onRequest_();
  });
}

}  // namespace board
