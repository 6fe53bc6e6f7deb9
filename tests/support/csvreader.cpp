#include "support/csvreader.h"

std::optional<QList<QByteArrayList>> CsvReader::read(const QByteArray &text)
{
    QList<QByteArrayList> records;
    QByteArrayList record;
    QByteArray field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // open quote at the end
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                return std::nullopt; // text after the closing quote
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    return std::nullopt;
                field += text[i++];
            }
        }
        record.append(field);
        field.clear();
        if (i < n && text[i] == ',') {
            ++i;
            if (i == n)
                record.append(QByteArray()); // a last empty field
            continue;
        }
        if (i < n && text[i] == '\r') {
            if (i + 1 >= n || text[i + 1] != '\n')
                return std::nullopt; // a bare CR outside quotes
            ++i;
        }
        if (i < n)
            ++i; // the LF
        records.append(record);
        record.clear();
    }
    if (!record.isEmpty())
        records.append(record);
    return records;
}
