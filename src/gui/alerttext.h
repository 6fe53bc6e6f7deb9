#pragma once

#include "store/alertchange.h"

#include <QCoreApplication>
#include <QString>

// The window's words for a change alert: its rule and its line in the changes dock and the
// desktop notification. (What a webhook is posted keeps AlertMessage's words in every language.)
class AlertText
{
    Q_DECLARE_TR_FUNCTIONS(AlertText)

public:
    // "下降超过 20%", "变为被拦截", ...
    static QString rule(const AlertRule &rule);
    // "shop.example 百度收录：1200 → 800（下降超过 20%）": the counts in the table's words.
    static QString line(const AlertChange &change);
};
