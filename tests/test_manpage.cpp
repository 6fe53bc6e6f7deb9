#include "batch/batchoptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The option names of "--help", in order: "-o", "--output", "--kinds", ...
QStringList helpOptions()
{
    QStringList names;
    static const QRegularExpression entry(QStringLiteral("^  (-[-a-z]+)(?:, (--[-a-z]+))?\\b"));
    for (const QString &line : BatchOptions::usage().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        names << m.captured(1);
        if (m.hasCaptured(2))
            names << m.captured(2);
    }
    return names;
}

// The option names of the terms of the OPTIONS section's .TP entries, in order.
QStringList manPageOptions(const QString &page)
{
    QStringList names;
    static const QRegularExpression option(
        QStringLiteral("(?:^|[ \"])((?:\\\\-){1,2}[a-z][-a-z]*)"));
    const QStringList lines = page.split(QLatin1Char('\n'));
    bool inOptions = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String(".SH ")))
            inOptions = lines[i] == QLatin1String(".SH OPTIONS");
        if (!inOptions || lines[i] != QLatin1String(".TP") || i + 1 >= lines.size())
            continue;
        auto it = option.globalMatch(lines[i + 1]);
        while (it.hasNext())
            names << it.next().captured(1).replace(QLatin1String("\\-"), QLatin1String("-"));
    }
    return names;
}

// An option the command takes but the manual leaves out, or one it dropped that the manual
// still describes, shows up here.
TEST(ManPage, DescribesExactlyTheOptionsOfTheHelp)
{
    QFile file(QStringLiteral(REFSCOPE_BATCH_MAN_PAGE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << REFSCOPE_BATCH_MAN_PAGE;
    const QStringList documented = manPageOptions(QString::fromUtf8(file.readAll()));
    const QStringList offered = helpOptions();
    ASSERT_GE(offered.size(), 2) << "the help's option lines were not recognised";
    EXPECT_TRUE(offered.contains(QStringLiteral("--output")));
    EXPECT_EQ(documented.join(QLatin1Char(' ')).toStdString(),
        offered.join(QLatin1Char(' ')).toStdString());
}

} // namespace
