/*
 * Builds the side panel and moves values between its controls, the settings store and the
 * RunSettings record that a run works from. Construction creates the controls, fills them from the
 * store, then adds the menu and the shortcuts. Start and Import first pass checks that refuse
 * while other work is going on, then copy the controls into the record, and only then start
 * RunControl or emit a request. RunControl's signals set the button texts and states in return.
 * saveSettings() reads the controls a last time, without complaints, and writes the record to the
 * store.
 */
#include "gui/controlpanel.h"

#include "gui/networksettingsdialog.h"

#include "core/gbk.h"
#include "core/prompter.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

// The site file's encoding choices, in TextEncoding's order from Auto.
const char *const kEncodingItems[] = {QT_TRANSLATE_NOOP("ControlPanel", "自动"), "GBK", "UTF-8"};

// The built-in captions and titles of the kinds that are words rather than host names, for the
// translations; a title a services.json gives otherwise is shown as written.
[[maybe_unused]] const char *const kKindWords[] = {
    QT_TRANSLATE_NOOP("QueryKinds", "百度外链"),
    QT_TRANSLATE_NOOP("QueryKinds", "百度反链"),
    QT_TRANSLATE_NOOP("QueryKinds", "SEOCHINAZ反链"),
    // The built-in definitions' reasons for a retired kind.
    QT_TRANSLATE_NOOP("QueryKinds", "雅虎站长工具（Site Explorer）已于 2011-11-21 关闭"),
    QT_TRANSLATE_NOOP("QueryKinds", "谷歌工具栏 PR 已于 2016-04-15 停止提供"),
    QT_TRANSLATE_NOOP("QueryKinds", "谷歌新闻不给出结果数，此项从不查询"),
    QT_TRANSLATE_NOOP("QueryKinds", "搜搜已于 2013 年 9 月并入搜狗（搜狗新闻仍可查询）"),
    QT_TRANSLATE_NOOP("QueryKinds", "雅虎中国已于 2013 年关闭"),
};

// The lookup happens at run time with the text itself as the key, so a text that has no
// translation comes back unchanged.
QString kindWord(const QString &text)
{
    return QCoreApplication::translate("QueryKinds", text.toUtf8().constData());
}

// The caption is made from the title first and the finished caption is looked up, so a translation
// has to match the caption. The filter list looks up the bare title instead.
QString kindCaption(int k, const QString &title)
{
    return kindWord(QueryKinds::caption(k, title));
}

// The number of digits an edit has room for.
const char *const kDigitsProperty = "digits";

// Boxes a row in each group of kinds.
constexpr int kLinksPerRow = 3;
constexpr int kNewsPerRow = 2;

// Where the open choice starts: at the file in the path box, else in its folder, else in the
// working folder.
QString openStartPath(const QString &pathBoxText)
{
    if (pathBoxText.isEmpty())
        return {};
    const QFileInfo current(pathBoxText);
    if (current.isFile())
        return current.absoluteFilePath();
    // With /data/sites.txt missing but /data present, the answer is /data. A path that names a
    // folder, such as /data/lists, also gives /data, because absoluteDir() drops the last part.
    if (current.absoluteDir().exists())
        return current.absolutePath();
    return {};
}

// Shows the text without a title or an icon. With no Prompter instance nothing appears and the
// caller simply goes on.
void plainBox(QObject *owner, const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(owner, QString(), text, Prompter::Icon::None, false);
}

QLabel *rightLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ControlPanel::ControlPanel(
    RunSettings &settings, RunControl &runControl, SettingsStore &store, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_runControl(runControl)
    , m_store(store)
{
    setObjectName(QStringLiteral("controlPanel"));
    // Set before createControls(), which measures this font for the margins, the gaps and the
    // widths of the edits.
    setFont(panelFont());
    createControls();

    m_runControl.resetRun();
    loadSettings();
    m_pauseButton->setEnabled(false);
    // These two come after the controls and in this order: the menu is attached to m_moreButton,
    // and createShortcuts() looks up one of the menu's actions.
    createMoreMenu();
    createShortcuts();

    // Pause follows the run: every start (a Start, a resume, a re-query of failed cells) enables
    // it, the end of a run, stopped or done, brings the buttons back.
    connect(&m_runControl, &RunControl::started, this, [this] {
        m_pauseButton->setEnabled(true);
        // The text is set again at every start, so a run begun after a paused one does not inherit
        // the word for continuing.
        m_pauseButton->setText(tr("暂停"));
    });
    connect(&m_runControl, &RunControl::runReset, this, &ControlPanel::resetRun);
    // A pause the panel did not ask for (a session that cannot be written) shows as well.
    connect(&m_runControl, &RunControl::pausedChanged, this,
        [this](bool paused) { m_pauseButton->setText(paused ? tr("继续") : tr("暂停")); });
}

ControlPanel::~ControlPanel() = default;

QFont ControlPanel::panelFont()
{
    const QStringList installed = QFontDatabase::families();
    // SimSun (宋体) where it is installed, by its English family name.
    QString family = QStringLiteral("SimSun");
    // The first installed name in this order wins, compared without regard to case. When none is
    // installed the family stays SimSun, and Qt's font matching finds a substitute.
    for (const QString &candidate : {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
             QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")}) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    return QFont(family, 9);
}

// digits is a width, not a limit on the length: it is stored as a property that fitEdits() reads,
// and 0 leaves the width to the layout. What may be typed is restricted by digitsOnly alone.
QLineEdit *ControlPanel::makeEdit(
    const char *name, Qt::Alignment alignment, int digits, bool digitsOnly)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(alignment);
    if (digitsOnly)
        e->setValidator(m_digitsOnly);
    if (digits > 0)
        e->setProperty(kDigitsProperty, digits);
    return e;
}

void ControlPanel::fitEdits()
{
    // Room for so many digits inside the frame, in the font the panel has now.
    const QFontMetrics fm(font());
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // An edit without the property reads as 0 here and is skipped, which leaves the file and
        // ignore fields free to stretch.
        const int digits = e->property(kDigitsProperty).toInt();
        if (digits <= 0)
            continue;
        // QLineEdit's size hint has room for 17 x characters, so taking those away leaves the
        // frame and the inner margins, counted as at least 8 pixels. With digits 7 pixels wide and
        // a frame of 12, a three-digit edit becomes 3 * 7 + 12 = 33 pixels wide.
        const int frame
            = e->sizeHint().width() - fm.horizontalAdvance(QString(17, QLatin1Char('x')));
        e->setFixedWidth(fm.horizontalAdvance(QString(digits, QLatin1Char('0'))) + qMax(frame, 8));
    }
    // A minimum only: the field has the stretch in its row and grows beyond 12 characters when
    // there is room.
    m_siteFileEdit->setMinimumWidth(fm.horizontalAdvance(QString(12, QLatin1Char('x'))));
}

// The fixed widths are in pixels and would keep the size of the old font, so a font change
// measures them again.
void ControlPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The panel sets its font before it has controls.
    if (event->type() == QEvent::FontChange && m_siteFileEdit)
        fitEdits();
}

QCheckBox *ControlPanel::makeCheck(const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton *ControlPanel::makeButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QWidget *ControlPanel::createRunGroup()
{
    auto *group = new QGroupBox(tr("运行参数"), this);
    group->setObjectName(QStringLiteral("runGroup"));
    auto *column = new QVBoxLayout(group);

    // The settings: a caption column and the fields beside it.
    auto *form = new QGridLayout;
    form->setColumnStretch(1, 1);
    int row = 0;
    // A null caption leaves column 0 of the row empty, so the fields still line up with the ones
    // above; the row of options is added that way.
    const auto addRow = [&](QWidget *caption, QLayout *fields) {
        if (caption)
            form->addWidget(caption, row, 0);
        form->addLayout(fields, row, 1);
        ++row;
    };
    // tr() gets a variable here, which the translation tools cannot collect, so a text to be
    // translated is marked with QT_TR_NOOP where note() is called. Plain signs such as ~ are
    // passed unmarked.
    const auto note = [this](const char *text) { return new QLabel(tr(text), this); };

    m_siteFileLabel = rightLabel(tr("网址文件:"), this);
    m_siteFileLabel->setObjectName(QStringLiteral("siteFileLabel"));
    m_siteFileEdit = makeEdit("siteFileEdit", Qt::AlignLeft | Qt::AlignVCenter, 0, false);
    m_encodingCombo = new QComboBox(this);
    m_encodingCombo->setObjectName(QStringLiteral("encodingCombo"));
    // The item index is the TextEncoding value: loadSettings() and encodingChoice() cast between
    // the two, so an item added or moved must keep in step with the enum.
    for (const char *item : kEncodingItems)
        m_encodingCombo->addItem(tr(item));
    // A tool button: a push button is never narrower than a word.
    m_browseButton = new QToolButton(this);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_browseButton->setText(QStringLiteral("..."));
    // A tool button takes the focus from the Tab key only by default; this lets a click give it
    // the focus too, as with a push button.
    m_browseButton->setFocusPolicy(Qt::StrongFocus);
    auto *file = new QHBoxLayout;
    file->addWidget(m_siteFileEdit, 1);
    file->addWidget(note(QT_TR_NOOP("编码:")));
    file->addWidget(m_encodingCombo);
    file->addWidget(m_browseButton);
    file->addWidget(note("*"));
    addRow(m_siteFileLabel, file);

    m_ignoreEdit = makeEdit("ignoreEdit", Qt::AlignLeft | Qt::AlignVCenter, 0, false);
    auto *ignore = new QHBoxLayout;
    ignore->addWidget(m_ignoreEdit);
    addRow(rightLabel(tr("忽略检测:"), this), ignore);

    m_lengthMinEdit = makeEdit("lengthMinEdit", Qt::AlignCenter, 3, true);
    m_lengthMaxEdit = makeEdit("lengthMaxEdit", Qt::AlignCenter, 3, true);
    auto *lengths = new QHBoxLayout;
    lengths->addWidget(m_lengthMinEdit);
    lengths->addWidget(note("~"));
    lengths->addWidget(m_lengthMaxEdit);
    lengths->addWidget(note(QT_TR_NOOP("（忽略长度范围外）")));
    lengths->addStretch();
    addRow(rightLabel(tr("域名长度:"), this), lengths);

    // No digit validator on this edit or on the interval, so a sign or other text can be typed.
    // Both are judged at Start, when readControls() has put the numbers into the record.
    m_threadCountEdit = makeEdit("threadCountEdit", Qt::AlignCenter, 8, false);
    auto *threads = new QHBoxLayout;
    threads->addWidget(m_threadCountEdit);
    threads->addWidget(note(QT_TR_NOOP("（1~30之间）")));
    threads->addStretch();
    addRow(rightLabel(tr("线程数量:"), this), threads);

    m_intervalEdit = makeEdit("intervalEdit", Qt::AlignCenter, 8, false);
    auto *interval = new QHBoxLayout;
    interval->addWidget(m_intervalEdit);
    interval->addWidget(note(QT_TR_NOOP("（秒）")));
    interval->addStretch();
    addRow(rightLabel(tr("间隔时间:"), this), interval);

    m_withWwwCheck = makeCheck("withWwwCheck", tr("补全www.前缀"));
    m_doubleQuoteCheck = makeCheck("doubleQuoteCheck", tr("双引号"));
    auto *options = new QHBoxLayout;
    options->addWidget(m_withWwwCheck);
    // One em: the width of a Chinese character in the panel's font.
    options->addSpacing(QFontInfo(font()).pixelSize());
    options->addWidget(m_doubleQuoteCheck);
    options->addStretch();
    addRow(nullptr, options);
    column->addLayout(form);

    // The kinds, each group in the order a worker asks them.
    auto *links = new QGridLayout;
    auto *news = new QGridLayout;
    int linkCount = 0;
    int newsCount = 0;
    for (const int k : QueryKinds::kOrder) {
        const QueryKinds::Info &info = QueryKinds::info(k);
        QCheckBox *box = makeCheck(info.boxName, kindCaption(k, QString::fromUtf8(info.title)));
        // Stored under the kind's number although the loop runs in asking order, so code that
        // counts kinds from 1 finds the right box.
        m_kindBoxes[k] = box;
        if (info.group == QueryKinds::Group::Links) {
            // Boxes fill the grid row by row: the fourth one, with linkCount at 3, goes to row 3 /
            // 3 = 1 and column 3 % 3 = 0. The news group does the same with two to a row.
            links->addWidget(box, linkCount / kLinksPerRow, linkCount % kLinksPerRow);
            ++linkCount;
        } else {
            news->addWidget(box, newsCount / kNewsPerRow, newsCount % kNewsPerRow);
            ++newsCount;
        }
    }
    const int gap = QFontMetrics(font()).height();
    column->addSpacing(gap);
    column->addLayout(links);
    column->addSpacing(gap);
    column->addLayout(news);
    return group;
}

QWidget *ControlPanel::createFilterGroup()
{
    auto *group = new QGroupBox(tr("导出过滤"), this);
    group->setObjectName(QStringLiteral("filterGroup"));
    auto *form = new QGridLayout(group);
    // Column 2 stays empty and takes the spare width, which keeps the fields at the left.
    form->setColumnStretch(2, 1);

    m_filterCombo = new QComboBox(this);
    m_filterCombo->setObjectName(QStringLiteral("filterItemCombo"));
    // This entry is index 0, so the entry for kind k has index k. setKindTitles() and the
    // filterItem setting both count on that, and nothing may be inserted before or between the
    // kinds.
    m_filterCombo->addItem(tr("不过滤"));
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        m_filterCombo->addItem(kindWord(QueryKinds::title(k)));
    m_filterCombo->setMaxVisibleItems(QueryKinds::kCount + 1);
    form->addWidget(rightLabel(tr("数值项目:"), this), 0, 0);
    form->addWidget(m_filterCombo, 0, 1);

    // Five digits is only the visible width; a longer number can be typed and scrolls, since the
    // bounds are read as 64-bit values.
    m_filterMinEdit = makeEdit("filterMinEdit", Qt::AlignCenter, 5, true);
    m_filterMaxEdit = makeEdit("filterMaxEdit", Qt::AlignCenter, 5, true);
    auto *range = new QHBoxLayout;
    range->addWidget(m_filterMinEdit);
    range->addWidget(new QLabel(QStringLiteral("~"), this));
    range->addWidget(m_filterMaxEdit);
    range->addStretch();
    form->addWidget(rightLabel(tr("数值范围:"), this), 1, 0);
    form->addLayout(range, 1, 1);
    return group;
}

void ControlPanel::createControls()
{
    // Made before the groups, because makeEdit() gives it to the edits they create. The pattern
    // also matches an empty text, so a box can be cleared.
    m_digitsOnly
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto *page = new QVBoxLayout(this);
    const int margin = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    page->setContentsMargins(margin, margin, margin, margin);
    page->addWidget(createRunGroup());

    m_importButton = makeButton("importButton", tr("导入网址"));
    m_startButton = makeButton("startButton", tr("开始查询"));
    m_pauseButton = makeButton("pauseButton", tr("暂停"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_pauseButton);
    page->addLayout(buttons);

    // Flat until hovered; a press opens its menu at once.
    m_moreButton = new QToolButton(this);
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setText(tr("[ 更多操作 ]"));
    m_moreButton->setAutoRaise(true);
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    m_moreButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_moreButton->setFocusPolicy(Qt::StrongFocus);
    // No arrow: the brackets say it is a menu.
    m_moreButton->setStyleSheet(
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *more = new QHBoxLayout;
    more->addStretch();
    more->addWidget(m_moreButton);
    page->addLayout(more);

    page->addWidget(createFilterGroup());
    page->addStretch();
    // Both calls need the controls of both groups: fitEdits() walks the edits found under the
    // panel, and setTabOrder() chains the widgets from first to last.
    fitEdits();
    setTabOrder();

    connect(m_browseButton, &QToolButton::clicked, this, &ControlPanel::browseSiteFile);
    connect(m_siteFileEdit, &QLineEdit::returnPressed, this, &ControlPanel::importSites);
    connect(m_importButton, &QPushButton::clicked, this, &ControlPanel::importSites);
    connect(m_startButton, &QPushButton::clicked, this, &ControlPanel::startOrStop);
    connect(m_pauseButton, &QPushButton::clicked, this, &ControlPanel::pauseOrContinue);
    // clicked, unlike toggled, is not emitted by setChecked(), so filling the box from the
    // settings does not pass through this slot.
    connect(m_doubleQuoteCheck, &QCheckBox::clicked, this, &ControlPanel::applyDoubleQuote);
}

void ControlPanel::setTabOrder()
{
    QList<QWidget *> order {m_siteFileEdit, m_encodingCombo, m_browseButton, m_ignoreEdit,
        m_lengthMinEdit, m_lengthMaxEdit, m_threadCountEdit, m_intervalEdit, m_withWwwCheck,
        m_doubleQuoteCheck};
    for (const int k : QueryKinds::kOrder)
        order << m_kindBoxes[k];
    order << m_importButton << m_startButton << m_pauseButton << m_moreButton << m_filterCombo
          << m_filterMinEdit << m_filterMaxEdit;
    // The links are made front to back, (a, b) and then (b, c), as Qt needs for a chain. The call
    // is qualified because the panel's own setTabOrder() hides the static one of QWidget.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void ControlPanel::createMoreMenu()
{
    m_moreMenu = new QMenu(tr("更多操作"), this);
    // The connection has no context object and lasts as long as the action. The menu owns the
    // action and the panel owns the menu, so the captured pointer to the panel stays valid.
    const auto add = [this](const char *text, const char *name, auto &&onTriggered) {
        QAction *action = m_moreMenu->addAction(tr(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, onTriggered);
    };
    add(QT_TR_NOOP("清理重复"), "actionCleanDuplicates",
        [this] { Q_EMIT cleanDuplicatesRequested(); });
    add(QT_TR_NOOP("清理无效"), "actionCleanInvalid", [this] { Q_EMIT cleanInvalidRequested(); });
    m_moreMenu->addSeparator();
    add(QT_TR_NOOP("导出无效网址"), "actionExportInvalidUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::Invalid); });
    add(QT_TR_NOOP("导出有效网址"), "actionExportValidUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::Valid); });
    add(QT_TR_NOOP("导出所有网址"), "actionExportAllUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::All); });
    m_moreMenu->addSeparator();
    // The one entry that checks input first: a bound that is not a number is reported, and no
    // export is requested.
    add(QT_TR_NOOP("导出查询结果"), "actionExportResults", [this] {
        // The filter on screen, whatever the last Start read.
        if (readExportFilter(true))
            Q_EMIT exportResultsRequested();
    });
    m_moreMenu->addSeparator();
    add(QT_TR_NOOP("重新查询失败项"), "actionRequeryFailed",
        [this] { Q_EMIT requeryFailedRequested(); });
    m_moreButton->setMenu(m_moreMenu);
}

void ControlPanel::createShortcuts()
{
    const auto bind = [this](QAction *action, const QKeySequence &keys) {
        action->setShortcut(keys);
        // The side bar may float in a window of its own.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // A shortcut works through the widgets its action was added to, and the panel is one that
        // does not depend on the menu being open.
        addAction(action);
        m_shortcutActions << action;
    };
    const struct
    {
        const char *name;
        QPushButton *target;
        QKeySequence keys;
    } clicks[] = {
        {"actionImportSites", m_importButton, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"actionStartStop", m_startButton, QKeySequence(Qt::Key_F5)},
    };
    for (const auto &c : clicks) {
        auto *action = new QAction(c.target->text(), this);
        action->setObjectName(QString::fromLatin1(c.name));
        // Through the button, so the key does what a click does, and only while it can.
        connect(action, &QAction::triggered, c.target, &QPushButton::click);
        c.target->setToolTip(tr("快捷键: %1").arg(c.keys.toString(QKeySequence::NativeText)));
        bind(action, c.keys);
    }
    // The menu's own action gets the key, so the key runs the same filter check as the entry. It
    // is found by its object name, which must therefore match the one given in createMoreMenu().
    bind(m_moreMenu->findChild<QAction *>(QStringLiteral("actionExportResults")),
        QKeySequence(Qt::CTRL | Qt::Key_E));
}

void ControlPanel::setKindTitles(const QStringList &titles)
{
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        // The list starts at 0 and the kinds at 1, so the title of kind 3 is at position 2.
        // value() gives an empty string past the end, and an empty title leaves the box and the
        // filter entry as they are.
        const QString title = titles.value(k - 1);
        if (title.isEmpty())
            continue;
        m_kindBoxes[k]->setText(kindCaption(k, title));
        m_filterCombo->setItemText(k, kindWord(title));
    }
}

void ControlPanel::showRetiredKinds(const QStringList &reasons)
{
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        const QString reason = kindWord(reasons.value(k - 1));
        // An empty reason clears a tooltip left by an earlier call. The box is neither disabled
        // nor unchecked.
        m_kindBoxes[k]->setToolTip(reason.isEmpty() ? QString() : tr("已停止：") + reason);
    }
}

void ControlPanel::gotoControl(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next key typed replaces the value complained about. Other
    // widgets just get the focus.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

int ControlPanel::itemInt(const QLineEdit *edit)
{
    return edit ? TextUtil::readDecimal(edit->text().toUtf8()) : 0;
}

void ControlPanel::loadSettings()
{
    // Loaded into a record of its own first, so the controls can show everything stored while
    // m_settings takes over only the parts listed below.
    RunSettings stored;
    stored.load(m_store);

    // The record takes the counts, the texts, kinds 1 to 7 and the double quote now; the other
    // boxes, the filter and withWww reach it at the next Start or Import.
    m_settings.threadLimit = stored.threadLimit.load();
    m_settings.lengthMin = stored.lengthMin.load();
    m_settings.lengthMax = stored.lengthMax.load();
    m_settings.intervalSeconds = stored.intervalSeconds.load();
    m_settings.urlFilePath = stored.urlFilePath;
    m_settings.ignoreWords = stored.ignoreWords;
    m_settings.ignoreText = stored.ignoreText;
    for (int k = 1; k <= 7; ++k)
        m_settings.setKind(k, stored.kind(k));
    m_settings.doubleQuote = stored.doubleQuote.load();
    m_settings.siteFileEncoding = stored.siteFileEncoding;
    // The proxies and the CA file too, or the save at the end would write them back empty.
    m_settings.loadProxy(m_store);
    m_settings.caFile = stored.caFile;
    m_settings.userAgent = stored.userAgent;

    m_siteFileEdit->setText(stored.urlFilePath);
    m_encodingCombo->setCurrentIndex(static_cast<int>(stored.siteFileEncoding));
    // The texts as the file holds them: the ignore text before lower-casing, the filter range
    // even when it is not a number.
    m_ignoreEdit->setText(m_store.textValue(SettingsStore::Key::IgnoreText));
    m_lengthMinEdit->setText(QString::number(stored.lengthMin.load()));
    m_lengthMaxEdit->setText(QString::number(stored.lengthMax.load()));
    m_threadCountEdit->setText(QString::number(stored.threadLimit.load()));
    m_intervalEdit->setText(QString::number(stored.intervalSeconds.load()));
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        m_kindBoxes[k]->setChecked(stored.kind(k));
    m_withWwwCheck->setChecked(stored.withWww.load() != 0);
    m_doubleQuoteCheck->setChecked(stored.doubleQuote.load() != 0);
    m_filterMinEdit->setText(m_store.textValue(SettingsStore::Key::FilterMin));
    m_filterMaxEdit->setText(m_store.textValue(SettingsStore::Key::FilterMax));

    m_filterCombo->setCurrentIndex(stored.filterItem.load());
}

bool ControlPanel::readExportFilter(bool validate)
{
    // The range runs to 63 bits, as the counts do; an empty box is 0.
    for (QLineEdit *edit : {m_filterMinEdit, m_filterMaxEdit}) {
        const QString text = edit->text().trimmed();
        bool ok = text.isEmpty();
        // ok starts as true for an empty box and otherwise becomes what toLongLong() reports. An
        // empty box gives 0 and 250 gives 250, while twenty nines do not fit into 64 bits and
        // count as not a number.
        const qint64 bound = ok ? 0 : text.toLongLong(&ok);
        // Only a validating call stops here; otherwise a text that cannot be read is recorded as
        // the largest qint64. When the upper bound is the one refused, filterMin has already been
        // written while filterItem still has its old value.
        if (!ok && validate) {
            Prompter::warn(this, tr("数值范围“%1”不是一个有效的数值。").arg(text));
            gotoControl(edit);
            return false;
        }
        (edit == m_filterMinEdit ? m_settings.filterMin : m_settings.filterMax)
            = ok ? bound : std::numeric_limits<qint64>::max();
    }
    m_settings.filterItem = m_filterCombo->currentIndex();
    return true;
}

bool ControlPanel::readImportRules()
{
    QString badWord;
    // Read first because it can be refused: after a bad word the method leaves before the path,
    // the options and the lengths reach the record.
    if (!m_settings.setIgnoreWords(m_ignoreEdit->text(), &badWord)) {
        Prompter::warn(this, tr("忽略检测中的“%1”不能是网址的一部分。").arg(badWord));
        gotoControl(m_ignoreEdit);
        return false;
    }
    m_settings.urlFilePath = m_siteFileEdit->text();
    m_settings.withWww = m_withWwwCheck->isChecked() ? 1 : 0;
    m_settings.doubleQuote = m_doubleQuoteCheck->isChecked() ? 1 : 0;
    m_settings.siteFileEncoding = encodingChoice();
    m_settings.lengthMin = itemInt(m_lengthMinEdit);
    m_settings.lengthMax = itemInt(m_lengthMaxEdit);
    return true;
}

// With validate set, the first problem is shown and ends the reading with false, while the values
// read up to then stay in the record. Without it no message appears and the reading runs to the
// end, as saveSettings() needs.
bool ControlPanel::readControls(bool validate)
{
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        m_settings.setKind(k, m_kindBoxes[k]->isChecked());
    m_settings.withWww = m_withWwwCheck->isChecked() ? 1 : 0;
    m_settings.doubleQuote = m_doubleQuoteCheck->isChecked() ? 1 : 0;
    m_settings.siteFileEncoding = encodingChoice();

    if (!readExportFilter(validate))
        return false;

    QString badWord;
    // setIgnoreWords() stands before the && so that it runs in both modes. With the operands
    // swapped, a read without validation would leave the words in the record unchanged.
    if (!m_settings.setIgnoreWords(m_ignoreEdit->text(), &badWord) && validate) {
        Prompter::warn(this, tr("忽略检测中的“%1”不能是网址的一部分。").arg(badWord));
        gotoControl(m_ignoreEdit);
        return false;
    }

    m_settings.threadLimit = itemInt(m_threadCountEdit);
    m_settings.intervalSeconds = itemInt(m_intervalEdit);
    m_settings.lengthMin = itemInt(m_lengthMinEdit);
    m_settings.lengthMax = itemInt(m_lengthMaxEdit);
    if (validate) {
        // validate() judges the record, so the controls are copied into it first, and the floors
        // further down come later so that it sees the numbers as entered. The result is kept
        // because startRun() takes the proxies and the CA file from it.
        m_validation = m_settings.validate();
        if (!m_validation.ok()) {
            showInvalid(m_validation);
            return false;
        }
    }
    // At Start the box shows the limit that runs: a count above the cap is the cap.
    if (validate && m_settings.threadLimit > RunControl::kFirstLimitCap) {
        m_settings.threadLimit = RunControl::kFirstLimitCap;
        m_threadCountEdit->setText(QString::number(RunControl::kFirstLimitCap));
    }
    // Copied before the floor below is applied: a 0 read without validation leaves threadCount at
    // 0 while threadLimit becomes 1.
    m_settings.threadCount = m_settings.threadLimit.load();
    if (m_settings.threadLimit < 1)
        m_settings.threadLimit = 1;
    if (m_settings.intervalSeconds < 0)
        m_settings.intervalSeconds = 0;
    return true;
}

void ControlPanel::showInvalid(const RunSettings::Validation &invalid)
{
    // Interval and thread count get the focus before a plain box opens, whereas the length range
    // warns first and then selects the lower bound. The proxy and the CA file have no control on
    // this panel, so a message is all they get.
    switch (invalid.field) {
    case RunSettings::Field::Interval:
        m_intervalEdit->setFocus(Qt::OtherFocusReason);
        plainBox(this, tr("单次查询间隔时间不能小于0秒。"));
        break;
    case RunSettings::Field::LengthRange:
        Prompter::warn(this, tr("域名尺寸范围无效！"));
        gotoControl(m_lengthMinEdit);
        break;
    case RunSettings::Field::ThreadCount:
        m_threadCountEdit->setFocus(Qt::OtherFocusReason);
        plainBox(this, tr("线程数量至少大于0。"));
        break;
    case RunSettings::Field::Proxy:
        Prompter::warn(this,
            tr("代理设置无法使用：")
                + NetworkSettingsDialog::proxyProblemText(invalid.proxyProblem));
        break;
    case RunSettings::Field::CaFile:
        Prompter::warn(this,
            tr("CA 证书文件无法使用：")
                + NetworkSettingsDialog::caFileText(
                    m_settings.caFile, invalid.caProblem, invalid.caSystemText));
        break;
    case RunSettings::Field::None:
        break;
    }
}

void ControlPanel::saveSettings()
{
    // One save goes through and any further call returns here, so a change made to a control after
    // the first call is not written.
    if (m_settingsSaved)
        return;
    m_settingsSaved = true;
    // Read without validation, so that one bad value neither opens a box nor keeps the other
    // settings from being saved.
    readControls(false);
    m_settings.save(m_store);
    // Nobody is left to tell at this point; a store that cannot be written keeps its old file.
    m_store.sync();
}

// Runs when RunControl reports runReset and when the list becomes empty. The text of the pause
// button is left alone, since the next start sets it.
void ControlPanel::resetRun()
{
    m_runControl.resetRun();
    m_startButton->setText(tr("开始查询"));
    m_pauseButton->setEnabled(false);
}

void ControlPanel::browseSiteFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    const QString path = p->openFileName(
        this, openStartPath(m_siteFileEdit->text()), tr("文本文件 (*.txt);;所有文件 (*)"));
    // An empty path means that nothing was chosen: the box and the record keep the file they had,
    // and only the status text tells of it.
    if (path.isEmpty()) {
        Q_EMIT statusText(tr("没有选择网址文件。"));
        return;
    }
    m_settings.urlFilePath = path;
    m_siteFileEdit->setText(path);
    Q_EMIT statusText(tr("已选择网址文件，按“导入网址”读取。"));
}

void ControlPanel::importFile(const QString &path)
{
    // Asked before the box is touched, so a refused file does not replace the path shown there.
    // importSites() asks again because the button and the Enter key reach it directly.
    if (refuseImportWhileRunning())
        return;
    m_siteFileEdit->setText(path);
    importSites();
}

bool ControlPanel::refuseWhileImporting(const QString &text)
{
    // True means refused, with the user already told why. A session being opened comes first and
    // has its own message; the caller's text is used for an import alone.
    if (m_openingSession) {
        Prompter::warn(this, tr("正在打开会话，请等它打开后再试。"));
        return true;
    }
    if (!m_importing)
        return false;
    Prompter::warn(this, text);
    return true;
}

bool ControlPanel::refuseImportWhileRunning()
{
    if (refuseWhileImporting(tr("正在导入网址，请等导入结束。")))
        return true;
    // A new list would take the place of the rows the workers are answering: their answers
    // would reach neither the table nor the session. Workers of a stopped run finish first.
    if (m_listBusy) {
        Prompter::warn(this, tr("正在处理列表，请等它完成或取消后再导入网址。"));
        return true;
    }
    // An import needs both: no run started and no worker still out. After a stop with 2 workers
    // unfinished, runStarted() is false but the count is 2, so the import is refused with the
    // second of the two messages below.
    if (!m_runControl.runStarted() && m_runControl.runningWorkers() == 0)
        return false;
    Prompter::warn(this,
        m_runControl.runStarted() ? tr("正在查询，不能导入网址。请先停止查询。")
                                  : tr("还有正在运行的线程，请等它们结束后再导入网址。"));
    return true;
}

void ControlPanel::importSites()
{
    if (refuseImportWhileRunning())
        return;
    // importRequested() carries no arguments, so the path and the rules are put into the record
    // before it is emitted.
    m_settings.urlFilePath = m_siteFileEdit->text();
    if (m_settings.urlFilePath.isEmpty()) {
        Prompter::warn(this, tr("请指定导入文件路径！"));
        gotoControl(m_siteFileEdit);
        return;
    }
    // The rules on screen, whatever the last Start read.
    if (readImportRules())
        Q_EMIT importRequested();
}

// False means that nothing was started. True means that start() was called, even for a run that
// had nothing to do and is already over.
bool ControlPanel::startRun()
{
    if (refuseWhileImporting(tr("正在导入网址，导入结束后才能开始查询。")))
        return false;
    if (m_listBusy) {
        Prompter::warn(this, tr("正在处理列表，请等它完成或取消后再开始查询。"));
        return false;
    }
    if (!readControls(true))
        return false;
    // The proxies and the CA file are announced before start(), so directly connected receivers
    // have them before the run begins. The exchange moves the proxies out and leaves an empty list
    // in m_validation.
    Q_EMIT proxiesChosen(std::exchange(m_validation.proxies, {}));
    Q_EMIT caFileChosen(m_validation.caFile);
    // Before the start: a run with nothing to do ends inside it and resets the button.
    m_startButton->setText(tr("停止查询"));
    m_runControl.start();
    return true;
}

void ControlPanel::startOrStop()
{
    if (!m_runControl.runStarted()) {
        startRun();
    } else {
        // Only the button's text changes here; workers may still be finishing. The pause button is
        // disabled in resetRun(), once RunControl reports the reset.
        m_runControl.stop();
        m_startButton->setText(tr("开始查询"));
    }
}

void ControlPanel::pauseOrContinue()
{
    m_runControl.pauseContinue();
    // The state is asked for after the call instead of flipping the text, so the button shows what
    // RunControl really did.
    m_pauseButton->setText(m_runControl.state() == RunState::Paused ? tr("继续") : tr("暂停"));
}

void ControlPanel::applyDoubleQuote()
{
    // Workers read it during the run, so it changes at once.
    m_settings.doubleQuote = m_doubleQuoteCheck->isChecked() ? 1 : 0;
}

TextEncoding ControlPanel::encodingChoice() const
{
    // A combo box with nothing selected has index -1, which is raised to 0, the automatic choice,
    // before the cast.
    return static_cast<TextEncoding>(qMax(0, m_encodingCombo->currentIndex()));
}

// Replaces the whole choice: a kind that is not in the set is unchecked. The record learns of it
// when the controls are next read.
void ControlPanel::checkKinds(QueryKindSet kinds)
{
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        m_kindBoxes[k]->setChecked(kinds.contains(k));
}

// A count above zero changes nothing; at zero RunControl is reset together with the buttons.
void ControlPanel::setListCount(int rows)
{
    // An emptied list has nothing left to run.
    if (rows == 0)
        resetRun();
}
