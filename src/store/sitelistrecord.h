#pragma once

#include <QString>
#include <QtGlobal>

// One site list of a session: where it came from and, when the session keeps them, the name and
// group (a client) it was given.
struct SiteListRecord
{
    qint64 listId = 0;
    qint64 importedAtMs = 0;
    int rowCount = 0;
    QString source; // the site file it was imported from
    QString name; // empty: none given
    QString group; // empty: in no group

    // The name a person knows it by: its name, else the site file's name.
    QString displayName() const;
};
