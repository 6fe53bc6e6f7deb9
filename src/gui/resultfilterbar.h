#pragma once

#include "table/rowfilter.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class ResultView;

// The bar over the result list: the filter (a text in the site, the state of a cell, a range of
// counts, in one column or in any), what the export writes while it filters (the rows shown or
// all), the count of rows shown, and the search for a site (Ctrl+F, Enter for the next).
class ResultFilterBar final : public QWidget
{
    Q_OBJECT

public:
    // How long typing may pause before the filter is applied.
    static constexpr int kTypingMs = 150;

    explicit ResultFilterBar(ResultView *view, QWidget *parent = nullptr);

    // The filter the controls show now.
    RowFilter currentFilter() const;
    // Applies the controls now, without waiting for the typing to pause.
    void applyNow();
    // For the result export: the model's rows to write, or nothing for every row (no filter,
    // or the user wants them all).
    std::function<bool(int row)> exportedRows() const;
    QAction *findAction() const { return m_findAction; }
    // The bar never makes the window wider or squeezes the side bar: at a narrow width its last
    // controls are cut off.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void statusText(const QString &text);

private:
    void fillColumns();
    void showCount(int rows);
    void findNext();

    ResultView *m_view;
    QLineEdit *m_text = nullptr;
    QComboBox *m_column = nullptr;
    QComboBox *m_state = nullptr;
    QLineEdit *m_min = nullptr;
    QLineEdit *m_max = nullptr;
    QToolButton *m_clear = nullptr;
    QCheckBox *m_shownOnly = nullptr;
    QLabel *m_count = nullptr;
    QLineEdit *m_find = nullptr;
    QAction *m_findAction = nullptr;
    QTimer m_typing;
};
