#include "support/pdftools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

std::optional<QString> run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

int PdfTools::pages(const QString &path)
{
    const auto info = run(QStringLiteral("pdfinfo"), {path});
    if (!info)
        return -1;
    const auto m = QRegularExpression(
        QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                       .match(*info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::optional<QString> PdfTools::text(const QString &path, int first, int last)
{
    QStringList args = {QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    return run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}
