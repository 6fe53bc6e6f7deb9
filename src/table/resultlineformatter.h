#pragma once

#include <QByteArray>

class ResultModel;

// The result line of a row, as the result export writes it and the batch command prints it: the
// site, then ,"text" for each query column (the number, or the cell's status text). A field is
// CSV as RFC 4180 has it: a double quote inside is doubled, so a spreadsheet reads back the
// same text. The bytes are GBK as the table holds them; the caller adds the line end and any
// other encoding.
class ResultLineFormatter
{
public:
    // Bare leaves the site without quotes unless it holds a quote, a comma or a line break.
    enum class SiteQuoting { Quoted, Bare };

    // Appends the line to out, after what out already holds.
    static void appendLine(QByteArray &out, const ResultModel &model, int row, SiteQuoting quoting);
    // The same for the row at a load index, deleted or not (a walk in memory order).
    static void appendLineOfLoadIndex(
        QByteArray &out, const ResultModel &model, quint32 loadIndex, SiteQuoting quoting);
    // Appends one field in double quotes, each quote inside doubled: every CSV the program writes
    // quotes its text fields through this.
    static void appendQuoted(QByteArray &out, QByteArrayView field);
};
