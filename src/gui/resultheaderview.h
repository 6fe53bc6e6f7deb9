#pragma once

#include <QHeaderView>

// The result list's column header: a title cut short by its section shows in full as a tooltip.
class ResultHeaderView final : public QHeaderView
{
    Q_OBJECT

public:
    explicit ResultHeaderView(QWidget *parent = nullptr);

    // Whether the section is narrower than its title, margins and sort mark need.
    bool isTitleClipped(int logicalIndex) const;

protected:
    bool viewportEvent(QEvent *e) override;
};
