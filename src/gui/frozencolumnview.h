#pragma once

#include <QTableView>

class ResultView;

// The first columns of a result view, kept in place while the others scroll sideways: a table
// over the same model and selection laid over the view's left edge, showing only those columns
// and scrolling up and down with it. Clicks, the context menu, the double click and the
// tooltips act as they do on the view.
class FrozenColumnView final : public QTableView
{
    Q_OBJECT

public:
    // Columns 0 to lastColumn stay in view.
    FrozenColumnView(ResultView *view, int lastColumn);

    int lastColumn() const { return m_lastColumn; }
    // Follows the view's size, header height and column widths.
    void followView();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    void showOnlyFrozenColumns();

    ResultView *m_view;
    int m_lastColumn;
};
