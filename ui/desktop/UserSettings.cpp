// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/UserSettings.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <string>

namespace qv {
namespace {

// Reads and writes single settings by key, opening a new QSettings object for each call. A write
// first refuses a settings file or folder that is a symbolic link, then flushes at once so that
// failure can be reported.
QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quenvista"),
                     QStringLiteral("quenvista"));
}

// lstat looks at the link itself, where stat would follow it. A path that does not exist yet
// counts as no link.
bool IsLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
    return Settings().value(key, fallback);
}

bool WriteSetting(const QString& key, const QVariant& value, std::string& reason) {
    QSettings settings = Settings();
    const QString file = settings.fileName();
    const QString folder = QFileInfo(file).absolutePath();
    for (const QString& path : {file, folder}) {
        if (IsLink(path)) {
            reason = QFile::encodeName(path).toStdString() +
                     ": is a symbolic link; the settings are not saved";
            return false;
        }
    }
    settings.setValue(key, value);
    // setValue changes memory at first; sync brings the write forward so that status can tell of
    // its failure.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        reason = QFile::encodeName(file).toStdString() + ": the settings cannot be saved";
        return false;
    }
    return true;
}

}  // namespace qv
