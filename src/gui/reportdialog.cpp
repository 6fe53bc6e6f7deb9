/*
 * Builds the dialog that exports a session's stored results as an HTML or PDF report, and does the
 * export when OK is pressed. The constructor fills the scope box from the session's site lists and
 * tags each entry's data, so that request() can later tell a list from a group. accept() checks
 * the file name, then asks the session for the report data, then writes it; a failure at any of
 * these steps puts its reason in the problem label and leaves the dialog open. Only a complete
 * success sets the outcome text and closes the dialog.
 */
#include "gui/reportdialog.h"

#include "gui/reasontext.h"

#include "core/prompter.h"
#include "gui/dialogparts.h"
#include "report/htmlreport.h"
#include "report/pdfreport.h"
#include "run/sessioncontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tag keeps lists and groups apart in one box: list 12 is stored as "list:12", a group named
// 12 as "group:12". request() cuts the tag off by its length, so both sides must use these
// constants.
const QString kListTag = QStringLiteral("list:");
const QString kGroupTag = QStringLiteral("group:");

// Only the part after the last dot counts: "a.b.PDF" gives "pdf", and a name without a dot gives
// an empty string.
QString suffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

ReportDialog::ReportDialog(SessionControl &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("reportDialog"));
    setWindowTitle(tr("导出报告"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("为客户导出查询报告：每个网站最新的数值与变化、各项查询的走势图、失败或被拦截的项。"),
        this));

    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("reportScopeBox"));
    const QList<SiteListRecord> lists = session.siteLists();
    QStringList groups;
    for (const SiteListRecord &l : lists) {
        QString text = l.displayName();
        if (!l.group.isEmpty())
            text += tr("（%1）").arg(l.group);
        m_scope->addItem(text, QString(kListTag + QString::number(l.listId)));
        // A group shared by several lists is offered once, at the place of its first appearance.
        if (!l.group.isEmpty() && !groups.contains(l.group))
            groups << l.group;
    }
    for (const QString &g : groups)
        m_scope->addItem(tr("分组：%1").arg(g), QString(kGroupTag + g));
    // The list imported last, as the table shows it.
    const auto latest = std::max_element(
        lists.cbegin(), lists.cend(), [](const SiteListRecord &a, const SiteListRecord &b) {
            return a.importedAtMs < b.importedAtMs;
        });
    // The lists went into the box first and in order, so a position in lists is also an index in
    // the box; adding the groups before them would select the wrong entry. Without any lists the
    // search returns the end and the selection is left alone.
    if (latest != lists.cend())
        m_scope->setCurrentIndex(int(latest - lists.cbegin()));

    m_sinceCheck = new QCheckBox(tr("同时列出自此日以来的变化"), this);
    m_sinceCheck->setObjectName(QStringLiteral("reportSinceCheck"));
    m_since = new QDateEdit(QDate::currentDate().addDays(-7), this);
    m_since->setObjectName(QStringLiteral("reportSinceEdit"));
    m_since->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_since->setCalendarPopup(true);
    // Starts disabled to match the unticked box. The date shown has no effect until the box is
    // ticked, since request() leaves since unset otherwise.
    m_since->setEnabled(false);
    connect(m_sinceCheck, &QCheckBox::toggled, m_since, &QWidget::setEnabled);
    auto *sinceRow = new QHBoxLayout;
    sinceRow->addWidget(m_sinceCheck);
    sinceRow->addWidget(m_since);
    sinceRow->addStretch();

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("reportFileEdit"));
    m_file->setPlaceholderText(tr("报告.html 或 报告.pdf"));
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 48);
    auto *choose = new QPushButton(tr("选择..."), this);
    choose->setObjectName(QStringLiteral("reportFileButton"));
    connect(choose, &QPushButton::clicked, this, &ReportDialog::chooseFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(choose);

    auto *form = new QFormLayout;
    form->addRow(tr("列表:"), m_scope);
    form->addRow(tr("对比日期:"), sinceRow);
    form->addRow(tr("文件:"), fileRow);
    layout->addLayout(form);
    m_problem = DialogParts::problemLabel(this, QStringLiteral("reportProblemLabel"));
    layout->addWidget(m_problem);
    layout->addWidget(DialogParts::okCancel(this));
}

// storeError appears in the text for StoreFailed alone; None gives an empty text. With no default
// case, a compiler that checks enum switches can point out a newly added problem.
QString ReportDialog::problemText(ReportData::Problem problem, const QString &storeError)
{
    using Problem = ReportData::Problem;
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::StoreFailed:
        return tr("无法读取会话：%1").arg(storeError);
    case Problem::NoLists:
        return tr("会话中还没有网址列表。");
    case Problem::NoSuchList:
        return tr("会话中没有这个网址列表。");
    case Problem::NoGroups:
        return tr("这个会话的列表没有分组。");
    case Problem::NoSuchGroup:
        return tr("会话中没有这个分组。");
    case Problem::NoRuns:
        return tr("这个列表还没有查询过。");
    }
    return {};
}

void ReportDialog::chooseFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    // The first proposal takes the scope's text up to its first dot, so "example.com" becomes
    // "example-报告.html". Once the field holds a name, that name is proposed again.
    const QString proposed = m_file->text().isEmpty()
        ? m_scope->currentText().section(QLatin1Char('.'), 0, 0) + tr("-报告.html")
        : m_file->text();
    QString filter;
    QString path = p->saveFileName(this, proposed, tr("网页 (*.html);;PDF 文件 (*.pdf)"),
        QStringLiteral("html"), true, &filter);
    if (path.isEmpty())
        return;
    const QString suffix = suffixOf(path);
    // A suffix is added, not replaced: "a.txt" chosen under the PDF filter becomes "a.txt.pdf". If
    // no filter comes back, .html is used.
    if (suffix != QLatin1String("html") && suffix != QLatin1String("pdf"))
        path += filter.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf")
                                                      : QStringLiteral(".html");
    m_file->setText(QDir::toNativeSeparators(path));
}

void ReportDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->show();
}

// Fills either group or list, never both. An empty scope box leaves both empty.
ReportData::Request ReportDialog::request() const
{
    ReportData::Request r;
    const QString scope = m_scope->currentData().toString();
    if (scope.startsWith(kGroupTag))
        r.group = scope.mid(kGroupTag.size());
    else
        r.list = scope.mid(kListTag.size());
    if (m_sinceCheck->isChecked())
        r.since = m_since->date();
    return r;
}

void ReportDialog::accept()
{
    const QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (path.isEmpty()) {
        showProblem(tr("请选择报告文件。"));
        return;
    }
    const bool pdf = suffixOf(path) == QLatin1String("pdf");
    if (!pdf && suffixOf(path) != QLatin1String("html")) {
        showProblem(tr("报告文件须以 .html 或 .pdf 结尾。"));
        return;
    }
    ReportData::Problem problem = ReportData::Problem::None;
    // request() reads the controls at this moment, and problem is needed only when no data comes
    // back.
    const auto data = m_session.reportData(request(), &problem);
    if (!data) {
        showProblem(problemText(problem, ReasonText::store(m_session.lastFailure())));
        return;
    }
    QString error;
    // The two writers report success differently: the PDF one by a result above zero, the HTML one
    // by a plain truth value.
    const bool written
        = pdf ? PdfReport::write(*data, path, &error) > 0 : HtmlReport::write(*data, path, &error);
    if (!written) {
        showProblem(tr("无法写入报告：%1").arg(error));
        return;
    }
    m_outcome = tr("报告已导出到 %1。").arg(QDir::toNativeSeparators(path));
    // The base class closes the dialog; m_outcome is set before it so that whoever is told of the
    // acceptance can already read the text.
    QDialog::accept();
}
