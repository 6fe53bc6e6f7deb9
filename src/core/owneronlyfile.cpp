/*
 * Writes the bytes to a temporary file restricted to its owner, then renames it to the target's
 * name. If writing fails, the target has not been touched and the temporary file is deleted with
 * its object.
 */
#include "core/owneronlyfile.h"

#include "core/systemerror.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

bool OwnerOnlyFile::write(const QString &path, const QByteArray &bytes, SecretFileProblem *problem)
{
    const auto fail = [&](int code, const QString &text) {
        *problem = {SecretFileProblem::Kind::CannotWrite, path, 0, {}, code, text};
        return false;
    };
    // Beside the target, so that the rename stays in one folder.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open()
        || !temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        const int code = SystemError::last();
        return fail(code, temporary.errorString());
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
    if (!renamed)
        return fail(SystemError::last(), {});
    // Only after the rename: until then every early return relies on automatic removal.
    temporary.setAutoRemove(false);
    return true;
}
