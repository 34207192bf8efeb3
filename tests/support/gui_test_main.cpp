// Main of the tests that use real widgets: the runtime is started once, on
// the offscreen platform unless the environment names another or the test
// asks for the X display.
#include "runtime/gui/gui.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef MORVALE_TEST_ON_DISPLAY
  // Tests that hand a window to another program need a real one.
  if (!qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
#endif
  // Test discovery runs the binary without the tests' environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  ::testing::InitGoogleTest(&argc, argv);
  rt::gui::init(argc, argv);
  return RUN_ALL_TESTS();
}
