#pragma once

#include "ui/common/WindowLook.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace tessaro {

// The frame every dialog of the family shares: the family look, a fixed or sizeable client area, an
// optional title band (model code in grey, the grey bold description), an optional bottom band of
// picture buttons, centring at every showing and, on activation, the top edge kept on the screen.
// A dialog builds its own controls between the bands and fills `FormShow`.
class FamilyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FamilyDialog(const char *objectName, QWidget *parent = nullptr);

    // Set by `addTitleBand`; null when the dialog has no title band.
    QWidget *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    // Set by `addButtonBand`; null when the dialog has no bottom band.
    QWidget *P_Button = nullptr;

    // The screen area the window stays inside (its screen's available area); tests put a small
    // screen here.
    std::function<QRect()> availableArea;
    QRect screenArea() const;

protected:
    // A window without minimise or maximise box; `fixed` also forbids resizing.
    void setClientSize(int width, int height, bool fixed = true);
    // The 69-pixel band at the top; `codePixelSize` is the model code's type size.
    void addTitleBand(int codePixelSize = 32);
    // The 40-pixel band at the bottom; it follows the window's width and bottom edge.
    void addButtonBand();
    // The client area between the two bands, where a dialog's pages go.
    QRect areaBetweenBands() const;
    // A 110 x 28 picture button in the bottom band at `x` (from the left, or from the right edge when
    // `fromRight`, so that it stays at the bottom right of a sizeable dialog).
    QPushButton *addBandButton(const char *objectName, Picture picture, int x, bool fromRight = false);

    // The button that Enter presses wherever the focus is, unless the focused control uses Enter
    // itself (a grid cell being edited, a button with the focus); drawn as the default. Null for none.
    void setDefaultButton(QAbstractButton *button);
    QAbstractButton *defaultButton() const { return m_default; }

    // Called every time the dialog is shown, before it is centred.
    virtual void FormShow() {}
    // The window's top edge never stays above the top of the screen.
    void FormActivate();
    // Moves the window up (and left) as far as needed for its whole frame to lie inside the screen
    // area; a window taller than the area keeps its top edge on the screen.
    void keepInsideScreen();
    // The tallest client area that fits the screen area with the window's frame.
    int maxClientHeight() const;

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractButton *m_default = nullptr;
    QList<QPair<QPushButton *, int>> m_rightAnchored;
};

} // namespace tessaro
