#include "runtime/messages.h"

#include <QCoreApplication>

namespace rt {

void process_pending_messages() {
  // Qt keeps one event queue per thread; a thread without one has nothing
  // waiting.
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace rt
