#pragma once

#include "core/secretfileproblem.h"

#include <QString>

// The proxy's password, kept out of the settings file in the manner of ~/.pgpass: a file of
// its own beside it that only its owner may read or write (0600), one line
// "host:port:user:password" ("\" escapes a ":" or "\" inside a field, "*" matches any value, a
// line starting with "#" is a comment). A file that others may read or write is ignored.
class ProxyPasswordFile
{
public:
    // "proxy-password" in the folder of the settings file.
    static QString pathBeside(const QString &settingsPath);

    explicit ProxyPasswordFile(const QString &path);
    QString path() const { return m_path; }

    // The password of the first line for user at host:port; empty when none matches, and when
    // the file may be read by others than its owner (then *problem, when given, says so).
    QString password(const QString &host, int port, const QString &user,
        SecretFileProblem *problem = nullptr) const;
    // The file holds this one password from now on, written owner-only through a temporary
    // file; an empty password removes the file. False, with why, when it cannot be written or
    // removed.
    bool store(const QString &host, int port, const QString &user, const QString &password,
        SecretFileProblem *problem);

private:
    QString m_path;
};
