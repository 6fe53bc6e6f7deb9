#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable gtest failure messages for Qt's texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
