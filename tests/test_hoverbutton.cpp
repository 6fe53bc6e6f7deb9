/*
 * Drives a HoverButton in a shown, active window with synthetic mouse, keyboard and focus events,
 * then checks its reported state and the pixels it paints. The fixture sets the button between two
 * plain ones and gives the window a palette of fixed, distinct colours, so pixels can be compared
 * exactly. Caption pixels are collected as a set of coordinates, which can be shifted or measured,
 * while the one-pixel edge is checked apart from them. Menu tests arm their driver before the
 * click, because the menu is answered while it is still open. Each test ends with the pointer
 * parked and the left button released, since both outlive the fixture.
 */
#include "gui/hoverbutton.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// These four differ from one another, so a pixel's colour alone tells which palette role painted
// it.
const QColor kFace(192, 192, 192);
const QColor kText(0, 0, 0);
const QColor kLight(255, 255, 255);
const QColor kShadow(64, 64, 64);

// Setting a role without naming a colour group sets it for the active, inactive and disabled
// groups alike, so a disabled button is still painted from these same colours.
QPalette testPalette(const QColor &face = kFace, const QColor &text = kText)
{
    QPalette pal;
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Light, kLight);
    pal.setColor(QPalette::Dark, kShadow);
    return pal;
}

// A grab paints the widget on the spot, so a test can change the state and render at once without
// waiting for a repaint. It also works for a widget that was never shown.
QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

using Mask = std::set<std::pair<int, int>>;

// Pixels inside the one-pixel edge that differ from the face colour.
Mask ink(const QImage &img, const QColor &face = kFace)
{
    // Leaving out the outermost rows and columns keeps a raised or sunken edge from counting as
    // caption. In a 120 by 30 image the scan covers x 1 to 118 and y 1 to 28.
    Mask m;
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            if (at(img, x, y) != face)
                m.insert({x, y});
    return m;
}

// Nothing is clipped: a point moved onto or past the edge stays in the result, where ink() would
// not report it. Shifting {(5, 5)} by (1, 1) gives {(6, 6)}.
Mask shifted(const Mask &m, int dx, int dy)
{
    Mask out;
    for (const auto &[x, y] : m)
        out.insert({x + dx, y + dy});
    return out;
}

// Starts from a null rectangle, which a union ignores, so an empty mask gives an invalid result.
// The points (3, 4) and (6, 8) give left 3, top 4, width 4 and height 5.
QRect bounds(const Mask &m)
{
    QRect r;
    for (const auto &[x, y] : m)
        r |= QRect(x, y, 1, 1);
    return r;
}

// Records the names of the actions triggered, in order.
struct TriggerLog
{
    std::vector<QString> triggered;
};

// A window with the hover button between two plain buttons, in tab order left, hover, right.
class HoverButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setPalette(testPalette());
        // Aliased text, so the caption's pixels are exactly the pen's colour.
        QFont f = window.font();
        f.setStyleStrategy(QFont::NoAntialias);
        window.setFont(f);
        window.setGeometry(40, 40, 320, 120);
        // The buttons cover y 0 to 29 and x 0 to 79, 90 to 209 and 220 to 299. The points (150,
        // 100) and (310, 110) used by the tests are therefore inside the window but on none of
        // them.
        left.setGeometry(0, 0, 80, 30);
        button.setGeometry(90, 0, 120, 30);
        right.setGeometry(220, 0, 80, 30);
        QWidget::setTabOrder(&left, &button);
        QWidget::setTabOrder(&button, &right);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // A widget only has the keyboard focus while its window is active, so the focus checks
        // need this wait. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        // Nothing stays held for the next test.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(310, 110));
        moveTo(QPoint(310, 110));
    }

    QWindow *handle() { return window.windowHandle(); }
    // The buttons are direct children of the window, so their geometry is already in window
    // coordinates and can go straight to moveTo().
    QPoint centreOf(QWidget &w) { return w.geometry().center(); }
    // The event goes to the native window, not to a widget, which leaves it to Qt to work out
    // which button is entered and which is left. The hover tests depend on that dispatch.
    void moveTo(const QPoint &windowPos) { QTest::mouseMove(handle(), windowPos); }

public:
    // Must stay declared before the buttons. Members are destroyed in reverse order, so the
    // buttons detach from their parent first; the other way round the window would delete children
    // that are not on the heap. Public, because the lambdas in the case tables reach them through
    // a HoverButtonTest reference.
    QWidget window;
    QPushButton left {QStringLiteral("左"), &window};
    HoverButton button {QStringLiteral("Hover"), &window};
    QPushButton right {QStringLiteral("右"), &window};
};

enum class Edge { Flat, Raised, Sunken };

void expectEdge(const QImage &img, Edge edge, const char *state)
{
    const int w = img.width();
    const int h = img.height();
    QColor topLeft = kFace;
    QColor bottomRight = kFace;
    if (edge == Edge::Raised) {
        topLeft = kLight;
        bottomRight = kShadow;
    } else if (edge == Edge::Sunken) {
        topLeft = kShadow;
        bottomRight = kLight;
    }
    // The top and left sides stop one pixel short: the top right and bottom left corners belong to
    // the bottom and right sides. At 120 by 30 the top is x 0 to 118, while column 119 and row 29
    // are checked in full.
    for (int x = 0; x < w - 1; ++x)
        EXPECT_EQ(at(img, x, 0), topLeft) << state << " top x=" << x;
    for (int y = 0; y < h - 1; ++y)
        EXPECT_EQ(at(img, 0, y), topLeft) << state << " left y=" << y;
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(at(img, x, h - 1), bottomRight) << state << " bottom x=" << x;
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(at(img, w - 1, y), bottomRight) << state << " right y=" << y;
}

TEST_F(HoverButtonTest, EdgeAndCaptionFollowTheState)
{
    const QImage out = render(button);
    expectEdge(out, Edge::Flat, "out");
    const Mask outInk = ink(out);
    // This mask is the reference for the later states. Were it empty, the comparisons with it
    // would hold for a button that paints no caption at all.
    ASSERT_FALSE(outInk.empty());
    for (const auto &[x, y] : outInk)
        ASSERT_EQ(at(out, x, y), kText);

    moveTo(centreOf(button));
    ASSERT_TRUE(button.isHovered());
    const QImage hovered = render(button);
    expectEdge(hovered, Edge::Raised, "hovered");
    EXPECT_EQ(ink(hovered), outInk) << "hover does not move the caption";

    // The pointer is still on the button, so this also shows that the pressed look wins over the
    // hovered one.
    button.setDown(true);
    const QImage pressed = render(button);
    expectEdge(pressed, Edge::Sunken, "pressed");
    EXPECT_EQ(ink(pressed), shifted(outInk, 1, 1)) << "pressed moves the caption by (1, 1)";
    button.setDown(false);

    // Focus alone changes neither edge nor caption.
    moveTo(QPoint(310, 110));
    button.setFocus();
    ASSERT_TRUE(button.hasFocus());
    const QImage focused = render(button);
    expectEdge(focused, Edge::Flat, "focused");
    EXPECT_EQ(ink(focused), outInk) << "no focus rectangle";
}

TEST_F(HoverButtonTest, DisabledCaptionIsEmbossed)
{
    // The glyph positions must be taken while the button is enabled, since the disabled rendering
    // draws each glyph twice.
    const Mask glyphs = ink(render(button));
    ASSERT_FALSE(glyphs.empty());

    button.setEnabled(false);
    const QImage img = render(button);
    expectEdge(img, Edge::Flat, "disabled");
    // Highlight one pixel right and down, shadow on top at the caption's own place.
    for (int y = 1; y < img.height() - 1; ++y) {
        for (int x = 1; x < img.width() - 1; ++x) {
            // The shadow is tested first, so it wins where both copies fall on one pixel. With
            // glyph pixels (5, 5) and (6, 6), both of those are shadow and only (7, 7) is
            // highlight.
            QColor expected = kFace;
            if (glyphs.count({x, y}))
                expected = kShadow;
            else if (glyphs.count({x - 1, y - 1}))
                expected = kLight;
            ASSERT_EQ(at(img, x, y), expected) << "x=" << x << " y=" << y;
        }
    }
}

TEST_F(HoverButtonTest, HoverFollowsTheMouseOntoAndOffTheButton)
{
    EXPECT_FALSE(button.isHovered());
    moveTo(centreOf(left));
    EXPECT_FALSE(button.isHovered());

    moveTo(centreOf(button));
    EXPECT_TRUE(button.isHovered()) << "raised at once on moving onto it";
    expectEdge(render(button), Edge::Raised, "hovered");

    moveTo(centreOf(right));
    EXPECT_FALSE(button.isHovered()) << "straight onto a neighbour ends hover";
    expectEdge(render(button), Edge::Flat, "after leaving");

    moveTo(centreOf(button));
    EXPECT_TRUE(button.isHovered());
    moveTo(QPoint(150, 100)); // the window's empty area below
    EXPECT_FALSE(button.isHovered());
}

TEST_F(HoverButtonTest, NoHoverStartsWhileTheLeftButtonIsHeld)
{
    // A drag that starts on a neighbour.
    QTest::mousePress(handle(), Qt::LeftButton, {}, centreOf(left));
    moveTo(centreOf(button));
    // A second move within the button: neither crossing onto it nor moving about on it may start
    // hover during the drag.
    moveTo(centreOf(button) + QPoint(3, 0));
    EXPECT_FALSE(button.isHovered());
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, centreOf(button));
    moveTo(centreOf(button) + QPoint(5, 0));
    EXPECT_TRUE(button.isHovered()) << "the next move after the release hovers";

    // Held on the button itself and dragged off: hover ends at once and does not come back
    // while the button is still held.
    QTest::mousePress(handle(), Qt::LeftButton, {}, centreOf(button));
    ASSERT_TRUE(button.isDown());
    moveTo(centreOf(right));
    EXPECT_FALSE(button.isHovered());
    expectEdge(render(button), Edge::Flat, "dragged off");
    moveTo(centreOf(button));
    EXPECT_FALSE(button.isHovered());
    // Down and hovered are separate states here. Coming back with the mouse button held presses
    // the button again, so the edge is sunken although hover stays off.
    EXPECT_TRUE(button.isDown());
    expectEdge(render(button), Edge::Sunken, "dragged back");
    // Released away from the button, so the press ends without a click.
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(150, 100));
}

TEST_F(HoverButtonTest, FocusLossDeactivationAndDisableEndHover)
{
    // Each case ends hover in its own way while the pointer stays put; undo then restores what the
    // next case starts from.
    const struct
    {
        const char *name;
        std::function<void(HoverButtonTest &)> act;
        std::function<void(HoverButtonTest &)> undo;
    } cases[] = {
        {"focus out", [](HoverButtonTest &t) { t.right.setFocus(); }, [](HoverButtonTest &) {}},
        {"disable", [](HoverButtonTest &t) { t.button.setEnabled(false); },
            [](HoverButtonTest &t) { t.button.setEnabled(true); }},
        {"deactivation",
            [](HoverButtonTest &t) {
                // Deletes itself when closed. The undo step shares no variable with this one and
                // finds the window again by its object name.
                auto *other = new QWidget;
                other->setAttribute(Qt::WA_DeleteOnClose);
                other->setObjectName(QStringLiteral("other"));
                other->setGeometry(500, 300, 100, 100);
                other->show();
                other->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(other));
                ASSERT_FALSE(t.window.isActiveWindow());
            },
            [](HoverButtonTest &t) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("other"))
                        w->close();
                t.window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window));
            }},
    };
    for (const auto &c : cases) {
        // Focus has to be on the button first, or the case that moves it to the right button would
        // take nothing away.
        button.setFocus();
        moveTo(centreOf(button) + QPoint(1, 0));
        moveTo(centreOf(button));
        ASSERT_TRUE(button.isHovered()) << c.name;
        c.act(*this);
        EXPECT_FALSE(button.isHovered()) << c.name;
        expectEdge(render(button), Edge::Flat, c.name);
        c.undo(*this);
        moveTo(QPoint(150, 100));
    }
}

TEST_F(HoverButtonTest, PaletteChangeRepaintsInTheNewColours)
{
    const QColor newFace(10, 120, 200);
    const QColor newText(250, 240, 0);
    window.setPalette(testPalette(newFace, newText));
    const QImage img = render(button);
    // The point (2, 2) lies just inside the edge and clear of the caption, so it shows the plain
    // face.
    EXPECT_EQ(at(img, 2, 2), newFace);
    const Mask text = ink(img, newFace);
    ASSERT_FALSE(text.empty());
    for (const auto &[x, y] : text)
        ASSERT_EQ(at(img, x, y), newText);

    // The application's palette reaches a button that has none of its own.
    QWidget plain;
    HoverButton own(QStringLiteral("A"), &plain);
    own.resize(40, 20);
    const QPalette before = QApplication::palette();
    // The change reaches widgets through the event loop.
    QApplication::setPalette(testPalette(newFace, newText));
    EXPECT_TRUE(QTest::qWaitFor([&] { return own.palette().color(QPalette::Button) == newFace; }));
    EXPECT_EQ(at(render(own), 2, 2), newFace);
    // The application's palette is shared by the whole process, so it must be put back. The checks
    // before this are EXPECTs, which do not leave the test early and skip the restore.
    QApplication::setPalette(before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return own.palette() == before; }));
    EXPECT_EQ(at(render(own), 2, 2), before.color(QPalette::Active, QPalette::Button));
}

TEST_F(HoverButtonTest, DisablingMovesTheFocusToTheNextTabStop)
{
    const struct
    {
        const char *name;
        bool leftEnabled;
        bool rightEnabled;
        std::function<QWidget *(HoverButtonTest &)> expected;
    } cases[] = {
        {"next one", true, true, [](HoverButtonTest &t) { return &t.right; }},
        {"wraps round", true, false, [](HoverButtonTest &t) { return &t.left; }},
        {"none: the parent", false, false, [](HoverButtonTest &t) { return &t.window; }},
    };
    for (const auto &c : cases) {
        // The neighbours are set before the button takes the focus, so any focus change that
        // disabling them causes is over by the time the step under test runs.
        left.setEnabled(c.leftEnabled);
        right.setEnabled(c.rightEnabled);
        button.setEnabled(true);
        button.setFocus();
        ASSERT_TRUE(button.hasFocus()) << c.name;
        button.setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), c.expected(*this)) << c.name;
    }
}

TEST_F(HoverButtonTest, DoubleClickCountsAsTwoClicks)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // The sequence a double click delivers: down, up, double click, up.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);

    clicks.clear();
    // Sent to the window, this one call stands for the whole press and release sequence, so the
    // cleared spy again counts two.
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, centreOf(button));
    EXPECT_EQ(clicks.count(), 2);
}

// Answers the popup menu from inside its own loop, once it is shown; records what the button
// looked like meanwhile.
struct MenuDriver
{
    QList<int> keys;
    QImage whileOpen;
    bool menuOpenSeen = false;
    QPoint popupPos;
    bool answered = false;

    // The timer fires in whichever event loop runs next, which for a blocking menu is the menu's
    // own. Without a popup it arms itself again with one try fewer; when the tries run out,
    // answered stays false and the test fails instead of hanging here. The driver must outlive the
    // pending timer, which holds a pointer to it.
    void arm(HoverButton &button, int triesLeft = 200)
    {
        QTimer::singleShot(0, &button, [this, &button, triesLeft] {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup) {
                if (triesLeft > 0)
                    arm(button, triesLeft - 1);
                return;
            }
            // State, picture and position are read before any key is sent, because the keys close
            // the menu.
            menuOpenSeen = button.isMenuOpen();
            whileOpen = render(button);
            popupPos = popup->pos();
            for (int k : keys)
                QTest::keyClick(popup, static_cast<Qt::Key>(k));
            answered = true;
        });
    }
};

// A null entry becomes a separator. The menu has no parent, so the caller must hand it to an
// owner. The connections keep a plain pointer to the log, which must therefore exist for as long
// as actions can be triggered.
QMenu *moreMenu(TriggerLog *log = nullptr)
{
    auto *menu = new QMenu(QStringLiteral("更多操作"));
    const char *const items[] = {"清理重复", "清理无效", nullptr, "导出无效网址"};
    for (const char *text : items) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(text));
        if (log)
            QObject::connect(action, &QAction::triggered, menu,
                [log, action] { log->triggered.push_back(action->text()); });
    }
    return menu;
}

TEST_F(HoverButtonTest, PopupMenuTriggersTheChosenAction)
{
    TriggerLog log;
    ASSERT_TRUE(button.setPopupMenu(moreMenu(&log)));
    const Mask outInk = ink(render(button));

    // Down first lands on the top item, and key navigation skips the separator. Three times Down
    // therefore goes 清理重复, 清理无效, 导出无效网址.
    const struct
    {
        const char *name;
        QList<int> keys;
        std::vector<QString> triggered;
    } cases[] = {
        {"first item", {Qt::Key_Down, Qt::Key_Return}, {QStringLiteral("清理重复")}},
        {"past the separator", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
            {QStringLiteral("导出无效网址")}},
        {"escape", {Qt::Key_Escape}, {}},
    };
    for (const auto &c : cases) {
        log.triggered.clear();
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        MenuDriver driver;
        driver.keys = c.keys;
        driver.arm(button);
        // Returns only once the menu has closed, so what the driver recorded can be checked right
        // after it.
        button.click();
        ASSERT_TRUE(driver.answered) << c.name;
        EXPECT_TRUE(driver.menuOpenSeen) << c.name;
        EXPECT_FALSE(button.isMenuOpen()) << c.name;
        // The menu's top left corner meets the button's bottom left one: local (0, 30) for a
        // button 30 pixels high.
        EXPECT_EQ(driver.popupPos, button.mapToGlobal(QPoint(0, button.height()))) << c.name;
        expectEdge(driver.whileOpen, Edge::Sunken, c.name);
        EXPECT_EQ(ink(driver.whileOpen), shifted(outInk, 1, 1)) << c.name;
        EXPECT_EQ(clicks.count(), 1) << "the click still reaches others: " << c.name;
        EXPECT_EQ(log.triggered, c.triggered) << c.name;
    }
}

TEST_F(HoverButtonTest, WithoutAMenuAClickOnlyTakesTheFocus)
{
    TriggerLog log;
    ASSERT_TRUE(button.setPopupMenu(moreMenu(&log)));
    // A guarded pointer turns null when the menu is deleted, which makes the destruction visible
    // without touching freed memory.
    QPointer<QMenu> old = button.popupMenu();
    EXPECT_FALSE(button.setPopupMenu(nullptr));
    EXPECT_TRUE(old.isNull()) << "the old menu is destroyed";
    EXPECT_EQ(button.popupMenu(), nullptr);

    // With the focus elsewhere beforehand, finding it on the button afterwards must be the click's
    // doing.
    right.setFocus();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(handle(), Qt::LeftButton, {}, centreOf(button));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(button.hasFocus());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Lets queued events run, so that an action triggered late would still reach the log before it
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.triggered.empty());
}

TEST_F(HoverButtonTest, LongCaptionWrapsAndStaysCentred)
{
    button.setGeometry(90, 0, 70, 110);
    button.setText(QStringLiteral("clean the duplicate rows now"));
    const QImage img = render(button);
    const QRect box = bounds(ink(img));
    ASSERT_TRUE(box.isValid());
    const QFontMetrics fm(button.font());
    // Two lines of glyphs fit within two line spacings, so ink taller than that needs a third.
    EXPECT_GT(box.height(), 2 * fm.lineSpacing()) << "at least three lines";
    EXPECT_LT(box.width(), img.width() - 2);

    // The block of lines sits in the middle: equal margins, give or take the glyphs' bearings.
    const int leftMargin = box.left();
    // QRect::right() is the last column inside the box, hence the minus one. In a 70 pixel wide
    // image a box from 10 to 59 has margins of 10 and 10.
    const int rightMargin = img.width() - 1 - box.right();
    EXPECT_LE(std::abs(leftMargin - rightMargin), 2) << leftMargin << " " << rightMargin;
    // Vertical placement is judged by the measured text block, not by the ink, as ascenders and
    // descenders leave unequal space. A block 60 high in the 110 high button would start at 25.
    const QRect block = fm.boundingRect(
        QRect(0, 0, img.width(), img.height()), Qt::TextWordWrap | Qt::AlignHCenter, button.text());
    const int top = (img.height() - block.height()) / 2;
    EXPECT_GE(box.top(), top);
    EXPECT_LT(box.bottom(), top + block.height());
    // Ascent minus capital height is the normal blank space above a capital in its line; one pixel
    // more allows for rounding.
    EXPECT_LE(box.top() - top, fm.ascent() - fm.capHeight() + 1) << "no gap above the first line";
}

} // namespace
