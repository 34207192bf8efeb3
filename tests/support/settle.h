#pragma once
#include <QCoreApplication>
#include <QEvent>

namespace test_support {

// Lets the user-interface thread handle what waits, including deferred
// deletions of closed windows.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace test_support
