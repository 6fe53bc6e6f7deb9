#pragma once

#include <QString>
#include <QtGlobal>

// Why a file could not be read or written, as values: the window and the batch word it in the
// user's language. systemCode is the error number of the call that failed (0: not known);
// systemText the system's own text, for a number that has no wording of ours.
struct FileProblem
{
    enum class Kind : quint8 {
        None,
        Missing, // not there, not a file, or locked
        CannotRead,
        TooLarge, // at least bytes long, more than limit allows
        CannotWrite,
    };

    Kind kind = Kind::None;
    QString path;
    int systemCode = 0;
    QString systemText;
    qint64 bytes = 0;
    qint64 limit = 0;

    bool isNone() const { return kind == Kind::None; }
    static FileProblem missing(const QString &path) { return {Kind::Missing, path, 0, {}, 0, 0}; }
    static FileProblem cannotRead(const QString &path, int code, const QString &text)
    {
        return {Kind::CannotRead, path, code, text, 0, 0};
    }
    static FileProblem tooLarge(const QString &path, qint64 bytes, qint64 limit)
    {
        return {Kind::TooLarge, path, 0, {}, bytes, limit};
    }
    static FileProblem cannotWrite(const QString &path, int code, const QString &text)
    {
        return {Kind::CannotWrite, path, code, text, 0, 0};
    }

    bool operator==(const FileProblem &other) const = default;
};
