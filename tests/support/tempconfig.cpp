#include "support/tempconfig.h"

#include <QFile>

TempConfig::TempConfig()
{
    m_hadPrevious = qEnvironmentVariableIsSet("REFSCOPE_CONFIG");
    m_previous = qgetenv("REFSCOPE_CONFIG");
    m_path = m_dir.filePath(QStringLiteral("refscope.ini"));
    qputenv("REFSCOPE_CONFIG", m_path.toUtf8());
    m_hadPreviousData = qEnvironmentVariableIsSet("REFSCOPE_DATA");
    m_previousData = qgetenv("REFSCOPE_DATA");
    qputenv("REFSCOPE_DATA", m_dir.path().toUtf8());
}

TempConfig::~TempConfig()
{
    if (m_hadPrevious)
        qputenv("REFSCOPE_CONFIG", m_previous);
    else
        qunsetenv("REFSCOPE_CONFIG");
    if (m_hadPreviousData)
        qputenv("REFSCOPE_DATA", m_previousData);
    else
        qunsetenv("REFSCOPE_DATA");
}

QString TempConfig::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = m_dir.filePath(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QByteArray TempConfig::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
