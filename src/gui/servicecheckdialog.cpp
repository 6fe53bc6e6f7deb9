/*
 * Runs a service check on a thread of its own and lists the answers in a table. The constructor
 * builds the widgets and starts the thread; the lines come back together through a queued call,
 * and showLines() then fills the table and sets the status on the dialog's own thread. The worker
 * uses the check owned by the dialog, so the destructor has to end the thread before the members
 * go.
 */
#include "gui/servicecheckdialog.h"

#include "gui/reasontext.h"

#include "core/settingsstore.h"
#include "table/resultmodel.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Gives the text of the result column. A failed answer leaves the switch and takes the last
// return, which joins the state and its reason.
QString resultText(const ServiceCheck::Line &line)
{
    const QueryAnswer &a = line.answer;
    switch (a.outcome) {
    case QueryAnswer::Outcome::Count:
        // Zero is a valid answer and not a failure, so it gets a note: 0 reads "0（无结果）", 15 just
        // "15".
        return a.count == 0 ? ServiceCheckDialog::tr("0（无结果）") : QString::number(a.count);
    case QueryAnswer::Outcome::Retired:
        return ResultModel::stateText(CellState::Retired);
    case QueryAnswer::Outcome::Blocked:
        return ServiceCheckDialog::tr("%1：%2").arg(
            ResultModel::stateText(CellState::Blocked), ReasonText::answer(a));
    case QueryAnswer::Outcome::Failed:
        break;
    }
    return ServiceCheckDialog::tr("%1：%2").arg(
        ResultModel::stateText(CellState::Failed), ReasonText::answer(a));
}

} // namespace

ServiceCheckDialog::ServiceCheckDialog(
    std::unique_ptr<ServiceCheck> check, QueryKindSet kinds, QWidget *parent)
    : QDialog(parent)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("serviceCheckDialog"));
    setWindowTitle(tr("检查服务"));
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(
        tr("正在用 %1 检查勾选的项目...").arg(QLatin1String(ServiceCheck::kSite)), this);
    m_status->setObjectName(QStringLiteral("serviceCheckStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("serviceCheckTable"));
    m_table->setHorizontalHeaderLabels({tr("项目"), tr("服务"), tr("结果")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);

    // The thread gets the bare pointer while the dialog keeps the ownership; this holds because
    // the destructor joins before m_check is destroyed.
    ServiceCheck *running = m_check.get();
    m_thread = std::thread([this, running, kinds] {
        const auto lines = running->run(kinds);
        // Dropped when the dialog has gone meanwhile.
        QMetaObject::invokeMethod(
            this, [this, lines] { showLines(lines); }, Qt::QueuedConnection);
    });
}

ServiceCheckDialog::~ServiceCheckDialog()
{
    // The abort comes first, so that the join need not wait for the whole check. The join itself
    // is a must: destroying a std::thread that is still joinable terminates the program.
    m_check->abort();
    if (m_thread.joinable())
        m_thread.join();
}

void ServiceCheckDialog::showLines(const std::vector<ServiceCheck::Line> &lines)
{
    const QString folder = QFileInfo(SettingsStore::filePath()).absolutePath();
    // The rows must exist before setItem() is called for them.
    m_table->setRowCount(int(lines.size()));
    int row = 0;
    for (const ServiceCheck::Line &line : lines) {
        QString result = resultText(line);
        QString tip = result;
        if (line.answer.outcome == QueryAnswer::Outcome::Retired && !line.retiredReason.isEmpty())
            tip = line.retiredReason;
        // An empty path from savePage() means that the page was not saved, and the error then
        // takes its place. Either text goes into the tooltip and, in brackets, behind the result.
        if (line.answer.reason == QueryAnswer::Reason::PageNotRecognised) {
            QString error;
            const QString saved = ServiceCheck::savePage(folder, line, &error);
            tip = saved.isEmpty() ? error : tr("页面已保存：") + saved;
            result += tr("（") + tip + tr("）");
        }
        m_table->setItem(row, 0, new QTableWidgetItem(line.title));
        m_table->setItem(row, 1, new QTableWidgetItem(line.service));
        auto *item = new QTableWidgetItem(result);
        item->setToolTip(tip);
        m_table->setItem(row, 2, item);
        ++row;
    }
    m_table->resizeColumnsToContents();
    m_status->setText(ServiceCheck::allRead(lines)
            ? tr("每个仍在服务的项目都读到了结果数。")
            : tr("有项目没有读到结果数：被拦截的请稍后再试；无法识别的页面已保存在设置文件夹，"
                 "可据此修改 services.json。"));
    m_done = true;
}
