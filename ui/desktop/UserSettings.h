// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

namespace qv {

// The window's own settings (quenvista.conf in the user's configuration folder), read and
// written through QSettings. Its writer replaces the target of a link rather than the link,
// so a settings file that is a symbolic link, or lies in a folder that is one, is only read:
// a link planted there must not make the program rewrite whatever it points to.
QVariant ReadSetting(const QString& key, const QVariant& fallback);
// False, nothing written, when the settings file is refused; reason says why (English).
bool WriteSetting(const QString& key, const QVariant& value, std::string& reason);

}  // namespace qv
