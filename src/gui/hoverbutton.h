#pragma once

#include <QColor>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QPushButton>

class QPainter;

// The control panel's flat push button. It paints itself: flat while the mouse is elsewhere, a
// raised edge while hovered, a sunken edge with the caption moved by one pixel while pressed or
// while its popup menu is open, and an embossed caption while disabled. With a popup menu, a
// click opens the menu under the button and posts the chosen command to the menu owner as a
// CommandEvent; the clicked() signal still reaches everyone else.
class HoverButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget *parent = nullptr);
    explicit HoverButton(const QString &text, QWidget *parent = nullptr);
    ~HoverButton() override;

    // Replaces the popup menu; the button takes ownership of it and deletes the old one.
    // Returns 0 on success and 1 when menu is null (the button is then without menu).
    // xpStyle is the process-wide drawing mode of button menus; repaint repaints the button.
    int setPopupMenu(QMenu *menu, QObject *menuOwner, bool xpStyle, bool repaint);

    QMenu *popupMenu() const { return m_menu; }
    QObject *menuOwner() const { return m_menuOwner; }
    bool isHovered() const { return m_hover; }
    bool isMenuOpen() const { return m_menuOpen; }
    bool isDefaultButton() const { return isDefault(); }
    // The process-wide drawing mode that setPopupMenu last set.
    static bool menuXpStyle();

protected:
    virtual int paintBackground(QPainter &painter, const QRect &rect);
    virtual int paintBorder(QPainter &painter, const QRect &rect);
    virtual int paintCaption(QPainter &painter, const QString &caption, const QRect &itemRect,
        QRect captionRect, bool pressed, bool disabled);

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
    void readColours();
    void startHover();
    void leaveHover();
    void onClicked();
    void moveFocusAway();

    // Set at each paint.
    bool m_pressed = false;
    bool m_focused = false;
    bool m_disabled = false;

    bool m_hover = false;
    bool m_menuOpen = false;
    QPoint m_pressedOffset {1, 1};
    QColor m_backgroundIn;
    QColor m_textIn;
    QColor m_backgroundFocus;
    QColor m_textFocus;
    QColor m_backgroundOut;
    QColor m_textOut;
    QPointer<QMenu> m_menu;
    QPointer<QObject> m_menuOwner;
};
