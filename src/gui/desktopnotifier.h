#pragma once

#include "store/alertchange.h"

#include <QList>
#include <QString>

// Tells the desktop about change alerts through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), when the window is not in front: in
// front, the change list says it already.
class DesktopNotifier
{
public:
    static bool shouldNotify(bool windowActive, int changes);
    static QString title(int changes);
    // The first changes, one line each, and how many more.
    static QString body(const QList<AlertChange> &changes);
    // False when no notification service answers.
    static bool notify(const QString &title, const QString &body);
};
