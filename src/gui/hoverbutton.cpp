#include "gui/hoverbutton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Caption layout: word break and horizontal centring, '&' marks a mnemonic.
constexpr int kCaptionFlags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic;

// The system colours do not change with the window's activation, so every colour is read
// from the active group.
QColor systemColour(const QPalette &palette, QPalette::ColorRole role)
{
    return palette.color(QPalette::Active, role);
}
} // namespace

HoverButton::HoverButton(QWidget *parent)
    : QPushButton(parent)
{
    init();
}

HoverButton::HoverButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    init();
}

HoverButton::~HoverButton() = default;

void HoverButton::init()
{
    // Moves arrive without a button held, so the raised edge follows the mouse at once.
    setMouseTracking(true);
    setFlat(true);
    // Connected first, so the menu runs before any other receiver of the click.
    connect(this, &QAbstractButton::clicked, this, &HoverButton::onClicked);
}

bool HoverButton::setPopupMenu(QMenu *menu)
{
    if (m_menu) {
        if (m_menu != menu)
            delete m_menu.data();
        m_menu = nullptr;
        m_menuOpen = false;
    }
    if (!menu)
        return false;
    if (menu->parent() != this)
        menu->setParent(this, menu->windowFlags());
    m_menu = menu;
    update();
    return true;
}

void HoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_pressed = isDown() || m_menuOpen;
    m_disabled = !isEnabled();
    painter.setBackgroundMode(Qt::TransparentMode);

    const QRect item = rect();
    paintBackground(painter, item);
    paintBorder(painter, item);
    const QString caption = text();
    if (!caption.isEmpty())
        paintCaption(painter, caption, item, m_pressed, m_disabled);
    // No focus rectangle.
}

void HoverButton::paintBackground(QPainter &painter, const QRect &rect)
{
    // Hovered, focused or neither: the same button face.
    painter.fillRect(rect, systemColour(palette(), QPalette::Button));
}

void HoverButton::paintBorder(QPainter &painter, const QRect &rect)
{
    if (!m_pressed && !m_hover)
        return;
    const QColor shadow = systemColour(palette(), QPalette::Dark);
    const QColor highlight = systemColour(palette(), QPalette::Light);
    const QColor &topLeft = m_pressed ? shadow : highlight;
    const QColor &bottomRight = m_pressed ? highlight : shadow;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // A 3-D rectangle: the top and left lines stop one pixel short, so the top-right and
    // bottom-left corners belong to the bottom and right lines.
    painter.fillRect(QRect(x, y, w - 1, 1), topLeft);
    painter.fillRect(QRect(x, y, 1, h - 1), topLeft);
    painter.fillRect(QRect(x + w - 1, y, 1, h), bottomRight);
    painter.fillRect(QRect(x, y + h - 1, w, 1), bottomRight);
}

void HoverButton::paintCaption(
    QPainter &painter, const QString &caption, QRect captionRect, bool pressed, bool disabled)
{
    if (pressed)
        captionRect.translate(m_pressedOffset);

    // Measure with word breaks inside the frame, keep the top-left corner, then centre the
    // block of lines in the frame both ways.
    const QRect frame = captionRect;
    const QRect extent = painter.fontMetrics().boundingRect(captionRect, kCaptionFlags, caption);
    captionRect.setSize(extent.size());
    captionRect.translate(
        (frame.width() - captionRect.width()) / 2, (frame.height() - captionRect.height()) / 2);

    painter.setBackgroundMode(Qt::TransparentMode);
    if (disabled) {
        painter.setPen(systemColour(palette(), QPalette::Light));
        painter.drawText(captionRect.translated(1, 1), kCaptionFlags, caption);
        painter.setPen(systemColour(palette(), QPalette::Dark));
        painter.drawText(captionRect, kCaptionFlags, caption);
        return;
    }
    painter.setPen(systemColour(palette(), QPalette::ButtonText));
    painter.setBackground(systemColour(palette(), QPalette::Button));
    painter.drawText(captionRect, kCaptionFlags, caption);
}

bool HoverButton::event(QEvent *e)
{
    if (e->type() == QEvent::ApplicationPaletteChange) {
        const bool handled = QPushButton::event(e);
        update();
        return handled;
    }
    return QPushButton::event(e);
}

void HoverButton::changeEvent(QEvent *e)
{
    QPushButton::changeEvent(e);
    switch (e->type()) {
    case QEvent::PaletteChange:
        update();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            moveFocusAway();
            leaveHover();
        }
        break;
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            leaveHover();
        break;
    default:
        break;
    }
}

void HoverButton::enterEvent(QEnterEvent *e)
{
    QPushButton::enterEvent(e);
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_hover)
        return;
    startHover();
}

void HoverButton::leaveEvent(QEvent *e)
{
    QPushButton::leaveEvent(e);
    leaveHover();
}

void HoverButton::mouseMoveEvent(QMouseEvent *e)
{
    QPushButton::mouseMoveEvent(e);
    // No hover starts while the left button is held (a drag that began elsewhere).
    if ((e->buttons() & Qt::LeftButton) && !m_hover)
        return;
    // The widget under the point, not the receiver: while the button is held it gets every
    // move, also those over a neighbour.
    if (QApplication::widgetAt(e->globalPosition().toPoint()) == this)
        startHover();
    else
        leaveHover();
}

void HoverButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second click of a double click is a click of its own.
    if (e->button() == Qt::LeftButton)
        mousePressEvent(e);
    else
        QPushButton::mouseDoubleClickEvent(e);
}

void HoverButton::focusOutEvent(QFocusEvent *e)
{
    QPushButton::focusOutEvent(e);
    leaveHover();
}

void HoverButton::startHover()
{
    if (m_hover)
        return;
    m_hover = true;
    update();
}

void HoverButton::leaveHover()
{
    if (!m_hover)
        return;
    m_hover = false;
    update();
}

void HoverButton::onClicked()
{
    setFocus(Qt::MouseFocusReason);
    if (!m_menu)
        return;

    m_menuOpen = true;
    update();
    const QPointer<HoverButton> self(this);
    // The chosen action triggers inside exec(); the button may be gone by then.
    m_menu->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return;
    m_menuOpen = false;
    update();
}

void HoverButton::moveFocusAway()
{
    // The next tab stop after this button among its siblings' subtree, wrapping round;
    // the parent itself when there is none.
    QWidget *scope = parentWidget() ? parentWidget() : window();
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || !w->isVisibleTo(scope) || w->focusProxy())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}
