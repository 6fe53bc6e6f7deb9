#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <optional>

// Reads CSV back the way a spreadsheet does (RFC 4180): fields split at commas, records at
// CR LF or LF, a field in double quotes may hold commas, line breaks and doubled quotes. For
// checking what the exports write; the bytes are not decoded.
class CsvReader
{
public:
    // The records; nothing when the text is not well-formed CSV (a quote inside an unquoted
    // field, text after a closing quote, a quoted field left open).
    static std::optional<QList<QByteArrayList>> read(const QByteArray &text);
};
