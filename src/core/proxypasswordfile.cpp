/*
 * Keeps the proxy password in a text file of colon-separated lines. store escapes the fields and
 * replaces the whole file with one line; password goes through the lines in order, splits and
 * unescapes them with fieldsOf, and returns the last field of the first match. An empty result
 * with problem untouched means that there is no file or no usable line.
 */
#include "core/proxypasswordfile.h"

#include "core/owneronlyfile.h"
#include "core/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The reverse of fieldsOf: a:b\c becomes a\:b\\c, which reads back as one field.
QString escaped(const QString &field)
{
    QString out;
    for (const QChar c : field) {
        if (c == QLatin1Char(':') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// A line's fields, split at the ":" that no "\" escapes.
QStringList fieldsOf(const QString &line)
{
    QStringList fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // The character after a backslash is taken as it stands, so a\:b:80 gives "a:b" and "80".
        // A backslash that ends the line has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < line.size())
            fields.last() += line.at(++i);
        else if (c == QLatin1Char(':'))
            fields.append(QString());
        else
            fields.last() += c;
    }
    return fields;
}

bool matches(const QString &field, const QString &value)
{
    return field == QLatin1String("*") || field == value;
}

} // namespace

QString ProxyPasswordFile::pathBeside(const QString &settingsPath)
{
    return QFileInfo(settingsPath).absoluteDir().filePath(QStringLiteral("proxy-password"));
}

ProxyPasswordFile::ProxyPasswordFile(const QString &path)
    : m_path(path)
{ }

QString ProxyPasswordFile::password(
    const QString &host, int port, const QString &user, SecretFileProblem *problem) const
{
    using Kind = SecretFileProblem::Kind;
    QFile file(m_path);
    if (!file.exists())
        return {};
#ifdef Q_OS_UNIX
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Tested before opening, so nothing is read from a file that group or others can access.
    if (file.permissions() & others) {
        if (problem)
            *problem = {Kind::OpenToOthers, m_path, 0, {}, 0, {}};
        return {};
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = SystemError::last();
        if (problem)
            *problem = {Kind::CannotRead, m_path, 0, {}, code, file.errorString()};
        return {};
    }
    const QString portText = QString::number(port);
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = fieldsOf(line);
        // Exactly four fields are needed: an unescaped ":" in the password makes a fifth, and the
        // line is skipped.
        if (f.size() == 4 && matches(f[0], host) && matches(f[1], portText) && matches(f[2], user))
            return f[3];
    }
    return {};
}

bool ProxyPasswordFile::store(const QString &host, int port, const QString &user,
    const QString &password, SecretFileProblem *problem)
{
    using Kind = SecretFileProblem::Kind;
    if (password.isEmpty()) {
        // A file that is already absent counts as removed.
        if (!QFile::exists(m_path) || QFile::remove(m_path))
            return true;
        *problem = {Kind::CannotRemove, m_path, 0, {}, SystemError::last(), {}};
        return false;
    }
    for (const QString &field : {host, user, password}) {
        // Escaping does not cover line breaks, and password reads line by line, so such a field
        // would break the entry in two.
        if (field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
            *problem = {Kind::LineBreak, m_path, 0, {}, 0, {}};
            return false;
        }
    }
    const QByteArray line
        = (escaped(host) + QLatin1Char(':') + QString::number(port) + QLatin1Char(':')
            + escaped(user) + QLatin1Char(':') + escaped(password) + QLatin1Char('\n'))
              .toUtf8();
    return OwnerOnlyFile::write(m_path, line, problem);
}
