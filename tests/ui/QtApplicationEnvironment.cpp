// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

// Widgets need one QApplication for the whole suite; the suite runs offscreen, with the
// options given to it (a screen of another size).
class QtApplicationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application.reset(); }

  private:
    int argc = 1;
    char name[8] = "test_ui";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
