#include "support/tablerows.h"

void loadRows(ResultModel &model, const std::vector<TableRow> &rows)
{
    model.beginLoad(static_cast<qsizetype>(rows.size()));
    for (const TableRow &r : rows)
        model.appendRow(r.site, r.verdict);
    model.endLoad();
}
