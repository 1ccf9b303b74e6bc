// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/StillNameDialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace qv {
namespace {

TEST(StillNameDialogTest, StartsWithTheSampleNameSelected) {
    StillNameDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("静止画作成"));
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("サンプル"));
    // The whole name is selected, so typing replaces it at once.
    EXPECT_EQ(dialog.NameEdit()->selectedText(), QStringLiteral("サンプル"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

TEST(StillNameDialogTest, OkWithAnEmptyNameStaysOpenAndCancelRejects) {
    StillNameDialog dialog(nullptr);
    // The dialog must be shown first, because isVisible() is false for one that was never opened
    // and could not tell staying open from closing.
    dialog.show();
    dialog.NameEdit()->clear();
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());

    // A name with a subfolder leaves the dialog unchanged; whether the path is acceptable is
    // decided by StillExport::StillPath.
    dialog.NameEdit()->setText(QStringLiteral("sub/still"));
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), QStringLiteral("sub/still"));

    StillNameDialog cancelled(nullptr);
    cancelled.show();
    cancelled.CancelButton()->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace qv
