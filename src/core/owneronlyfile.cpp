#include "core/owneronlyfile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

bool OwnerOnlyFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open()
        || !temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, temporary.errorString());
        return false;
    }
    temporary.close();
#ifdef Q_OS_UNIX
    // rename() replaces the old file in one step.
    const bool renamed = std::rename(QFile::encodeName(temporary.fileName()).constData(),
                             QFile::encodeName(path).constData())
        == 0;
#else
    const bool renamed = (!QFile::exists(path) || QFile::remove(path))
        && QFile::rename(temporary.fileName(), path);
#endif
    if (!renamed) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}
