/*
 * Shows modal message boxes and file dialogs over the window the asking object belongs to, and
 * hands web addresses to the desktop. Both file dialogs take their starting point from startPath()
 * and report the choice to noteChosen(), so they share one remembered folder; a cancelled dialog
 * leaves it as it was.
 */
#include "gui/widgetprompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace {

// Walks up the QObject parents, beginning with owner itself, to the first widget and takes its
// top-level window. A null owner, or one with no widget above it, gives null and so a dialog
// without a parent.
QWidget *ownerWidget(QObject *owner)
{
    for (QObject *o = owner; o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    }
    return nullptr;
}

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Critical:
        return QMessageBox::Critical;
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

bool WidgetPrompter::messageBox(
    QObject *owner, const QString &title, const QString &text, Icon icon, bool askCancel)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, ownerWidget(owner));
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape and the close box count as the escape button: 取消 when it is offered, which returns
    // false, otherwise 确定, which returns true.
    if (askCancel)
        box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    else
        box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == ok;
}

QString WidgetPrompter::saveFileName(QObject *owner, const QString &proposedName,
    const QString &filter, const QString &defaultSuffix, bool confirmOverwrite,
    QString *selectedFilter)
{
    const QString start = startPath(proposedName);
    QFileDialog dialog(ownerWidget(owner), QStringLiteral("另存为"), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Written only on acceptance; a cancel leaves the caller's string untouched.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    noteChosen(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

QString WidgetPrompter::startPath(const QString &path) const
{
    if (m_lastFolder.isEmpty())
        return path;
    if (path.isEmpty())
        return m_lastFolder;
    // With /data as the last folder, x.txt becomes /data/x.txt, and so does /gone/x.txt when /gone
    // does not exist. A path whose folder exists is kept.
    const QFileInfo info(path);
    // A bare name, or a file whose folder is gone, goes into the last folder.
    if (!path.contains(QLatin1Char('/')) || !info.absoluteDir().exists())
        return QDir(m_lastFolder).filePath(info.fileName());
    return path;
}

void WidgetPrompter::noteChosen(const QString &path)
{
    if (!path.isEmpty())
        m_lastFolder = QFileInfo(path).absolutePath();
}

QString WidgetPrompter::openFileName(
    QObject *owner, const QString &startPath, const QString &filter)
{
    // The parameter hides the method of the same name, hence this->.
    const QString chosen = QFileDialog::getOpenFileName(
        ownerWidget(owner), QStringLiteral("打开"), this->startPath(startPath), filter);
    noteChosen(chosen);
    return chosen;
}

bool WidgetPrompter::openUrl(const QString &url)
{
    const QUrl u(url);
    // Only web addresses go to the browser.
    if (!u.isValid()
        || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(u);
}
