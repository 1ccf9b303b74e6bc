// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace qv {

namespace {

// lrelease's output, embedded by the build.
constexpr const char* kEnglishTranslation = ":/i18n/quenvista_en.qm";

}  // namespace

// For Japanese, translator stays null and loaded stays true, so Loaded() can turn false for
// English alone.
Translation::Translation(WindowLanguage language) {
    if (language != WindowLanguage::kEnglish) {
        return;
    }
    translator = std::make_unique<QTranslator>();
    // The application keeps a bare pointer to the translator, so this object must own it until the
    // destructor has removed it.
    loaded = translator->load(QString::fromLatin1(kEnglishTranslation)) &&
             QCoreApplication::installTranslator(translator.get());
}

Translation::~Translation() {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
    }
}

}  // namespace qv
