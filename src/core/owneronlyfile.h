#pragma once

#include "core/secretfileproblem.h"

#include <QByteArray>
#include <QString>

// A file only its owner may read or write, for secrets kept beside the settings: replaced in one
// step by a temporary file that is created owner-only, so no one else can read the bytes even for
// a moment, and a failed write leaves the old file as it was.
class OwnerOnlyFile
{
public:
    // False, with why (CannotWrite), when the file cannot be written.
    static bool write(const QString &path, const QByteArray &bytes, SecretFileProblem *problem);
};
