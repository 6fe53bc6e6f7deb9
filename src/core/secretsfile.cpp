/*
 * Reads secrets from the environment or from a file of NAME=value lines, and writes that file.
 * Both readers and store() pass names and values through the same two checks, so the lines store()
 * builds are ones read() accepts. Reading skips a faulty line or variable and goes on, while
 * store() checks the whole set before it touches the file and gives up at the first bad entry.
 */
#include "core/secretsfile.h"

#include "core/owneronlyfile.h"
#include "core/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>

namespace {
const QString kEnvironmentPrefix = QStringLiteral("REFSCOPE_SECRET_");
} // namespace

QString SecretsFile::pathBeside(const QString &settingsPath)
{
    return QFileInfo(settingsPath).absoluteDir().filePath(QStringLiteral("secrets"));
}

bool SecretsFile::isValidName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    // Only ASCII letters and digits count; QChar's own letter test would let others in.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    });
}

bool SecretsFile::isValidValue(const QByteArray &value)
{
    // A value goes into headers and URLs: a control byte could end a header line.
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 text beyond ASCII are negative; the cast keeps
        // them from failing the first test.
        return uchar(c) >= 0x20 && c != 0x7F;
    });
}

SecretValues SecretsFile::fromEnvironment()
{
    SecretValues out;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys()) {
        if (!key.startsWith(kEnvironmentPrefix))
            continue;
        const QString name = key.mid(kEnvironmentPrefix.size());
        const QByteArray value = env.value(key).toUtf8();
        if (isValidName(name) && isValidValue(value))
            out.insert(name, value);
    }
    return out;
}

SecretsFile::SecretsFile(const QString &path)
    : m_path(path)
{ }

SecretValues SecretsFile::read(SecretFileProblem *problem) const
{
    using Kind = SecretFileProblem::Kind;
    *problem = {};
    QFile file(m_path);
    if (!file.exists())
        return {};
#ifdef Q_OS_UNIX
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Checked before open(), so a file with any of these four bits, mode 0640 for example, is left
    // unread.
    if (file.permissions() & others) {
        *problem = {Kind::OpenToOthers, m_path, 0, {}, 0, {}};
        return {};
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        // Read before other calls can change errno.
        const int code = SystemError::last();
        *problem = {Kind::CannotRead, m_path, 0, {}, code, file.errorString()};
        return {};
    }
    SecretValues out;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QByteArray line = file.readLine();
        // Only the line end is cut: spaces in a value belong to it.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        const QString name = QString::fromUtf8(line.left(qMax<qsizetype>(eq, 0))).trimmed();
        // Splits at the first "=": TOKEN=a=b gives the value a=b.
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
        if (eq < 0 || !isValidName(name) || !isValidValue(value)) {
            *problem = {Kind::BadLine, m_path, lineNumber, {}, 0, {}};
            continue;
        }
        // A name given twice keeps its last value.
        out.insert(name, value);
    }
    return out;
}

bool SecretsFile::store(const SecretValues &secrets, SecretFileProblem *problem) const
{
    using Kind = SecretFileProblem::Kind;
    QStringList names;
    for (auto it = secrets.begin(); it != secrets.end(); ++it) {
        // Comes before the checks, so an empty value is dropped whatever its name.
        if (it.value().isEmpty())
            continue;
        if (!isValidName(it.key()) || !isValidValue(it.value())) {
            // An invalid name could be a value typed in the wrong field: it is not handed up.
            *problem = {Kind::BadSecret, m_path, 0,
                isValidName(it.key()) ? it.key() : QStringLiteral("?"), 0, {}};
            return false;
        }
        names << it.key();
    }
    if (names.isEmpty()) {
        // A file that is already missing counts as removed.
        if (!QFile::exists(m_path) || QFile::remove(m_path))
            return true;
        *problem = {Kind::CannotRemove, m_path, 0, {}, SystemError::last(), {}};
        return false;
    }
    // QHash has no fixed order; sorting makes the same secrets give the same text.
    names.sort();
    QByteArray text;
    for (const QString &name : names)
        text += name.toUtf8() + '=' + secrets.value(name) + '\n';
    return OwnerOnlyFile::write(m_path, text, problem);
}
