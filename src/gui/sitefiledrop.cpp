/*
 * Filters the drag events of watched widgets: a single local file that may be copied is accepted
 * here and the event stops, while other events fall through to the normal handling. Enter, move
 * and drop apply the same two tests, so a file is judged alike while it hovers and when it is
 * released.
 */
#include "gui/sitefiledrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

SiteFileDrop::SiteFileDrop(QObject *parent)
    : QObject(parent)
{ }

void SiteFileDrop::watch(QWidget *widget)
{
    // Qt delivers drag events only to widgets that accept drops; without this the filter would see
    // none.
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QString SiteFileDrop::siteFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    // isFile() is also false for a path that does not exist.
    return QFileInfo(path).isFile() ? path : QString();
}

void SiteFileDrop::takeAsCopy(QDropEvent *e)
{
    // Never the move a file manager may propose: it would delete the user's file once read.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

bool SiteFileDrop::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(e);
        if (!(drag->possibleActions() & Qt::CopyAction) || siteFile(drag->mimeData()).isEmpty())
            break;
        takeAsCopy(drag);
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(e);
        const QString path = siteFile(drop->mimeData());
        if (!(drop->possibleActions() & Qt::CopyAction) || path.isEmpty())
            break;
        takeAsCopy(drop);
        Q_EMIT fileDropped(path);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
