#pragma once

#include <QString>

// The reason for a failed file operation in words the user reads (simplified Chinese), from the
// system's error number, read at once after the call that failed.
class SystemError
{
public:
    // The error number the last failed system call left.
    static int last();
    // The reason for error number code; fallback (the system's own text) when it has no Chinese
    // text of its own, or when code is 0.
    static QString reason(int code, const QString &fallback);
};
