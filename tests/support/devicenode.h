#pragma once

#include <QString>

// A character device of the kernel's (major 1; minor 3 is the null device, 7 the full one)
// made in dir, so that a fault which replaces the target harms nothing outside the test. Where
// the system allows no mknod (and so no writing into /dev either) it is /dev's own.
QString makeCharDevice(const QString &dir, const char *name, unsigned minor);
// True when path is a character device.
bool isCharDevice(const QString &path);
