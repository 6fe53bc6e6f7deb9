#pragma once

#include "core/prompter.h"

#include <QCoreApplication>

class QObject;

// The save choices of the exports: the file and, from the filter entry picked, its encoding and
// whether a CSV file starts with the column titles.
class ExportFileChooser
{
    Q_DECLARE_TR_FUNCTIONS(ExportFileChooser)

public:
    static Prompter::ExportFileChoice csv(QObject *owner, const QString &proposedName);
    static Prompter::ExportFileChoice text(QObject *owner, const QString &proposedName);
};
