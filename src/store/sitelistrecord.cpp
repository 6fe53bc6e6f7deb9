/*
 * Falls back from the given name to the file name, then the source.
 */
#include "store/sitelistrecord.h"

#include <QFileInfo>

QString SiteListRecord::displayName() const
{
    if (!name.isEmpty())
        return name;
    const QString file = QFileInfo(source).fileName();
    return file.isEmpty() ? source : file;
}
