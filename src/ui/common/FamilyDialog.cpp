/*
 * Builds the frame shared by the family's dialogs. The constructor applies the family look, and
 * the title and button bands are made only when a dialog asks for them. resizeEvent then keeps
 * both bands at the window's width and moves right-anchored band buttons by their stored distance
 * from the right edge. Each showing runs FormShow, centres the window on the screen area and pulls
 * the frame inside it, and a resize while visible pulls it inside again. Enter with no modifier
 * (the keypad flag aside) clicks the chosen default button instead of going to QDialog.
 */
#include "ui/common/FamilyDialog.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace tessaro {

namespace {
constexpr int kTitleBandHeight = 69;
constexpr int kButtonBandHeight = 40;
} // namespace

FamilyDialog::FamilyDialog(const char *objectName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    applyWindowLook(this);
}

void FamilyDialog::setClientSize(int width, int height, bool fixed)
{
    // The fixed path also carries MSWindowsFixedSizeDialogHint and a fixed size; the other path
    // only resizes, so the user can still drag the edges.
    if (fixed) {
        makeFixedWindow(this, width, height);
        return;
    }
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(width, height);
}

void FamilyDialog::addTitleBand(int codePixelSize)
{
    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    P_Title->setGeometry(0, 0, width(), kTitleBandHeight);
    L_SW_Code = addModelCodeLabel(P_Title, codePixelSize);
    L_SW_Desc = addLabel(P_Title, "L_SW_Desc", 16, 42, true, captionGrey());
}

void FamilyDialog::addButtonBand()
{
    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    // A window 300 high puts the band at y 260, filling the last 40 pixels.
    P_Button->setGeometry(0, height() - kButtonBandHeight, width(), kButtonBandHeight);
}

QRect FamilyDialog::areaBetweenBands() const
{
    // A 400 x 300 client gives QRect(0, 69, 400, 191).
    return QRect(0, kTitleBandHeight, width(), height() - kTitleBandHeight - kButtonBandHeight);
}

QPushButton *FamilyDialog::addBandButton(const char *objectName, Picture picture, int x, bool fromRight)
{
    Q_ASSERT(P_Button);
    // With `fromRight`, `x` is the distance from the right edge to the button's left side: width
    // 500 and x 120 put the 110-wide button at 380, leaving 10 pixels on its right; y 6 centres
    // the 28-high button in the 40-pixel band.
    QPushButton *button = addButton(P_Button, objectName, fromRight ? width() - x : x, 6, 110, 28);
    button->setIcon(pictureIcon(picture, 32));
    // Enter belongs to the dialog's own handlers (an edit's Enter acts as OK where a dialog says so).
    button->setAutoDefault(false);
    // Stored so that resizeEvent can keep the same distance from the right edge when a sizeable
    // dialog changes width.
    if (fromRight)
        m_rightAnchored.append({button, x});
    return button;
}

void FamilyDialog::FormActivate()
{
    // A window not yet placed on a screen falls back to the primary screen; with no screen at all
    // nothing is moved.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int screenTop = screen->availableGeometry().top();
    // Only the top edge is corrected here; x is kept as it is.
    if (frameGeometry().top() < screenTop)
        move(x(), screenTop + (y() - frameGeometry().top()));
}

QRect FamilyDialog::screenArea() const
{
    // A set `availableArea` replaces the screen's own area.
    if (availableArea)
        return availableArea();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen the empty rectangle makes keepInsideScreen do nothing.
    return s ? s->availableGeometry() : QRect();
}

int FamilyDialog::maxClientHeight() const
{
    // Before the first showing the frame is not known yet: a title bar's usual height stands in.
    const int frame = isVisible() ? frameGeometry().height() - height() : 32;
    // An area 1040 high and a 32-pixel frame allow a client height of 1008.
    return screenArea().height() - frame;
}

void FamilyDialog::keepInsideScreen()
{
    const QRect area = screenArea();
    if (area.isEmpty())
        return;
    const QRect frame = frameGeometry();
    QPoint shift;
    // With an area from y 0 to 1079, a frame from 50 to 1200 first gets shift -121; since 50 - 121
    // lies above the area, the shift becomes -50, so the top lands on y 0 and the bottom still
    // overflows.
    if (frame.bottom() > area.bottom())
        shift.setY(area.bottom() - frame.bottom());
    if (frame.right() > area.right())
        shift.setX(area.right() - frame.right());
    // Never above or left of the area: the title bar stays reachable.
    if (frame.top() + shift.y() < area.top())
        shift.setY(area.top() - frame.top());
    if (frame.left() + shift.x() < area.left())
        shift.setX(area.left() - frame.left());
    if (!shift.isNull())
        move(pos() + shift);
}

void FamilyDialog::showEvent(QShowEvent *event)
{
    // FormShow runs first so that any size it sets is the one the centring below uses.
    FormShow();
    const QRect area = screenArea();
    move(area.center() - QPoint(width() / 2, height() / 2));
    // Centring alone can leave a frame taller or wider than the area hanging over its edges.
    keepInsideScreen();
    QDialog::showEvent(event);
}

void FamilyDialog::resizeEvent(QResizeEvent *event)
{
    const int w = width(), h = height();
    if (P_Title)
        P_Title->resize(w, kTitleBandHeight);
    if (P_Button)
        P_Button->setGeometry(0, h - kButtonBandHeight, w, kButtonBandHeight);
    // A button stored with 120 sits at x 480 in a window 600 wide.
    for (const auto &[button, fromRight] : std::as_const(m_rightAnchored))
        button->move(w - fromRight, button->y());
    QDialog::resizeEvent(event);
    // A window that grows (a section opened) stays on the screen.
    if (isVisible())
        keepInsideScreen();
}

void FamilyDialog::setDefaultButton(QAbstractButton *button)
{
    // The old default loses both the push button's default flag and the property the
    // picture-button style sheet reads.
    if (auto *old = qobject_cast<QPushButton *>(m_default))
        old->setDefault(false);
    if (m_default)
        m_default->setProperty("isDefault", false);
    m_default = button;
    if (!button)
        return;
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setDefault(true);
    // Re-polishing makes the style sheet evaluate the changed dynamic property again; without it
    // the frame would not change.
    button->setProperty("isDefault", true); // picture buttons draw a heavier frame
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void FamilyDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter or Ctrl+Enter go
    // on to QDialog.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && m_default) {
        // A focused button is pressed by Space, not Enter: Enter stays with the dialog's default.
        if (m_default->isEnabled() && m_default->isVisible())
            m_default->click();
        // Accepted even when the default is disabled or hidden, so that QDialog does not handle
        // the key itself.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FamilyDialog::event(QEvent *event)
{
    // Runs on every activation, not only the first.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

} // namespace tessaro
