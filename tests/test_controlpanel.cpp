/*
 * Drives a ControlPanel through its child widgets, found by object name, and checks what comes out
 * on the other side: the RunSettings record, the state of the RunControl, the settings file, the
 * message boxes and the signals. Each test calls open(), which builds a store and a panel over the
 * fixture's one record and run control. The signals of the panel and of the run control go into
 * one ordered log, which take() empties, so a check covers just what happened since the last
 * take(). Tests that look at saved values call saveSettings(), mostly through close(), before
 * stored() reads the file.
 */
#include "core/gbk.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "gui/controlpanel.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <utility>

namespace {

// What the panel asked of the rest of the program, and what the run control did, in order.
class RequestLog
{
public:
    // Connects without a context object, so a connection ends only with the panel. The log must
    // therefore outlive each panel it watches. A second watch on the same panel would log each of
    // its requests twice; open() avoids that by watching only the panel it has just built.
    void watch(ControlPanel &panel)
    {
        QObject::connect(&panel, &ControlPanel::importRequested, [this] { m_seen << "import"; });
        QObject::connect(&panel, &ControlPanel::cleanDuplicatesRequested,
            [this] { m_seen << "cleanDuplicates"; });
        QObject::connect(
            &panel, &ControlPanel::cleanInvalidRequested, [this] { m_seen << "cleanInvalid"; });
        QObject::connect(
            &panel, &ControlPanel::exportUrlsRequested, [this](ListOperations::UrlSet set) {
                // The set is logged as its number, so that the test can tell the three exports
                // apart: "exportUrls 0" comes from the entry for all URLs, 1 from the valid ones,
                // 2 from the invalid ones.
                m_seen << "exportUrls " + QByteArray::number(static_cast<int>(set));
            });
        QObject::connect(
            &panel, &ControlPanel::exportResultsRequested, [this] { m_seen << "exportResults"; });
        QObject::connect(
            &panel, &ControlPanel::requeryFailedRequested, [this] { m_seen << "requeryFailed"; });
    }
    // Called once per test, from SetUp and not from open(): the run control stays the same when
    // the panel is rebuilt, and a second connection would double "started" and "stopped".
    void watch(RunControl &control)
    {
        QObject::connect(&control, &RunControl::started, [this] { m_seen << "started"; });
        QObject::connect(&control, &RunControl::runStopped, [this] { m_seen << "stopped"; });
    }
    // Hands over the entries and leaves an empty list behind. A call whose result is dropped is
    // used to forget the entries of a preparing step, such as the "started" of a run.
    QList<QByteArray> take() { return std::exchange(m_seen, {}); }

private:
    // Shared by both watch() overloads, which is what keeps panel requests and run events in their
    // order relative to each other, as in "import", "started", "stopped", "exportResults".
    QList<QByteArray> m_seen;
};

// The check box of each query kind 1..13.
const char *const kKindBoxes[] = {nullptr, "googleLinksCheck", "baiduLinksCheck",
    "yahooCnLinksCheck", "sogouLinksCheck", "yahooSiteLinksCheck", "pageRankCheck",
    "baiduBacklinksCheck", "baiduNewsCheck", "googleNewsCheck", "sogouNewsCheck", "sosoNewsCheck",
    "yahooCnNewsCheck", "seoChinazLinksCheck"};

// The order of the fields is part of the fixture. Members are destroyed in reverse, so the panel
// goes first, then the store, the log, the run control and the settings it was built over. A new
// field that the panel uses belongs above it.
class ControlPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { frame.watch(runControl); }

    // Can be called again in one test, as BadCountsAreRepairedWhenSaved does. The panel and the
    // store are then new, but the settings record, the run control and the log carry on with what
    // they hold.
    ControlPanel &open()
    {
        // The old panel was built over the old store, so it has to go before the next assignment
        // destroys that store.
        panel.reset();
        // The application's store, opened at its start.
        store = std::make_unique<SettingsStore>();
        // Opened before the panel is built, because the panel shows the stored values as soon as
        // it exists; no test asks it to load them.
        store->open();
        panel = std::make_unique<ControlPanel>(settings, runControl, *store);
        frame.watch(*panel);
        panel->show();
        // Geometry is only settled once the window is exposed, and QApplication::focusWidget()
        // needs an active window. Without these two waits the focus and key checks could run too
        // early.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        return *panel;
    }
    // The window's close: the panel writes the settings, then goes, and the store with it.
    void close()
    {
        // Saving has to come while the panel and the store both exist; the destruction of the
        // panel is not relied on to write anything.
        panel->saveSettings();
        panel.reset();
        store.reset();
    }

    // Finds a control by object name and by type, so a control of another class counts as missing.
    // A miss is recorded as a failure and returned as null without ending the test; a caller that
    // must not go on with null asserts the pointer itself.
    template<typename T = QWidget>
    T *ctl(const char *id)
    {
        T *w = panel->findChild<T *>(QString::fromLatin1(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QLineEdit *edit(const char *id) { return ctl<QLineEdit>(id); }
    QCheckBox *box(const char *id) { return ctl<QCheckBox>(id); }
    QPushButton *button(const char *id) { return ctl<QPushButton>(id); }
    // Replaces the whole text in one step without key events, so a filter on typed keys does not
    // take part. Tests of what an edit accepts from the keyboard use QTest::keyClicks instead.
    void type(const char *id, const QString &text) { edit(id)->setText(text); }
    // Sends a real press and release to the middle of the control. A disabled button ignores it,
    // and a control that takes focus on a click gets the focus, which the checks of the focus
    // during a message box build on.
    void click(const char *id) { QTest::mouseClick(ctl(id), Qt::LeftButton); }
    // Gives an empty string when nothing has the focus, so a lost focus shows up as a plain
    // mismatch of names.
    QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Reads through a QSettings of its own, not through the fixture's store, so it also works
    // after close() has destroyed that store. A missing key gives an invalid QVariant, which
    // toInt() turns into 0.
    QVariant stored(const char *key)
    {
        return QSettings(config.path(), QSettings::IniFormat).value(QString::fromLatin1(key));
    }

    TempConfig config;
    // It is never passed to the panel: being alive is enough for the panel's message boxes and
    // file choices to be recorded here instead of waiting for a user.
    RecordingPrompter prompter;
    RunSettings settings;
    // Built over the settings record, which has to be declared above it.
    RunControl runControl {settings};
    RequestLog frame;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ControlPanel> panel;
};

// Every control with a caption gets at least the room its caption asks for, at the panel's
// font and at one and a half times it, and no two controls overlap.
TEST_F(ControlPanelTest, EveryCaptionIsWhole)
{
    open();
    // A copy taken before any scaling. Both passes start from it, so the second one runs at 9 *
    // 1.5 = 13.5 points.
    const QFont font = panel->font();
    EXPECT_EQ(font.pointSize(), 9);
    // SimSun where it is installed, else an installed font that has the panel's characters.
    EXPECT_TRUE(QFontDatabase::families().contains(font.family())) << font.family().toStdString();
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'网')) << font.family().toStdString();
    // SimSun can be listed under its Chinese or its Latin family name, so both have to be absent
    // before the substitute is expected to be a CJK family.
    if (!QFontDatabase::families().contains(QStringLiteral("宋体"))
        && !QFontDatabase::families().contains(QStringLiteral("SimSun"))) {
        EXPECT_TRUE(font.family().contains(QLatin1String("CJK"))) << font.family().toStdString();
    }

    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * scale);
        panel->setFont(scaled);
        // The new font changes the size hint. The panel takes that size, and the pending layout
        // work is then run, so that the positions read below belong to this scale and not to the
        // one before.
        panel->resize(panel->sizeHint());
        QCoreApplication::processEvents();
        ASSERT_GE(panel->width(), panel->minimumSizeHint().width());

        QList<QWidget *> shown;
        // The search goes through all levels, so it also meets the inner widgets of compound
        // controls. Hidden ones and windows of their own, such as popups, take no room on the
        // panel and are left out.
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            if (w->isVisible() && w->parentWidget() && !w->isWindow()
                && (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                    || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)))
                shown << w;
        }
        // Keeps the loop below from passing on an empty or short list, for instance if the filter
        // above stopped matching.
        ASSERT_GT(shown.size(), 40);
        for (QWidget *w : shown) {
            // Read as a property because labels, buttons and edits share the name without a common
            // base class that has it. A combo box has no "text" property and gives an empty
            // string.
            const QString text = w->property("text").toString();
            const std::string what
                = (w->objectName().isEmpty() ? text : w->objectName()).toStdString();
            // Controls may sit in nested containers with their own coordinates, so each rectangle
            // is brought into the panel's coordinates before any two are compared.
            const QRect r(w->mapTo(panel.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(panel->rect().contains(r)) << what;
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                // An edit's hint is a width for any text: a number edit has room for its
                // digits instead.
                const int digits = e->objectName() == QLatin1String("filterMinEdit")
                        || e->objectName() == QLatin1String("filterMaxEdit")
                    ? 5
                    : e->objectName().startsWith(QLatin1String("length")) ? 3
                    : e->objectName() == QLatin1String("threadCountEdit")
                        || e->objectName() == QLatin1String("intervalEdit")
                    ? 8
                    : 0;
                // The digits above are 5 for a filter edit, 3 for a length edit, 8 for the thread
                // and interval edits and 0 for the others. With 0 the required width is that of an
                // empty string, so an edit such as the path box has nothing to meet here.
                QStyleOptionFrame option;
                option.initFrom(e);
                // The style's contents rectangle leaves out the frame. Measuring the whole widget
                // would count border pixels as room for digits.
                const QRect inside
                    = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
                EXPECT_GE(inside.width(),
                    QFontMetrics(e->font()).horizontalAdvance(QString(digits, QLatin1Char('0'))))
                    << what;
                // Edits skip the size hint and the overlap loop as the outer control, but they
                // still take part as the other one, so a label or a button lying over an edit is
                // found.
                continue;
            }
            EXPECT_GE(w->width(), w->sizeHint().width()) << what;
            EXPECT_GE(w->height(), w->sizeHint().height()) << what;
            if (!text.isEmpty() && !qobject_cast<QComboBox *>(w)) {
                // Compares with the caption's own width, apart from the size hint, so a control
                // whose hint came out too small would still fail here.
                EXPECT_GE(w->width(), QFontMetrics(w->font()).horizontalAdvance(text)) << what;
            }
            for (QWidget *other : shown) {
                // A child lies inside its ancestor by design, so such pairs intersect without
                // being an overlap.
                if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other))
                    continue;
                const QRect o(other->mapTo(panel.get(), QPoint(0, 0)), other->size());
                EXPECT_FALSE(r.intersects(o))
                    << what << " overlaps " << other->objectName().toStdString()
                    << other->property("text").toString().toStdString();
            }
        }
    }
}

// The controls' kinds, captions and arrangement: lines of controls from left to right, the
// lines from top to bottom.
TEST_F(ControlPanelTest, ControlsKeepTheirPlacesAndCaptions)
{
    open();
    // An empty text means that the caption is not compared; it is used for the edits, which hold
    // values instead of captions.
    const struct
    {
        const char *id;
        const char *type;
        QString text;
    } cases[] = {
        {"siteFileLabel", "QLabel", QStringLiteral("网址文件:")},
        {"siteFileEdit", "QLineEdit", {}},
        {"browseButton", "QToolButton", QStringLiteral("...")},
        {"ignoreEdit", "QLineEdit", {}},
        {"lengthMinEdit", "QLineEdit", {}},
        {"lengthMaxEdit", "QLineEdit", {}},
        {"threadCountEdit", "QLineEdit", {}},
        {"intervalEdit", "QLineEdit", {}},
        {"withWwwCheck", "QCheckBox", QStringLiteral("补全www.前缀")},
        {"doubleQuoteCheck", "QCheckBox", QStringLiteral("双引号")},
        {"googleLinksCheck", "QCheckBox", QStringLiteral("google")},
        {"baiduLinksCheck", "QCheckBox", QStringLiteral("百度外链")},
        {"yahooCnLinksCheck", "QCheckBox", QStringLiteral("sitemap.cn.yahoo.com")},
        {"sogouLinksCheck", "QCheckBox", QStringLiteral("sogou.com")},
        {"yahooSiteLinksCheck", "QCheckBox", QStringLiteral("Yahoo.com")},
        {"pageRankCheck", "QCheckBox", QStringLiteral("PR")},
        {"baiduBacklinksCheck", "QCheckBox", QStringLiteral("百度反链")},
        {"seoChinazLinksCheck", "QCheckBox", QStringLiteral("SEOCHINAZ反链")},
        {"baiduNewsCheck", "QCheckBox", QStringLiteral("News.baidu.com")},
        {"googleNewsCheck", "QCheckBox", QStringLiteral("News.google.com.hk")},
        {"sogouNewsCheck", "QCheckBox", QStringLiteral("News.sogou.com")},
        {"sosoNewsCheck", "QCheckBox", QStringLiteral("News.soso.com")},
        {"yahooCnNewsCheck", "QCheckBox", QStringLiteral("News.cn.yahoo.com")},
        {"importButton", "QPushButton", QStringLiteral("导入网址")},
        {"startButton", "QPushButton", QStringLiteral("开始查询")},
        {"pauseButton", "QPushButton", QStringLiteral("暂停")},
        {"moreButton", "QToolButton", QStringLiteral("[ 更多操作 ]")},
        {"filterMinEdit", "QLineEdit", {}},
        {"filterMaxEdit", "QLineEdit", {}},
    };
    for (const auto &c : cases) {
        // Looked up as a plain QWidget on purpose: the name alone decides here, and the class is
        // then compared exactly, so a subclass with its own meta-object would fail.
        QWidget *w = ctl(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.type) << c.id;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(w->property("text").toString(), c.text) << c.id;
        }
    }
    // Ties the panel's kind numbers to the object names in kKindBoxes, whose entry 0 is a filler
    // so that the index is the kind. Other tests reach the boxes through that table and depend on
    // this match.
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        EXPECT_EQ(panel->kindBox(k), box(kKindBoxes[k])) << k;

    // Gives the place of a control in panel coordinates. A missing control has already been
    // reported by ctl() and yields an empty rectangle.
    const auto at = [this](const char *id) {
        QWidget *w = ctl(id);
        return w ? QRect(w->mapTo(panel.get(), QPoint(0, 0)), w->size()) : QRect();
    };
    const std::vector<std::vector<const char *>> lines = {
        {"siteFileLabel", "siteFileEdit", "encodingCombo", "browseButton"},
        {"ignoreEdit"},
        {"lengthMinEdit", "lengthMaxEdit"},
        {"threadCountEdit"},
        {"intervalEdit"},
        {"withWwwCheck", "doubleQuoteCheck"},
        {"googleLinksCheck", "baiduLinksCheck", "yahooCnLinksCheck"},
        {"sogouLinksCheck", "yahooSiteLinksCheck", "pageRankCheck"},
        {"baiduBacklinksCheck", "seoChinazLinksCheck"},
        {"baiduNewsCheck", "googleNewsCheck"},
        {"sogouNewsCheck", "sosoNewsCheck"},
        {"yahooCnNewsCheck"},
        {"importButton", "startButton", "pauseButton"},
        {"moreButton"},
        {"filterItemCombo"},
        {"filterMinEdit", "filterMaxEdit"},
    };
    // Starts at -1 so that a control at position 0 passes, as 0 > -1. Bottoms are inclusive: after
    // a line whose lowest control ends at 30, the next line must start at 31 or further down.
    int lastBottom = -1;
    for (const auto &line : lines) {
        // Only the first control is compared with the line above. The others are tied to it by
        // their centres, and the lowest bottom of the whole line becomes the limit for the next
        // one.
        const QRect first = at(line.front());
        EXPECT_GT(first.top(), lastBottom) << line.front();
        int lastRight = -1;
        for (const char *id : line) {
            const QRect r = at(id);
            // Controls of one line differ in height, and the centre of a rectangle is rounded to
            // whole pixels, so the centres may be up to 2 apart.
            EXPECT_NEAR(r.center().y(), first.center().y(), 2) << id;
            // Strictly to the right of the one before, so the order in the table is the order on
            // screen, and two controls of a line share no pixel column.
            EXPECT_GT(r.left(), lastRight) << id;
            lastRight = r.right();
            lastBottom = std::max(lastBottom, r.bottom());
        }
    }
    // The boxes of a group stand in columns; the edits after the captions line up.
    EXPECT_EQ(at("googleLinksCheck").left(), at("sogouLinksCheck").left());
    EXPECT_EQ(at("baiduLinksCheck").left(), at("yahooSiteLinksCheck").left());
    EXPECT_EQ(at("baiduNewsCheck").left(), at("yahooCnNewsCheck").left());
    EXPECT_EQ(at("googleNewsCheck").left(), at("sosoNewsCheck").left());
    EXPECT_EQ(at("siteFileEdit").left(), at("ignoreEdit").left());
    EXPECT_EQ(at("siteFileEdit").left(), at("threadCountEdit").left());
    EXPECT_EQ(at("siteFileEdit").left(), at("withWwwCheck").left());
    // The run's buttons and the menu sit at the right.
    EXPECT_EQ(at("moreButton").right(), at("pauseButton").right());

    auto *encoding = ctl<QComboBox>("encodingCombo");
    ASSERT_NE(encoding, nullptr);
    EXPECT_FALSE(encoding->isEditable());
    ASSERT_EQ(encoding->count(), 3);
    EXPECT_EQ(encoding->itemText(0), QStringLiteral("自动"));
    EXPECT_EQ(encoding->itemText(1), QStringLiteral("GBK"));
    EXPECT_EQ(encoding->itemText(2), QStringLiteral("UTF-8"));
    EXPECT_EQ(encoding->currentIndex(), 0) << "automatic at first start";
    // This label is looked up by its caption, not by an object name, so a change of the caption
    // breaks the search.
    const auto labels = panel->findChildren<QLabel *>();
    const auto encodingLabel = std::find_if(labels.begin(), labels.end(),
        [](const QLabel *l) { return l->text() == QStringLiteral("编码:"); });
    ASSERT_NE(encodingLabel, labels.end());
    EXPECT_LT(at("siteFileEdit").right(), (*encodingLabel)->mapTo(panel.get(), QPoint(0, 0)).x());
    EXPECT_LT((*encodingLabel)->mapTo(panel.get(), QPoint(0, 0)).x(), at("encodingCombo").left());

    auto *combo = ctl<QComboBox>("filterItemCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // One entry for no filter and one for each of the 13 kinds, which makes the index of an entry
    // the number of its kind.
    ASSERT_EQ(combo->count(), 14);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("不过滤"));
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        EXPECT_EQ(combo->itemText(k), QueryKinds::title(k));
    // The loop above compares with QueryKinds::title() alone; one literal title makes sure that
    // the two do not merely agree on a wrong list.
    EXPECT_EQ(combo->itemText(4), QStringLiteral("sogou.com"));

    EXPECT_FALSE(button("pauseButton")->isEnabled());
    EXPECT_EQ(button("pauseButton")->text(), QStringLiteral("暂停"));
}

// The titles in force reach the boxes that show a title (capitalised where the box does) and
// the filter's entries; the boxes with a caption of their own keep it.
TEST_F(ControlPanelTest, KindTitlesChangeTheirBoxesAndFilterEntries)
{
    open();
    // A list counted from 0 for kinds counted from 1: kind k has titles[k - 1]. Each title is
    // different, so one that lands on the wrong box or entry is noticed.
    QStringList titles;
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        titles << QStringLiteral("t%1.example").arg(k);
    auto *combo = ctl<QComboBox>("filterItemCombo");
    // Chosen before the titles change, since a combo box that is cleared and filled again would
    // lose its selection.
    combo->setCurrentIndex(4);
    panel->setKindTitles(titles);
    // Kinds 1 and 2 have captions of their own and ignore the titles. Kinds 5 and 9 show theirs
    // with a capital, so "t5.example" becomes "T5.example", while 3, 7 and 13 take it as it is.
    const struct
    {
        int kind;
        QString caption;
    } cases[] = {
        {1, QStringLiteral("google")},
        {2, QStringLiteral("百度外链")},
        {3, QStringLiteral("t3.example")},
        {5, QStringLiteral("T5.example")},
        {7, QStringLiteral("t7.example")},
        {9, QStringLiteral("T9.example")},
        {13, QStringLiteral("t13.example")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(box(kKindBoxes[c.kind])->text(), c.caption) << c.kind;
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        EXPECT_EQ(combo->itemText(k), titles[k - 1]) << k;
    EXPECT_EQ(combo->itemText(0), QStringLiteral("不过滤"));
    EXPECT_EQ(combo->currentIndex(), 4) << "the chosen entry stays chosen";

    // A longer title still shows whole.
    titles[8] = QStringLiteral("a-much-longer-news-service.example.com.hk");
    panel->setKindTitles(titles);
    // titles[8] is kind 9, the box measured below. The first pass lets the layout take in the
    // longer caption, so that the size hint grows; the second applies the new panel size.
    QCoreApplication::processEvents();
    panel->resize(panel->sizeHint());
    QCoreApplication::processEvents();
    EXPECT_GE(box(kKindBoxes[9])->width(), box(kKindBoxes[9])->sizeHint().width());
}

TEST_F(ControlPanelTest, DigitEditsTakeDigitsOnlyAndCountEditsTakeAnything)
{
    open();
    for (const char *id : {"lengthMinEdit", "lengthMaxEdit", "filterMinEdit", "filterMaxEdit",
             "threadCountEdit", "intervalEdit"}) {
        QLineEdit *e = edit(id);
        EXPECT_EQ(e->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << id;
        e->clear();
        e->setFocus();
        // Typed key by key, so the edit can refuse single characters: a digit edit drops the minus
        // and the letter and ends with "12". The count edits keep all of it, which is how a value
        // such as "-1" can get as far as the check at Start.
        QTest::keyClicks(e, QStringLiteral("-1a2"));
        const bool digitsOnly
            = QByteArray(id) != "threadCountEdit" && QByteArray(id) != "intervalEdit";
        EXPECT_EQ(e->text(), digitsOnly ? QStringLiteral("12") : QStringLiteral("-1a2")) << id;
    }
    type("threadCountEdit", QStringLiteral("  7x"));
    // itemInt() reads the number at the front of the text: blanks before it and letters after it
    // do no harm. Text that does not begin with a number gives 0, so "abc" as a thread count is
    // refused at Start in the same way as "0".
    EXPECT_EQ(ControlPanel::itemInt(edit("threadCountEdit")), 7);
    type("threadCountEdit", QStringLiteral("x7"));
    EXPECT_EQ(ControlPanel::itemInt(edit("threadCountEdit")), 0);
}

TEST_F(ControlPanelTest, TabVisitsTheControlsInLayoutOrder)
{
    open();
    const char *const order[] = {"siteFileEdit", "encodingCombo", "browseButton", "ignoreEdit",
        "lengthMinEdit", "lengthMaxEdit", "threadCountEdit", "intervalEdit", "withWwwCheck",
        "doubleQuoteCheck", "googleLinksCheck", "baiduLinksCheck", "yahooCnLinksCheck",
        "sogouLinksCheck", "yahooSiteLinksCheck", "pageRankCheck", "baiduBacklinksCheck",
        "seoChinazLinksCheck", "baiduNewsCheck", "googleNewsCheck", "sogouNewsCheck",
        "sosoNewsCheck", "yahooCnNewsCheck", "importButton", "startButton", "pauseButton",
        "moreButton", "filterItemCombo", "filterMinEdit", "filterMaxEdit"};
    button("pauseButton")->setEnabled(true); // a disabled button is skipped by Tab
    ctl("siteFileEdit")->setFocus();
    ASSERT_EQ(focusName(), QStringLiteral("siteFileEdit"));
    QStringList visited;
    // The name is noted before each Tab, so the last Tab leaves the last control of the list; the
    // check after the loop then sees whether the focus came back to the first.
    for (std::size_t i = 0; i < std::size(order); ++i) {
        visited << focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList expected;
    for (const char *id : order)
        expected << QString::fromLatin1(id);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(focusName(), QStringLiteral("siteFileEdit")) << "wraps round";
}

TEST_F(ControlPanelTest, StartRefusesBadSettings)
{
    // Each case has one bad value and good ones elsewhere, so the message names the check that
    // refused. The counts move the focus to their edit before the box appears; the length check
    // leaves it on Start, where the click put it, and moves it afterwards.
    const struct
    {
        const char *name;
        const char *threads, *interval, *lmin, *lmax;
        QString text;
        bool warning;
        QString focusAtBox; // the focus while the box is shown
        QString focusAfter;
    } cases[] = {
        {"interval", "5", "-1", "1", "63", QStringLiteral("单次查询间隔时间不能小于0秒。"), false,
            QStringLiteral("intervalEdit"), QStringLiteral("intervalEdit")},
        {"lengths", "5", "0", "5", "3", QStringLiteral("域名尺寸范围无效！"), true,
            QStringLiteral("startButton"), QStringLiteral("lengthMinEdit")},
        {"no threads", "0", "0", "1", "63", QStringLiteral("线程数量至少大于0。"), false,
            QStringLiteral("threadCountEdit"), QStringLiteral("threadCountEdit")},
        {"negative threads", "-4", "0", "1", "63", QStringLiteral("线程数量至少大于0。"), false,
            QStringLiteral("threadCountEdit"), QStringLiteral("threadCountEdit")},
        {"threads not a number", "abc", "0", "1", "63", QStringLiteral("线程数量至少大于0。"),
            false, QStringLiteral("threadCountEdit"), QStringLiteral("threadCountEdit")},
    };
    open();
    QString focusAtBox;
    // Called while the box is up, which is the only moment to see the focus at that point. It
    // writes into a local of this test, so it must not be called after the test body ends.
    prompter.onMessageBox = [&](const RecordingPrompter::Box &) { focusAtBox = focusName(); };
    for (const auto &c : cases) {
        prompter.clear();
        type("threadCountEdit", QString::fromLatin1(c.threads));
        type("intervalEdit", QString::fromLatin1(c.interval));
        type("lengthMinEdit", QString::fromLatin1(c.lmin));
        type("lengthMaxEdit", QString::fromLatin1(c.lmax));
        // Puts the focus on a control that no case expects, so that a focus left over from the
        // case before cannot pass as the result of this one.
        ctl("siteFileEdit")->setFocus();
        click("startButton");

        // Asserted, not just expected, because the next line takes the first box of the list.
        ASSERT_EQ(prompter.boxes.size(), 1) << c.name;
        const auto &b = prompter.boxes[0];
        EXPECT_EQ(b.text, c.text) << c.name;
        EXPECT_EQ(b.owner, panel.get()) << c.name;
        EXPECT_FALSE(b.askCancel) << c.name;
        if (c.warning) {
            EXPECT_EQ(b.icon, Prompter::Icon::Warning) << c.name;
        } else {
            EXPECT_EQ(b.icon, Prompter::Icon::None) << c.name;
            EXPECT_EQ(b.title, QString()) << c.name;
        }
        EXPECT_EQ(focusAtBox, c.focusAtBox) << c.name;
        EXPECT_EQ(focusName(), c.focusAfter) << c.name;
        if (c.focusAfter == QLatin1String("lengthMinEdit")) {
            // Besides the focus, the length check selects the text of the edit, so typing replaces
            // the bad value at once.
            EXPECT_EQ(edit("lengthMinEdit")->selectedText(), QStringLiteral("5")) << c.name;
        }

        EXPECT_FALSE(runControl.runStarted()) << c.name;
        EXPECT_EQ(runControl.state(), RunState::Stopped) << c.name;
        EXPECT_EQ(button("startButton")->text(), QStringLiteral("开始查询")) << c.name;
        EXPECT_TRUE(frame.take().isEmpty()) << c.name;
    }
    // What was read before the failing check keeps its new value.
    EXPECT_EQ(settings.lengthMin, 1);
    // The last case fails on the thread count with "0" in the interval edit and "1" as the lower
    // length. The record has these, not the -1 and the 5 typed in the earlier cases.
    EXPECT_EQ(settings.intervalSeconds, 0);
}

TEST_F(ControlPanelTest, ImportNeedsAPathAndUsesTheSettingsAsTheyStand)
{
    open();
    // An empty path is refused by the panel itself, before any request goes out.
    type("siteFileEdit", QString());
    click("importButton");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("请指定导入文件路径！"));
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(focusName(), QStringLiteral("siteFileEdit"));
    EXPECT_TRUE(frame.take().isEmpty());

    // Every rule of the import is the one on screen, whatever the last Start read.
    prompter.clear();
    const QString path = config.writeFile(QStringLiteral("sites.txt"), "a.com\r\n");
    type("siteFileEdit", path);
    type("ignoreEdit", QStringLiteral("NewWords"));
    type("lengthMinEdit", QStringLiteral("2"));
    type("lengthMaxEdit", QStringLiteral("9"));
    box("withWwwCheck")->setChecked(true);
    box("doubleQuoteCheck")->setChecked(true);
    // Toggled so that the box differs from the record whatever the default is; otherwise the check
    // that Import leaves the kinds alone could pass without proving anything.
    box("baiduLinksCheck")->setChecked(!box("baiduLinksCheck")->isChecked());
    ctl<QComboBox>("encodingCombo")->setCurrentIndex(2);
    const bool kind2 = settings.kind(2);
    // The panel only asks for the import by its signal; it does not load the list. What the test
    // checks is that the settings on screen have reached the record: index 2 of the encoding box
    // as Utf8 and "NewWords" lower-cased.
    click("importButton");
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(frame.take(), QList<QByteArray>({"import"}));
    EXPECT_EQ(settings.urlFilePath, path);
    EXPECT_EQ(settings.withWww, 1);
    EXPECT_EQ(settings.doubleQuote, 1);
    EXPECT_EQ(settings.siteFileEncoding, TextEncoding::Utf8);
    EXPECT_EQ(settings.ignoreText, QByteArray("newwords"));
    EXPECT_EQ(settings.lengthMin, 2);
    EXPECT_EQ(settings.lengthMax, 9);
    EXPECT_EQ(settings.kind(2), kind2) << "the kinds are read at Start";
    // Pause belongs to a run, not to a list.
    EXPECT_FALSE(button("pauseButton")->isEnabled());
}

// While a run is on, or the workers of a stopped one still end, no list takes the place of the
// rows they answer: Import and a dropped file are refused, the path box keeps its file.
TEST_F(ControlPanelTest, ImportIsRefusedWhileARunIsOn)
{
    open();
    const QString path = config.writeFile(QStringLiteral("sites.txt"), "a.com\r\n");
    type("siteFileEdit", path);
    click("startButton");
    // Without a run the refusals below would prove nothing, so the test ends here if Start did not
    // work.
    ASSERT_TRUE(runControl.runStarted());
    // Drops the "started" of the preparation, so that an empty log below means that no import was
    // requested.
    frame.take();
    const QString other = config.writeFile(QStringLiteral("other.txt"), "b.com\r\n");
    // Three ways to ask for a list, which must all end in the same single warning. The dropped
    // file is a different one from the file in the path box, so a path replaced in spite of the
    // refusal would be seen.
    const struct
    {
        const char *name;
        std::function<void()> ask;
    } asks[] = {
        {"Import", [&] { click("importButton"); }},
        {"Enter in the path box", [&] { QTest::keyClick(edit("siteFileEdit"), Qt::Key_Return); }},
        {"a dropped file", [&] { panel->importFile(other); }},
    };
    for (const auto &a : asks) {
        prompter.clear();
        a.ask();
        ASSERT_EQ(prompter.boxes.size(), 1) << a.name;
        EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("正在查询，不能导入网址。请先停止查询。"))
            << a.name;
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning) << a.name;
        EXPECT_TRUE(frame.take().isEmpty()) << a.name;
        EXPECT_EQ(edit("siteFileEdit")->text(), path) << a.name;
    }

    // Stopped, with a worker still at its page.
    runControl.workerStarted(1);
    // The same button stops the run. runStarted() is then false, yet the worker reported just
    // before still holds the import back, with a message of its own that asks the user to wait.
    click("startButton");
    ASSERT_FALSE(runControl.runStarted());
    frame.take();
    prompter.clear();
    click("importButton");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(
        prompter.boxes[0].text, QStringLiteral("还有正在运行的线程，请等它们结束后再导入网址。"));
    EXPECT_TRUE(frame.take().isEmpty());
    // Once that worker is reported as ended, the same click goes through. The import depends on
    // both conditions: no run on, and no worker left.
    runControl.workerEnded(0);
    prompter.clear();
    click("importButton");
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(frame.take(), QList<QByteArray>({"import"}));
}

TEST_F(ControlPanelTest, BrowseSetsThePathOnlyWhenConfirmed)
{
    open();
    type("siteFileEdit", QStringLiteral("/old/sites.txt"));
    // The record gets the same path as the edit, so that the test can see a cancelled choice leave
    // both of them alone.
    settings.urlFilePath = QStringLiteral("/old/sites.txt");
    click("browseButton"); // nothing queued: cancelled
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(prompter.fileChoices[0].kind, RecordingPrompter::FileChoice::Kind::Open);
    EXPECT_EQ(prompter.fileChoices[0].filter, QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(prompter.fileChoices[0].owner, panel.get());
    EXPECT_EQ(edit("siteFileEdit")->text(), QStringLiteral("/old/sites.txt"));
    EXPECT_EQ(settings.urlFilePath, QStringLiteral("/old/sites.txt"));

    // Gives the next file choice an answer. A confirmed choice goes to the edit and to the record
    // at once, while a path typed into the edit reaches the record only with a later step such as
    // Import.
    prompter.queueOpenFileName(QStringLiteral("/new/站点.txt"));
    click("browseButton");
    EXPECT_EQ(edit("siteFileEdit")->text(), QStringLiteral("/new/站点.txt"));
    EXPECT_EQ(settings.urlFilePath, QStringLiteral("/new/站点.txt"));
    EXPECT_TRUE(frame.take().isEmpty()) << "nothing is loaded before Import";
}

// The open choice starts at the file the path box names, else in its folder.
TEST_F(ControlPanelTest, BrowseStartsAtThePathBoxsFile)
{
    open();
    const QString file = config.writeFile(QStringLiteral("sites.txt"), "a.example\r\n");
    // An existing file is the start itself. For "gone.txt" in an existing folder it is that
    // folder. If the folder does not exist either, or the box is empty, the start path is empty.
    const struct
    {
        QString pathBox;
        QString start;
    } cases[] = {
        {file, file},
        {config.dir() + QStringLiteral("/gone.txt"), config.dir()},
        {config.dir() + QStringLiteral("/no/such/folder/s.txt"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        prompter.clear();
        type("siteFileEdit", c.pathBox);
        click("browseButton");
        ASSERT_EQ(prompter.fileChoices.size(), 1);
        EXPECT_EQ(prompter.fileChoices[0].startPath, c.start) << c.pathBox.toStdString();
    }
}

// Enter in the path box is Import; the shortcut keys press the buttons.
TEST_F(ControlPanelTest, EnterAndShortcutsActLikeTheButtons)
{
    open();
    type("siteFileEdit", QStringLiteral("/some/sites.txt"));
    // The path need not exist for this test: the panel checks that there is one, stores it in the
    // record and sends the request.
    QTest::keyClick(edit("siteFileEdit"), Qt::Key_Return);
    EXPECT_EQ(frame.take(), QList<QByteArray>({"import"}));
    EXPECT_EQ(settings.urlFilePath, QStringLiteral("/some/sites.txt"));

    QStringList names;
    // The list is compared as a whole, so the order of shortcutActions() matters here. toString()
    // gives the portable form of a key, the same on every platform.
    for (QAction *a : panel->shortcutActions())
        names << a->objectName() + QLatin1Char(' ') + a->shortcut().toString();
    EXPECT_EQ(names,
        QStringList({QStringLiteral("actionImportSites Ctrl+I"),
            QStringLiteral("actionStartStop F5"), QStringLiteral("actionExportResults Ctrl+E")}));
    EXPECT_EQ(button("importButton")->toolTip(), QStringLiteral("快捷键: Ctrl+I"));
    EXPECT_EQ(button("startButton")->toolTip(), QStringLiteral("快捷键: F5"));

    // The keys, with the focus on another control.
    edit("ignoreEdit")->setFocus();
    // Sent to an edit that has nothing to do with these commands, so the keys must work wherever
    // the focus is in the panel. F5 follows the state of the run: the first press starts it and
    // the second stops it.
    QTest::keyClick(edit("ignoreEdit"), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(edit("ignoreEdit"), Qt::Key_F5);
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("停止查询"));
    QTest::keyClick(edit("ignoreEdit"), Qt::Key_F5);
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("开始查询"));
    QTest::keyClick(edit("ignoreEdit"), Qt::Key_E, Qt::ControlModifier);
    // One comparison for the whole sequence shows that each key acted once and in order.
    EXPECT_EQ(frame.take(), QList<QByteArray>({"import", "started", "stopped", "exportResults"}));
}

TEST_F(ControlPanelTest, MoreMenuCommandsPostTheirRequests)
{
    open();
    auto *more = ctl<QToolButton>("moreButton");
    ASSERT_NE(more, nullptr);
    // Flat until hovered, its menu open at the press.
    EXPECT_TRUE(more->autoRaise());
    EXPECT_EQ(more->popupMode(), QToolButton::InstantPopup);
    QMenu *menu = more->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("更多操作"));

    QStringList layout;
    // A separator has no text or name of its own and is written as "-", so the grouping of the
    // menu is checked together with its entries.
    for (QAction *a : menu->actions())
        layout << (a->isSeparator() ? QStringLiteral("-")
                                    : a->text() + QLatin1Char(' ') + a->objectName());
    EXPECT_EQ(layout,
        QStringList({QStringLiteral("清理重复 actionCleanDuplicates"),
            QStringLiteral("清理无效 actionCleanInvalid"), QStringLiteral("-"),
            QStringLiteral("导出无效网址 actionExportInvalidUrls"),
            QStringLiteral("导出有效网址 actionExportValidUrls"),
            QStringLiteral("导出所有网址 actionExportAllUrls"), QStringLiteral("-"),
            QStringLiteral("导出查询结果 actionExportResults"), QStringLiteral("-"),
            QStringLiteral("重新查询失败项 actionRequeryFailed")}));

    const struct
    {
        const char *action;
        QByteArray request;
    } cases[] = {
        {"actionCleanDuplicates", "cleanDuplicates"},
        {"actionCleanInvalid", "cleanInvalid"},
        {"actionExportInvalidUrls", "exportUrls 2"},
        {"actionExportValidUrls", "exportUrls 1"},
        {"actionExportAllUrls", "exportUrls 0"},
        {"actionExportResults", "exportResults"},
        {"actionRequeryFailed", "requeryFailed"},
    };
    for (const auto &c : cases) {
        // The actions are searched among the children of the menu, so they must be owned by it.
        // trigger() runs an action without opening the menu.
        auto *action = menu->findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        action->trigger();
        EXPECT_EQ(frame.take(), QList<QByteArray>({c.request})) << c.action;
    }

    // Through the menu itself: the sixth entry counting separators out is "导出所有网址".
    QTimer::singleShot(0, panel.get(), [] {
        // Runs inside the event loop of the open menu: click() on a button with an instant popup
        // returns only when the menu closes. That is why the keys are queued before the click;
        // after it they would come too late.
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        // The first Down goes to the first entry and later ones pass over separators. Five presses
        // go through the two clean-up entries, the invalid and the valid URLs, and stop at all
        // URLs, hence "exportUrls 0".
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    more->click();
    EXPECT_EQ(frame.take(), QList<QByteArray>({"exportUrls 0"}));
}

TEST_F(ControlPanelTest, RunStatesFollowTheButtons)
{
    open();
    type("threadCountEdit", QStringLiteral("45"));
    type("siteFileEdit", config.writeFile(QStringLiteral("s.txt"), "a.com\r\n"));
    click("importButton");
    EXPECT_FALSE(button("pauseButton")->isEnabled()) << "no run yet";
    frame.take();

    // Above the cap the box shows the limit that runs.
    click("startButton");
    EXPECT_EQ(runControl.state(), RunState::Running);
    EXPECT_TRUE(runControl.runStarted());
    // 45 was typed and Start cuts it to 30 in the limit, the count and the edit alike. The cut
    // belongs to Start: SettingsSurviveARestart saves and loads 45 unchanged, because it never
    // starts a run.
    EXPECT_EQ(settings.threadLimit, 30);
    EXPECT_EQ(settings.threadCount, 30);
    EXPECT_EQ(edit("threadCountEdit")->text(), QStringLiteral("30"));
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("停止查询"));
    EXPECT_TRUE(button("pauseButton")->isEnabled());
    EXPECT_EQ(frame.take(), QList<QByteArray>({"started"}));

    click("pauseButton");
    EXPECT_EQ(runControl.state(), RunState::Paused);
    EXPECT_EQ(button("pauseButton")->text(), QStringLiteral("继续"));
    click("pauseButton");
    EXPECT_EQ(runControl.state(), RunState::Running);
    EXPECT_EQ(button("pauseButton")->text(), QStringLiteral("暂停"));
    click("pauseButton");
    click("pauseButton");
    EXPECT_EQ(settings.threadLimit, 30) << "Continue never grows the limit";

    // Stop during a pause: the run's reset disables Pause.
    click("pauseButton");
    click("startButton");
    EXPECT_EQ(runControl.state(), RunState::Stopped);
    EXPECT_FALSE(runControl.runStarted());
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("开始查询"));
    // Pausing and continuing leave no entry in the log, so "stopped" is all that has come since
    // the log was last emptied.
    EXPECT_EQ(frame.take(), QList<QByteArray>({"stopped"}));
    EXPECT_FALSE(button("pauseButton")->isEnabled());

    // The next run (a continued one) can be paused at once, and its button says so.
    click("startButton");
    EXPECT_EQ(settings.threadLimit, 30) << "the next Start sets the limit again";
    EXPECT_TRUE(button("pauseButton")->isEnabled());
    EXPECT_EQ(button("pauseButton")->text(), QStringLiteral("暂停"));
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("停止查询"));
    // An empty list ends the run without a click: runStarted() turns false and both buttons go
    // back. state() still says Running for the moment, so code that asks whether a run is on must
    // use runStarted().
    panel->setListCount(0);
    EXPECT_FALSE(runControl.runStarted());
    EXPECT_FALSE(button("pauseButton")->isEnabled());
    EXPECT_EQ(button("startButton")->text(), QStringLiteral("开始查询"));
    EXPECT_EQ(runControl.state(), RunState::Running) << "the word stays; the next tick ends";
}

TEST_F(ControlPanelTest, DoubleQuoteBoxActsAtOnceOtherBoxesAtStart)
{
    open();
    // The test works from the value it finds, whatever the default is. Each click must reach the
    // record at once, so the second one brings the old value back.
    const int before = settings.doubleQuote;
    click("doubleQuoteCheck");
    EXPECT_EQ(settings.doubleQuote, before ? 0 : 1);
    click("doubleQuoteCheck");
    EXPECT_EQ(settings.doubleQuote, before);

    const bool google = settings.kind(1);
    const bool news = settings.kind(9);
    click("googleLinksCheck");
    click("googleNewsCheck");
    // The boxes have changed, but the record still has the old kinds. Only the click on Start
    // below reads them in.
    EXPECT_EQ(settings.kind(1), google);
    EXPECT_EQ(settings.kind(9), news);
    click("startButton");
    EXPECT_EQ(settings.kind(1), !google);
    EXPECT_EQ(settings.kind(9), !news);
}

TEST_F(ControlPanelTest, FirstStartShowsTheDefaults)
{
    open();
    EXPECT_EQ(edit("threadCountEdit")->text(), QStringLiteral("5"));
    EXPECT_EQ(edit("intervalEdit")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("lengthMinEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit("lengthMaxEdit")->text(), QStringLiteral("63"));
    EXPECT_EQ(edit("filterMinEdit")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("filterMaxEdit")->text(), QStringLiteral("0"));
    EXPECT_EQ(ctl<QComboBox>("filterItemCombo")->currentIndex(), 0);
    EXPECT_TRUE(box("googleLinksCheck")->isChecked());
    // The record is filled when the panel is built, without a Start.
    EXPECT_EQ(settings.threadLimit, 5);
    EXPECT_FALSE(panel->settingsSaved());
}

// Values typed into the file by hand: the edits show the file's text, the record gets the ignore
// text lower-cased as the import compares it and the first-start value for a count that is not
// a number.
TEST_F(ControlPanelTest, HandEditedSettingsShowAsTheFileHoldsThem)
{
    QFile ini(config.path());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // QSettings splits an unquoted value at its commas into a list, so "BBS,Forum" and "1,2" have
    // to be joined again to be shown as text. The edits for the filter show even "12abc"
    // unchanged, while "abc" and "1,2" are no numbers for a count and give way to 5 and 63.
    ini.write("[General]\nkeypass=BBS,Forum\nfilt1=12abc\nfilt2=1,2\nthreadcount=abc\nlmax=1,2\n");
    // Closed before open(), so that the text is on disk when the store reads the file.
    ini.close();
    open();
    EXPECT_EQ(edit("ignoreEdit")->text(), QStringLiteral("BBS,Forum"));
    EXPECT_EQ(settings.ignoreText, QByteArray("bbs,forum"));
    EXPECT_EQ(edit("filterMinEdit")->text(), QStringLiteral("12abc"));
    EXPECT_EQ(edit("filterMaxEdit")->text(), QStringLiteral("1,2"));
    EXPECT_EQ(edit("threadCountEdit")->text(), QStringLiteral("5"));
    EXPECT_EQ(settings.threadLimit, 5);
    EXPECT_EQ(edit("lengthMaxEdit")->text(), QStringLiteral("63"));
    EXPECT_EQ(settings.lengthMax, 63);
}

TEST_F(ControlPanelTest, SettingsSurviveARestart)
{
    open();
    // Browse puts its path into the record; the path typed after it is never imported and stays in
    // the edit. The file must therefore end up with the browsed path.
    prompter.queueOpenFileName(QStringLiteral("/data/网址.txt"));
    click("browseButton");
    type("siteFileEdit", QStringLiteral("/typed/never-imported.txt"));
    type("threadCountEdit", QStringLiteral("45"));
    type("intervalEdit", QStringLiteral("7"));
    // A lower length of 5 and an upper one of 3 would be refused at Start. Saving does not check
    // the pair, so both come back as typed.
    type("lengthMinEdit", QStringLiteral("5"));
    type("lengthMaxEdit", QStringLiteral("3"));
    type("filterMinEdit", QStringLiteral("12"));
    type("filterMaxEdit", QStringLiteral("300"));
    type("ignoreEdit", QStringLiteral("Casino 博彩"));
    ctl<QComboBox>("filterItemCombo")->setCurrentIndex(9);
    ctl<QComboBox>("encodingCombo")->setCurrentIndex(1);
    const QList<int> ticked = {2, 5, 9, 11, 13};
    for (int k = 1; k <= 13; ++k) {
        box(kKindBoxes[k])->setChecked(ticked.contains(k));
    }
    box("withWwwCheck")->setChecked(true);
    box("doubleQuoteCheck")->setChecked(true);
    close();

    EXPECT_EQ(stored("fileurls").toString(), QStringLiteral("/data/网址.txt"));
    EXPECT_EQ(stored("threadcount").toInt(), 45);
    EXPECT_EQ(stored("jgcx").toInt(), 7);
    EXPECT_EQ(stored("lmin").toInt(), 5);
    EXPECT_EQ(stored("lmax").toInt(), 3);
    EXPECT_EQ(stored("keypass").toString(), QStringLiteral("casino 博彩"));
    EXPECT_EQ(stored("filtitem").toInt(), 9);
    EXPECT_EQ(stored("fileencoding").toInt(), 1);
    // Looks at the raw text of the file, so the filter values must be written in plain form, with
    // no quotes or type marks around them.
    const QByteArray ini = TempConfig::readFile(config.path());
    EXPECT_TRUE(ini.contains("filt1=12")) << ini.constData();
    EXPECT_TRUE(ini.contains("filt2=300")) << ini.constData();
    for (int k = 1; k <= 13; ++k) {
        // The key comes from the store's own function, so the check follows its naming of the
        // kinds; each of the 13 must be written as 1 or 0.
        const QString key = SettingsStore::kindKeyName(k);
        EXPECT_EQ(QSettings(config.path(), QSettings::IniFormat).value(key).toInt(),
            ticked.contains(k) ? 1 : 0)
            << key.toStdString();
    }
    EXPECT_EQ(stored("withwww").toInt(), 1);
    EXPECT_EQ(stored("syh").toInt(), 1);

    // A second panel over the same file, with a fresh record.
    RunSettings fresh;
    RunControl freshControl(fresh);
    SettingsStore freshStore;
    freshStore.open();
    // Never shown, since reading the values of its children needs no window. It is declared after
    // its record, run control and store, so it is destroyed before them.
    ControlPanel second(fresh, freshControl, freshStore);
    auto text = [&](const char *id) {
        return second.findChild<QLineEdit *>(QString::fromLatin1(id))->text();
    };
    auto checked = [&](const char *id) {
        return second.findChild<QCheckBox *>(QString::fromLatin1(id))->isChecked();
    };
    EXPECT_EQ(text("siteFileEdit"), QStringLiteral("/data/网址.txt"));
    EXPECT_EQ(text("threadCountEdit"), QStringLiteral("45"));
    EXPECT_EQ(text("intervalEdit"), QStringLiteral("7"));
    EXPECT_EQ(text("lengthMinEdit"), QStringLiteral("5"));
    EXPECT_EQ(text("lengthMaxEdit"), QStringLiteral("3"));
    EXPECT_EQ(text("filterMinEdit"), QStringLiteral("12"));
    EXPECT_EQ(text("filterMaxEdit"), QStringLiteral("300"));
    EXPECT_EQ(text("ignoreEdit"), QStringLiteral("casino 博彩"));
    EXPECT_EQ(second.findChild<QComboBox *>(QStringLiteral("filterItemCombo"))->currentIndex(), 9);
    EXPECT_EQ(second.findChild<QComboBox *>(QStringLiteral("encodingCombo"))->currentIndex(), 1);
    EXPECT_EQ(fresh.siteFileEncoding, TextEncoding::Gbk) << "the import reads it at once";
    EXPECT_TRUE(checked("baiduLinksCheck"));
    EXPECT_FALSE(checked("googleLinksCheck"));
    EXPECT_TRUE(checked("googleNewsCheck"));
    EXPECT_TRUE(checked("sosoNewsCheck"));
    EXPECT_FALSE(checked("baiduNewsCheck"));
    EXPECT_TRUE(checked("seoChinazLinksCheck"));
    EXPECT_TRUE(checked("withWwwCheck"));
    EXPECT_TRUE(checked("doubleQuoteCheck"));

    // The record takes what the store gives: kinds 1 to 7 and the double quote; the news and
    // link kinds, the filter and withWww wait for the next Start or Import.
    EXPECT_EQ(fresh.threadLimit, 45);
    EXPECT_EQ(fresh.intervalSeconds, 7);
    EXPECT_EQ(fresh.lengthMin, 5);
    EXPECT_EQ(fresh.lengthMax, 3);
    // The record keeps the ignore text as GBK bytes, so the expected text is converted before it
    // is compared.
    EXPECT_EQ(fresh.ignoreText, Gbk::fromUnicode(QStringLiteral("casino 博彩")));
    EXPECT_EQ(fresh.urlFilePath, QStringLiteral("/data/网址.txt"));
    EXPECT_TRUE(fresh.kind(2));
    EXPECT_TRUE(fresh.kind(5));
    EXPECT_FALSE(fresh.kind(1));
    EXPECT_FALSE(fresh.kind(9));
    EXPECT_FALSE(fresh.kind(13));
    EXPECT_EQ(fresh.doubleQuote, 1);
    EXPECT_EQ(fresh.withWww, 0);
    EXPECT_EQ(fresh.filterItem, 0);
    EXPECT_EQ(fresh.filterMin, 0);
}

TEST_F(ControlPanelTest, BadCountsAreRepairedWhenSaved)
{
    // A thread count below 1 or without a number is saved as 1, an interval that is negative or
    // without a number as 0. There is no upper limit at this point: 120 is written as it is,
    // although a Start would cap it.
    const struct
    {
        const char *threads, *interval;
        int savedThreads, savedInterval;
    } cases[] = {
        {"0", "-1", 1, 0},
        {"-3", "2", 1, 2},
        {"abc", "x", 1, 0},
        {"120", "0", 120, 0},
    };
    for (const auto &c : cases) {
        // Each round starts with the values the last one saved and types over both edits before it
        // closes, so no case depends on the one before.
        open();
        type("threadCountEdit", QString::fromLatin1(c.threads));
        type("intervalEdit", QString::fromLatin1(c.interval));
        close();
        EXPECT_EQ(stored("threadcount").toInt(), c.savedThreads) << c.threads;
        EXPECT_EQ(stored("jgcx").toInt(), c.savedInterval) << c.interval;
    }
}

TEST_F(ControlPanelTest, SettingsAreSavedOnce)
{
    open();
    type("threadCountEdit", QStringLiteral("8"));
    panel->saveSettings();
    EXPECT_EQ(stored("threadcount").toInt(), 8);
    EXPECT_TRUE(panel->settingsSaved());
    type("threadCountEdit", QStringLiteral("9"));
    // Only the first save of a panel writes. This call and the one in close() do nothing, so the 9
    // typed after the first save is lost and the file keeps 8. Whatever has to be stored must be
    // in the panel before the first saveSettings().
    panel->saveSettings();
    close();
    EXPECT_EQ(stored("threadcount").toInt(), 8);
}

} // namespace
