// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "ui/desktop/Language.h"

class QTranslator;

namespace qv {

// The window's texts in one language for as long as this object lives: for English the
// translation built into the program is installed in the application, for Japanese
// nothing is (the texts are Japanese). Needs the QApplication; one at a time.
class Translation {
  public:
    explicit Translation(WindowLanguage language);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    // False when English was asked for and its translation could not be loaded.
    bool Loaded() const { return loaded; }

  private:
    std::unique_ptr<QTranslator> translator;
    bool loaded = true;
};

}  // namespace qv
