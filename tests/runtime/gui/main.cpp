#include "runtime/gui/gui.h"

#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Test discovery runs the program without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  testing::InitGoogleTest(&argc, argv);
  rt::gui::init(argc, argv);
  return RUN_ALL_TESTS();
}
