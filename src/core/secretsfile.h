#pragma once

#include "core/secretfileproblem.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The secrets the service definitions name ({secret:NAME}, e.g. API keys), by name.
using SecretValues = QHash<QString, QByteArray>;

// The secrets kept out of the settings file, as the proxy password is: a file of their own
// beside it ("secrets") that only its owner may read or write (0600), one "NAME=value" a line,
// "#" starting a comment. A file that others may read or write is not read. The batch command
// also takes them from the environment (REFSCOPE_SECRET_NAME), never from its arguments.
class SecretsFile
{
public:
    // "secrets" in the folder of the settings file.
    static QString pathBeside(const QString &settingsPath);
    // A name is letters, digits and "_"; a value is printable and has no line break.
    static bool isValidName(const QString &name);
    static bool isValidValue(const QByteArray &value);
    // Every REFSCOPE_SECRET_NAME variable of the environment, by NAME.
    static SecretValues fromEnvironment();

    explicit SecretsFile(const QString &path);
    QString path() const { return m_path; }

    // The file's secrets; none when it is missing. Empty, with why in *problem, when it may be
    // read by others or cannot be read; a bad line is skipped and named in *problem (BadLine).
    SecretValues read(SecretFileProblem *problem) const;
    // The file holds these secrets from now on (an empty value drops its name), written
    // owner-only through a temporary file; no secret at all removes the file.
    bool store(const SecretValues &secrets, SecretFileProblem *problem) const;

private:
    QString m_path;
};
