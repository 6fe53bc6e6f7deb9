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
    return QFileInfo(path).isFile() ? path : QString();
}

bool SiteFileDrop::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(e);
        if (siteFile(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(e);
        const QString path = siteFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->acceptProposedAction();
        Q_EMIT fileDropped(path);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
