#pragma once

#include <QByteArray>

class ResultModel;

// The result line of a row, as the result export writes it and the batch command prints it: the
// site, then ,"text" for each query column (the number, or the cell's status text). The bytes
// are GBK as the table holds them; the caller adds the line end and any other encoding.
class ResultLineFormatter
{
public:
    enum class SiteQuoting { Quoted, Bare };

    // Appends the line to out, after what out already holds.
    static void appendLine(QByteArray &out, const ResultModel &model, int row, SiteQuoting quoting);
};
