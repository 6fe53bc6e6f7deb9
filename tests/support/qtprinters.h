#pragma once

#include "core/queryanswer.h"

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

inline void PrintTo(const QueryAnswer &a, std::ostream *os)
{
    static const char *const outcomes[] = {"count", "failed", "blocked"};
    *os << outcomes[static_cast<int>(a.outcome)];
    if (a.isCount())
        *os << " " << a.count;
    else
        *os << " (reason " << int(a.reason) << ", HTTP " << a.httpStatus << ")";
}
