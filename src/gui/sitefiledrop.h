#pragma once

#include <QObject>
#include <QString>

class QDropEvent;
class QMimeData;
class QWidget;

// Dropping a site file onto the window: takes the drags that carry exactly one local file over
// the widgets it watches (before a line edit would paste the file's address as text) and
// reports the file when it is dropped, always as a copy. Other drags go on to the widget.
class SiteFileDrop final : public QObject
{
    Q_OBJECT

public:
    explicit SiteFileDrop(QObject *parent = nullptr);

    void watch(QWidget *widget);
    // The one local file the drag carries; empty for none, several, a folder or other data.
    static QString siteFile(const QMimeData *mime);

Q_SIGNALS:
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    static void takeAsCopy(QDropEvent *e);
};
