#pragma once

#include <QString>
#include <QTemporaryDir>

// An isolated settings file for one test: REFSCOPE_CONFIG points into a temporary folder for
// the fixture's life, and is restored afterwards. REFSCOPE_DATA (the default session's folder)
// points there too.
class TempConfig
{
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig &) = delete;
    TempConfig &operator=(const TempConfig &) = delete;

    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    // Writes bytes to a file in the folder and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_previous;
    bool m_hadPrevious = false;
    QByteArray m_previousData;
    bool m_hadPreviousData = false;
};
