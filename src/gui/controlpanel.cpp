#include "gui/controlpanel.h"
#include "core/querykind.h"

#include "core/gbk.h"
#include "core/prompter.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "gui/hoverbutton.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <iterator>
#include <limits>

namespace {

using Kind = ControlPanel::ControlKind;
using Control = ControlPanel::Control;

struct ControlTemplate
{
    ControlPanel::Control id; // None for the static texts nobody reads
    const char *name; // objectName
    Kind kind;
    const char *text; // null: the caption comes from the query item list
    int x, y, w, h; // dialog units
};

// Dialog 132, in creation order.
const ControlTemplate kControls[] = {
    {Control::None, nullptr, Kind::Group, "运行参数", 6, 7, 214, 248},
    {Control::SiteFileLabel, "siteFileLabel", Kind::Label, "网址文件:", 21, 33, 37, 8},
    {Control::SiteFile, "siteFileEdit", Kind::Edit, "", 60, 31, 62, 14},
    {Control::None, nullptr, Kind::Label, "编码:", 125, 33, 20, 8},
    {Control::SiteFileEncoding, "encodingCombo", Kind::Combo, "", 147, 31, 40, 40},
    {Control::Browse, "browseButton", Kind::Button, "...", 189, 31, 16, 14},
    {Control::None, nullptr, Kind::LabelLeft, "*", 209, 34, 8, 8},
    {Control::None, nullptr, Kind::Label, "忽略检测:", 21, 50, 37, 8},
    {Control::Ignore, "ignoreEdit", Kind::Edit, "", 60, 48, 145, 14},
    {Control::None, nullptr, Kind::Label, "域名长度:", 21, 67, 37, 8},
    {Control::LengthMin, "lengthMinEdit", Kind::DigitsEdit, "", 60, 65, 22, 14},
    {Control::None, nullptr, Kind::LabelLeft, "~", 89, 70, 8, 8},
    {Control::LengthMax, "lengthMaxEdit", Kind::DigitsEdit, "", 101, 65, 22, 14},
    {Control::None, nullptr, Kind::Label, "（忽略长度范围外）", 130, 68, 73, 8},
    {Control::None, nullptr, Kind::Label, "线程数量:", 21, 84, 37, 8},
    {Control::ThreadCount, "threadCountEdit", Kind::CentredEdit, "", 60, 82, 64, 14},
    {Control::None, nullptr, Kind::Label, "（1~30之间）", 130, 84, 49, 8},
    {Control::None, nullptr, Kind::Label, "间隔时间:", 21, 101, 37, 8},
    {Control::Interval, "intervalEdit", Kind::CentredEdit, "", 60, 99, 64, 14},
    {Control::None, nullptr, Kind::Label, "（秒）", 130, 100, 25, 8},
    {Control::WithWww, "withWwwCheck", Kind::Check, "补全www.前缀", 60, 118, 64, 10},
    {Control::DoubleQuote, "doubleQuoteCheck", Kind::Check, "双引号", 135, 118, 40, 10},
    {Control::GoogleLinks, "googleLinksCheck", Kind::Check, "google", 21, 143, 40, 10},
    {Control::BaiduLinks, "baiduLinksCheck", Kind::Check, "百度外链", 89, 143, 48, 10},
    {Control::YahooCnLinks, "yahooCnLinksCheck", Kind::Check, nullptr, 153, 143, 48, 10},
    {Control::SogouLinks, "sogouLinksCheck", Kind::Check, nullptr, 21, 159, 52, 10},
    {Control::YahooSiteLinks, "yahooSiteLinksCheck", Kind::Check, nullptr, 89, 159, 52, 10},
    {Control::PageRank, "pageRankCheck", Kind::Check, "PR", 153, 159, 24, 10},
    {Control::BaiduBacklinks, "baiduBacklinksCheck", Kind::Check, "百度反链", 21, 175, 48, 10},
    {Control::SeoChinazLinks, "seoChinazLinksCheck", Kind::Check, "SEOCHINAZ反链", 89, 175, 68, 10},
    {Control::BaiduNews, "baiduNewsCheck", Kind::Check, nullptr, 21, 198, 72, 10},
    {Control::GoogleNews, "googleNewsCheck", Kind::Check, nullptr, 115, 198, 88, 10},
    {Control::SogouNews, "sogouNewsCheck", Kind::Check, nullptr, 21, 213, 72, 10},
    {Control::SosoNews, "sosoNewsCheck", Kind::Check, nullptr, 115, 213, 68, 10},
    {Control::YahooCnNews, "yahooCnNewsCheck", Kind::Check, nullptr, 21, 228, 84, 10},
    {Control::Import, "importButton", Kind::Button, "导入网址", 60, 271, 50, 14},
    {Control::StartStop, "startButton", Kind::Button, "开始查询", 115, 271, 50, 14},
    {Control::PauseContinue, "pauseButton", Kind::Button, "暂停", 170, 271, 50, 14},
    {Control::More, "moreButton", Kind::More, "[ 更多操作 ]", 170, 290, 50, 14},
    {Control::None, nullptr, Kind::Group, "导出过滤", 6, 315, 214, 70},
    {Control::None, nullptr, Kind::Label, "数值项目:", 21, 343, 37, 8},
    {Control::FilterItem, "filterItemCombo", Kind::Combo, "", 60, 341, 81, 64},
    {Control::None, nullptr, Kind::Label, "数值范围:", 21, 361, 37, 8},
    {Control::FilterMin, "filterMinEdit", Kind::DigitsEdit, "", 60, 359, 33, 14},
    {Control::None, nullptr, Kind::LabelLeft, "~", 98, 361, 8, 8},
    {Control::FilterMax, "filterMaxEdit", Kind::DigitsEdit, "", 107, 359, 33, 14},
};

const Control kTabOrder[] = {Control::SiteFile, Control::SiteFileEncoding, Control::Browse,
    Control::Ignore, Control::LengthMin, Control::LengthMax, Control::ThreadCount,
    Control::Interval, Control::WithWww, Control::DoubleQuote, Control::GoogleLinks,
    Control::BaiduLinks, Control::YahooCnLinks, Control::SogouLinks, Control::YahooSiteLinks,
    Control::PageRank, Control::BaiduBacklinks, Control::SeoChinazLinks, Control::BaiduNews,
    Control::GoogleNews, Control::SogouNews, Control::SosoNews, Control::YahooCnNews,
    Control::Import, Control::StartStop, Control::PauseContinue, Control::More, Control::FilterItem,
    Control::FilterMin, Control::FilterMax};

// The closed combo is as high as an edit; the rest of its template height is the open list.
constexpr int kComboClosedHeightDu = 14;

// The site file's encoding choices, in TextEncoding's order from Auto.
const char *const kEncodingItems[] = {"自动", "GBK", "UTF-8"};

// Check box of each query kind 1..13.
constexpr Control kKindBox[RunSettings::kKindCount + 1] = {Control::None, Control::GoogleLinks,
    Control::BaiduLinks, Control::YahooCnLinks, Control::SogouLinks, Control::YahooSiteLinks,
    Control::PageRank, Control::BaiduBacklinks, Control::BaiduNews, Control::GoogleNews,
    Control::SogouNews, Control::SosoNews, Control::YahooCnNews, Control::SeoChinazLinks};

QString upperFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Captions that name a service by its host name.
QString itemCaption(Control id)
{
    switch (id) {
    case Control::YahooCnLinks:
        return QueryKinds::item(3);
    case Control::SogouLinks:
        return QueryKinds::item(4);
    case Control::YahooSiteLinks:
        return upperFirst(QueryKinds::item(5));
    case Control::BaiduNews:
    case Control::GoogleNews:
    case Control::SogouNews:
    case Control::SosoNews:
    case Control::YahooCnNews:
        return upperFirst(
            QueryKinds::item(8 + static_cast<int>(id) - static_cast<int>(Control::BaiduNews)));
    default:
        return {};
    }
}

// MulDiv: the product rounded to the nearest integer.
int mulDiv(int value, int numerator, int denominator)
{
    const long long p = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(p >= 0 ? (p + half) / denominator : (p - half) / denominator);
}

// Where the open choice starts: at the file in the path box, else in its folder, else in the
// working folder.
QString openStartPath(const QString &pathBoxText)
{
    if (pathBoxText.isEmpty())
        return {};
    const QFileInfo current(pathBoxText);
    if (current.isFile())
        return current.absoluteFilePath();
    if (current.absoluteDir().exists())
        return current.absolutePath();
    return {};
}

void plainBox(QObject *owner, const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(owner, QString(), text, Prompter::Icon::None, false);
}

} // namespace

ControlPanel::ControlPanel(RunSettings &settings, RunControl &runControl, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_runControl(runControl)
{
    setObjectName(QStringLiteral("controlPanel"));
    setFont(templateFont());
    createControls();

    m_runControl.resetRun();
    loadSettings();
    button(Control::PauseContinue)->setEnabled(false);
    createMoreMenu();
    createShortcuts();

    // Pause follows the run: every start (a Start, a resume, a re-query of failed cells) enables
    // it, the end of a run, stopped or done, brings the buttons back.
    connect(&m_runControl, &RunControl::started, this, [this] {
        button(Control::PauseContinue)->setEnabled(true);
        button(Control::PauseContinue)->setText(QStringLiteral("暂停"));
    });
    connect(&m_runControl, &RunControl::runReset, this, &ControlPanel::resetRun);
    // A pause the panel did not ask for (a session that cannot be written) shows as well.
    connect(&m_runControl, &RunControl::pausedChanged, this, [this](bool paused) {
        button(Control::PauseContinue)
            ->setText(paused ? QStringLiteral("继续") : QStringLiteral("暂停"));
    });
}

ControlPanel::~ControlPanel()
{
    saveSettings();
}

void ControlPanel::createMoreMenu()
{
    auto *menu = new QMenu(QStringLiteral("更多操作"));
    const auto add = [menu](const char *text, const char *name, auto &&onTriggered) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, onTriggered);
    };
    add("清理重复", "actionCleanDuplicates", [this] { Q_EMIT cleanDuplicatesRequested(); });
    add("清理无效", "actionCleanInvalid", [this] { Q_EMIT cleanInvalidRequested(); });
    menu->addSeparator();
    add("导出无效网址", "actionExportInvalidUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::Invalid); });
    add("导出有效网址", "actionExportValidUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::Valid); });
    add("导出所有网址", "actionExportAllUrls",
        [this] { Q_EMIT exportUrlsRequested(ListOperations::UrlSet::All); });
    menu->addSeparator();
    add("导出查询结果", "actionExportResults", [this] {
        // The filter on screen, whatever the last Start read.
        if (readExportFilter(true))
            Q_EMIT exportResultsRequested();
    });
    menu->addSeparator();
    add("重新查询失败项", "actionRequeryFailed", [this] { Q_EMIT requeryFailedRequested(); });
    m_moreButton->setPopupMenu(menu);
}

void ControlPanel::createShortcuts()
{
    const auto bind = [this](QAction *action, const QKeySequence &keys) {
        action->setShortcut(keys);
        // The side bar may float in a window of its own.
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
        m_shortcutActions << action;
    };
    const struct
    {
        const char *name;
        Control id;
        QKeySequence keys;
    } clicks[] = {
        {"actionImportSites", Control::Import, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"actionStartStop", Control::StartStop, QKeySequence(Qt::Key_F5)},
    };
    for (const auto &c : clicks) {
        QPushButton *target = button(c.id);
        auto *action = new QAction(target->text(), this);
        action->setObjectName(QString::fromLatin1(c.name));
        // Through the button, so the key does what a click does, and only while it can.
        connect(action, &QAction::triggered, target, &QPushButton::click);
        target->setToolTip(
            QStringLiteral("快捷键: %1").arg(c.keys.toString(QKeySequence::NativeText)));
        bind(action, c.keys);
    }
    bind(m_moreButton->popupMenu()->findChild<QAction *>(QStringLiteral("actionExportResults")),
        QKeySequence(Qt::CTRL | Qt::Key_E));
}

QFont ControlPanel::templateFont()
{
    const QStringList installed = QFontDatabase::families();
    QString family = QStringLiteral("宋体");
    for (const QString &candidate :
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")}) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    return QFont(family, 9);
}

QRect ControlPanel::dialogRect(const QFont &font, const QRect &du)
{
    // The base units of the template font's character cell: half an ideograph across (宋体's
    // Latin letters are exactly that wide) and the em height down. A fallback CJK font with wider
    // Latin letters and a taller line then keeps the layout's proportions.
    const QFontMetrics fm(font);
    const int baseX = fm.inFontUcs4(U'中')
        ? qRound(fm.horizontalAdvance(QStringLiteral("中")) / 2.0)
        : qRound(fm.horizontalAdvance(
                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            / 52.0);
    const int baseY = QFontInfo(font).pixelSize();
    const int left = mulDiv(du.left(), baseX, 4);
    const int top = mulDiv(du.top(), baseY, 8);
    const int right = mulDiv(du.left() + du.width(), baseX, 4);
    const int bottom = mulDiv(du.top() + du.height(), baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize ControlPanel::sizeHint() const
{
    return dialogRect(font(), QRect(0, 0, kWidthDu, kHeightDu)).size();
}

void ControlPanel::widenCheckBoxes()
{
    // A caption wider than its box (the fallback font's Latin letters are wider than 宋体's)
    // may use the free room to its right, up to the next control on its line or the edge of
    // its group. Place, height and the template's width as the least width are kept.
    const QFont f = font();
    QList<QRect> groups;
    QList<QRect> others;
    for (const ControlTemplate &c : kControls) {
        const QRect r = dialogRect(f, QRect(c.x, c.y, c.w, c.h));
        (c.kind == Kind::Group ? groups : others) << r;
    }
    constexpr int gap = 2;
    for (const ControlTemplate &c : kControls) {
        if (c.kind != Kind::Check)
            continue;
        QWidget *box = control(c.id);
        const QRect r = box->geometry();
        int limit = width();
        for (const QRect &g : groups) {
            if (g.contains(r.topLeft()))
                limit = qMin(limit, g.right() - 2 * gap);
        }
        for (const QRect &o : others) {
            if (o.left() > r.left() && o.top() < r.bottom() && o.bottom() > r.top())
                limit = qMin(limit, o.left() - gap);
        }
        const int wanted = qMax(r.width(), box->sizeHint().width());
        box->setFixedWidth(qMax(r.width(), qMin(wanted, limit - r.left())));
        if (box->width() < wanted)
            box->setToolTip(box->property("text").toString());
    }
}

QWidget *ControlPanel::makeControl(Kind kind, const QString &text)
{
    switch (kind) {
    case Kind::Group:
        return new QGroupBox(text, this);
    case Kind::Label:
    case Kind::LabelLeft: {
        auto *label = new QLabel(text, this);
        label->setAlignment(
            (kind == Kind::Label ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return label;
    }
    case Kind::Edit:
    case Kind::CentredEdit:
    case Kind::DigitsEdit: {
        auto *e = new QLineEdit(this);
        if (kind != Kind::Edit)
            e->setAlignment(Qt::AlignCenter);
        if (kind == Kind::DigitsEdit)
            e->setValidator(m_digitsOnly);
        return e;
    }
    case Kind::Button:
        return new QPushButton(text, this);
    case Kind::More:
        m_moreButton = new HoverButton(text, this);
        return m_moreButton;
    case Kind::Check:
        return new QCheckBox(text, this);
    case Kind::Combo:
        return new QComboBox(this);
    }
    return nullptr;
}

void ControlPanel::createControls()
{
    const QFont f = font();
    m_digitsOnly
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (const ControlTemplate &c : kControls) {
        const QString text = c.text ? QString::fromUtf8(c.text) : itemCaption(c.id);
        QWidget *w = makeControl(c.kind, text);
        QRect r = dialogRect(f, QRect(c.x, c.y, c.w, c.h));
        if (c.kind == Kind::Combo) {
            const QRect closed = dialogRect(f, QRect(c.x, c.y, c.w, kComboClosedHeightDu));
            static_cast<QComboBox *>(w)->setMaxVisibleItems(
                qMax(1, (r.height() - closed.height()) / QFontMetrics(f).height()));
            r = closed;
        }
        w->setGeometry(r);
        if (c.id != Control::None) {
            w->setObjectName(QString::fromLatin1(c.name));
            m_controls.insert(c.id, w);
        }
    }

    m_filterCombo = qobject_cast<QComboBox *>(control(Control::FilterItem));
    m_encodingCombo = qobject_cast<QComboBox *>(control(Control::SiteFileEncoding));
    for (const char *item : kEncodingItems)
        m_encodingCombo->addItem(QString::fromUtf8(item));
    widenCheckBoxes();

    for (std::size_t i = 1; i < std::size(kTabOrder); ++i)
        QWidget::setTabOrder(control(kTabOrder[i - 1]), control(kTabOrder[i]));

    connect(button(Control::Browse), &QPushButton::clicked, this, &ControlPanel::browseSiteFile);
    connect(edit(Control::SiteFile), &QLineEdit::returnPressed, this, &ControlPanel::importSites);
    connect(button(Control::Import), &QPushButton::clicked, this, &ControlPanel::importSites);
    connect(button(Control::StartStop), &QPushButton::clicked, this, &ControlPanel::startOrStop);
    connect(button(Control::PauseContinue), &QPushButton::clicked, this,
        &ControlPanel::pauseOrContinue);
    connect(
        check(Control::DoubleQuote), &QCheckBox::clicked, this, &ControlPanel::applyDoubleQuote);
    resize(sizeHint());
}

QLineEdit *ControlPanel::edit(Control id) const
{
    return qobject_cast<QLineEdit *>(control(id));
}

void ControlPanel::showRetiredKinds(const QStringList &reasons)
{
    for (int k = 1; k <= RunSettings::kKindCount; ++k) {
        QCheckBox *box = check(kKindBox[k]);
        if (!box)
            continue;
        const QString reason = reasons.value(k - 1);
        // The caption again where the box is too narrow for it, the reason of a retired one.
        const QString caption = box->width() < box->sizeHint().width() ? box->text() : QString();
        if (reason.isEmpty())
            box->setToolTip(caption);
        else
            box->setToolTip((caption.isEmpty() ? QString() : caption + QLatin1Char('\n'))
                + QStringLiteral("已停止：") + reason);
    }
}

QCheckBox *ControlPanel::check(Control id) const
{
    return qobject_cast<QCheckBox *>(control(id));
}

QPushButton *ControlPanel::button(Control id) const
{
    return qobject_cast<QPushButton *>(control(id));
}

bool ControlPanel::isChecked(Control id) const
{
    return check(id)->isChecked();
}

void ControlPanel::setChecked(Control id, int state)
{
    check(id)->setChecked(state != 0);
}

void ControlPanel::gotoControl(Control id)
{
    QWidget *w = control(id);
    w->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

int ControlPanel::itemInt(Control id) const
{
    const QLineEdit *e = edit(id);
    return e ? TextUtil::readDecimal(e->text().toUtf8()) : 0;
}

void ControlPanel::loadSettings()
{
    m_store = std::make_unique<SettingsStore>();
    m_store->open();
    RunSettings stored;
    stored.load(*m_store);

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
    m_settings.loadProxy(*m_store);
    m_settings.caFile = stored.caFile;
    m_settings.userAgent = stored.userAgent;

    edit(Control::SiteFile)->setText(stored.urlFilePath);
    m_encodingCombo->setCurrentIndex(static_cast<int>(stored.siteFileEncoding));
    // The texts as the file holds them: the ignore text before lower-casing, the filter range
    // even when it is not a number.
    edit(Control::Ignore)->setText(m_store->textValue(SettingsStore::Key::IgnoreText));
    edit(Control::LengthMin)->setText(QString::number(stored.lengthMin.load()));
    edit(Control::LengthMax)->setText(QString::number(stored.lengthMax.load()));
    edit(Control::ThreadCount)->setText(QString::number(stored.threadLimit.load()));
    edit(Control::Interval)->setText(QString::number(stored.intervalSeconds.load()));
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        setChecked(kKindBox[k], stored.kind(k));
    setChecked(Control::WithWww, stored.withWww.load());
    setChecked(Control::DoubleQuote, stored.doubleQuote.load());
    edit(Control::FilterMin)->setText(m_store->textValue(SettingsStore::Key::FilterMin));
    edit(Control::FilterMax)->setText(m_store->textValue(SettingsStore::Key::FilterMax));

    const QString &items = QueryKinds::itemList();
    for (int i = 0;; ++i) {
        const QString item = TextUtil::field(items, QLatin1Char(','), i);
        if (item.isEmpty())
            break;
        m_filterCombo->addItem(item);
    }
    m_filterCombo->setCurrentIndex(stored.filterItem.load());
}

bool ControlPanel::readExportFilter(bool validate)
{
    // The range runs to 63 bits, as the counts do; an empty box is 0.
    for (const Control id : {Control::FilterMin, Control::FilterMax}) {
        const QString text = edit(id)->text().trimmed();
        bool ok = text.isEmpty();
        const qint64 bound = ok ? 0 : text.toLongLong(&ok);
        if (!ok && validate) {
            Prompter::warn(this, QStringLiteral("数值范围“%1”不是一个有效的数值。").arg(text));
            gotoControl(id);
            return false;
        }
        (id == Control::FilterMin ? m_settings.filterMin : m_settings.filterMax)
            = ok ? bound : std::numeric_limits<qint64>::max();
    }
    m_settings.filterItem = m_filterCombo->currentIndex();
    return true;
}

bool ControlPanel::readImportRules()
{
    QString badWord;
    if (!m_settings.setIgnoreWords(edit(Control::Ignore)->text(), &badWord)) {
        Prompter::warn(this, QStringLiteral("忽略检测中的“%1”不能是网址的一部分。").arg(badWord));
        gotoControl(Control::Ignore);
        return false;
    }
    m_settings.urlFilePath = edit(Control::SiteFile)->text();
    m_settings.withWww = isChecked(Control::WithWww) ? 1 : 0;
    m_settings.doubleQuote = isChecked(Control::DoubleQuote) ? 1 : 0;
    m_settings.siteFileEncoding = encodingChoice();
    m_settings.lengthMin = itemInt(Control::LengthMin);
    m_settings.lengthMax = itemInt(Control::LengthMax);
    return true;
}

bool ControlPanel::readControls(bool validate)
{
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        m_settings.kindEnabled[k] = isChecked(kKindBox[k]) ? 1 : 0;
    m_settings.withWww = isChecked(Control::WithWww) ? 1 : 0;
    m_settings.doubleQuote = isChecked(Control::DoubleQuote) ? 1 : 0;
    m_settings.siteFileEncoding = encodingChoice();

    if (!readExportFilter(validate))
        return false;

    QString badWord;
    if (!m_settings.setIgnoreWords(edit(Control::Ignore)->text(), &badWord) && validate) {
        Prompter::warn(this, QStringLiteral("忽略检测中的“%1”不能是网址的一部分。").arg(badWord));
        gotoControl(Control::Ignore);
        return false;
    }

    m_settings.threadLimit = itemInt(Control::ThreadCount);
    m_settings.intervalSeconds = itemInt(Control::Interval);
    if (validate && m_settings.intervalSeconds < 0) {
        control(Control::Interval)->setFocus(Qt::OtherFocusReason);
        plainBox(this, QStringLiteral("单次查询间隔时间不能小于0秒。"));
        return false;
    }

    m_settings.lengthMin = itemInt(Control::LengthMin);
    m_settings.lengthMax = itemInt(Control::LengthMax);
    if (validate && m_settings.lengthMin > m_settings.lengthMax) {
        Prompter::warn(this, QStringLiteral("域名尺寸范围无效！"));
        gotoControl(Control::LengthMin);
        return false;
    }

    // At Start the box shows the limit that runs: a count above the cap is the cap.
    if (validate && m_settings.threadLimit > RunControl::kFirstLimitCap) {
        m_settings.threadLimit = RunControl::kFirstLimitCap;
        edit(Control::ThreadCount)->setText(QString::number(RunControl::kFirstLimitCap));
    }
    m_settings.threadCount = m_settings.threadLimit.load();
    if (m_settings.threadLimit < 1) {
        if (validate) {
            control(Control::ThreadCount)->setFocus(Qt::OtherFocusReason);
            plainBox(this, QStringLiteral("线程数量至少大于0。"));
            return false;
        }
        m_settings.threadLimit = 1;
    }

    if (m_settings.intervalSeconds < 0)
        m_settings.intervalSeconds = 0;
    return true;
}

void ControlPanel::saveSettings()
{
    if (m_store)
        writeSettings();
}

void ControlPanel::writeSettings()
{
    readControls(false);
    m_settings.save(*m_store);
    // Nobody is left to tell at this point; a store that cannot be written keeps its old file.
    m_store->sync();
    m_store.reset();
}

void ControlPanel::resetRun()
{
    m_runControl.resetRun();
    button(Control::StartStop)->setText(QStringLiteral("开始查询"));
    button(Control::PauseContinue)->setEnabled(false);
}

void ControlPanel::browseSiteFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    const QString path = p->openFileName(this, openStartPath(edit(Control::SiteFile)->text()),
        QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (path.isEmpty()) {
        Q_EMIT statusText(QStringLiteral("没有选择网址文件。"));
        return;
    }
    m_settings.urlFilePath = path;
    edit(Control::SiteFile)->setText(path);
    Q_EMIT statusText(QStringLiteral("已选择网址文件，按“导入网址”读取。"));
}

void ControlPanel::importFile(const QString &path)
{
    if (refuseImportWhileRunning())
        return;
    edit(Control::SiteFile)->setText(path);
    importSites();
}

bool ControlPanel::refuseImportWhileRunning()
{
    // A new list would take the place of the rows the workers are answering: their answers
    // would reach neither the table nor the session. Workers of a stopped run finish first.
    if (!m_runControl.runStarted() && m_runControl.runningWorkers() == 0)
        return false;
    Prompter::warn(this,
        m_runControl.runStarted()
            ? QStringLiteral("正在查询，不能导入网址。请先停止查询。")
            : QStringLiteral("还有正在运行的线程，请等它们结束后再导入网址。"));
    return true;
}

void ControlPanel::importSites()
{
    if (refuseImportWhileRunning())
        return;
    m_settings.urlFilePath = edit(Control::SiteFile)->text();
    if (m_settings.urlFilePath.isEmpty()) {
        Prompter::warn(this, QStringLiteral("请指定导入文件路径！"));
        gotoControl(Control::SiteFile);
        return;
    }
    // The rules on screen, whatever the last Start read.
    if (readImportRules())
        Q_EMIT importRequested();
}

bool ControlPanel::startRun()
{
    if (!readControls(true))
        return false;
    QString proxyError;
    auto proxies = m_settings.proxyRotation(&proxyError);
    if (!proxies) {
        Prompter::warn(this, QStringLiteral("代理设置无法使用：") + proxyError);
        return false;
    }
    QString caError;
    const auto caFile = m_settings.caFilePath(&caError);
    if (!caFile) {
        Prompter::warn(this, QStringLiteral("CA 证书文件无法使用：") + caError);
        return false;
    }
    Q_EMIT proxiesChosen(std::move(proxies));
    Q_EMIT caFileChosen(*caFile);
    // Before the start: a run with nothing to do ends inside it and resets the button.
    button(Control::StartStop)->setText(QStringLiteral("停止查询"));
    m_runControl.start();
    return true;
}

void ControlPanel::startOrStop()
{
    if (!m_runControl.runStarted()) {
        startRun();
    } else {
        m_runControl.stop();
        button(Control::StartStop)->setText(QStringLiteral("开始查询"));
    }
}

void ControlPanel::pauseOrContinue()
{
    m_runControl.pauseContinue();
    button(Control::PauseContinue)
        ->setText(m_runControl.state() == RunState::Paused ? QStringLiteral("继续")
                                                           : QStringLiteral("暂停"));
}

void ControlPanel::applyDoubleQuote()
{
    // Workers read it during the run, so it changes at once.
    m_settings.doubleQuote = isChecked(Control::DoubleQuote) ? 1 : 0;
}

TextEncoding ControlPanel::encodingChoice() const
{
    return static_cast<TextEncoding>(qMax(0, m_encodingCombo->currentIndex()));
}

void ControlPanel::checkKinds(quint16 kinds)
{
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        setChecked(kKindBox[k], (kinds & (1u << k)) != 0);
}

void ControlPanel::setListCount(int rows)
{
    // An emptied list has nothing left to run.
    if (rows == 0)
        resetRun();
}
