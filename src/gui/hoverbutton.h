#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QPushButton>

class QPainter;

// The control panel's flat push button. It paints itself: flat while the mouse is elsewhere, a
// raised edge while hovered, a sunken edge with the caption moved by one pixel while pressed or
// while its popup menu is open, and an embossed caption while disabled. With a popup menu, a
// click opens the menu under the button and the chosen action triggers; the clicked() signal
// still reaches everyone else.
class HoverButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget *parent = nullptr);
    explicit HoverButton(const QString &text, QWidget *parent = nullptr);
    ~HoverButton() override;

    // Replaces the popup menu; the button takes ownership of it and deletes the old one.
    // False when menu is null (the button is then without menu).
    bool setPopupMenu(QMenu *menu);

    QMenu *popupMenu() const { return m_menu; }
    bool isHovered() const { return m_hover; }
    bool isMenuOpen() const { return m_menuOpen; }

protected:
    virtual void paintBackground(QPainter &painter, const QRect &rect);
    virtual void paintBorder(QPainter &painter, const QRect &rect);
    virtual void paintCaption(
        QPainter &painter, const QString &caption, QRect captionRect, bool pressed, bool disabled);

    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void init();
    void startHover();
    void leaveHover();
    void onClicked();
    void moveFocusAway();

    // Set at each paint.
    bool m_pressed = false;
    bool m_disabled = false;

    bool m_hover = false;
    bool m_menuOpen = false;
    QPoint m_pressedOffset {1, 1};
    QPointer<QMenu> m_menu;
};
