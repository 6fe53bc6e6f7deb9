#pragma once

#include "core/gbk.h"
#include "table/resultmodel.h"

#include <vector>

// One line of a table loaded by a test: the site and its load verdict.
struct TableRow
{
    QByteArray site;
    CellState verdict = CellState::Empty;
};

// Replaces the model's rows with these, as one load.
void loadRows(ResultModel &model, const std::vector<TableRow> &rows);

inline QByteArray gbk(const QString &text)
{
    return Gbk::fromUnicode(text);
}
