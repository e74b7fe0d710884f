#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QStringList>
#include <QToolButton>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaro {

// The family look: cream background, small Verdana, grey captions.
inline QColor backgroundColour()
{
    return QColor(248, 247, 237);
}
inline QColor captionGrey()
{
    return QColor(128, 128, 128);
}
inline QColor hotSkyBlue()
{
    return QColor(135, 206, 235);
}
inline QColor hotYellow()
{
    return QColor(255, 240, 120);
}

void applyWindowLook(QWidget *window);
// A fixed window with only the system menu and close box.
void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight);
void centreOnScreen(QWidget *window);

// Label helpers; `pixelSize` 0 keeps the window font.
QLabel *addLabel(QWidget *parent, const char *objectName, int x, int y, bool bold = false,
                 const QColor &colour = QColor(), int pixelSize = 0);
QLabel *addModelCodeLabel(QWidget *parent, int pixelSize);

enum class Picture {
    New,
    Open,
    Communication,
    SnmpAccess,
    Mib,
    Update,
    Info,
    Options,
    Close,
    Ok,
    Cancel,
    Logo,
    DeleteRow,
    InsertRow,
    CopyRow,
    PasteRow
};
QIcon pictureIcon(Picture picture, int size);

// A flat button with a picture at its left that lights up in its hot-track colour under the mouse.
class PictureButton : public QToolButton
{
    Q_OBJECT
public:
    PictureButton(QWidget *parent, const char *objectName, Picture picture, const QColor &hot, int x, int y,
                  int w, int h, bool pictureOnly = false);
};

QPushButton *addButton(QWidget *parent, const char *objectName, int x, int y, int w, int h);
QLineEdit *addEdit(QWidget *parent, const char *objectName, const QRect &geometry);
// A fixed list: no typing.
QComboBox *addSelector(QWidget *parent, const char *objectName, const QRect &geometry,
                       const QStringList &items);
QCheckBox *addCheckBox(QWidget *parent, const char *objectName, const QRect &geometry);
// At its natural size, its text's width once it has one.
QCheckBox *addCheckBox(QWidget *parent, const char *objectName, int x, int y);

// A label that answers clicks (web addresses, logos).
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The maker's web address as a clickable label: grey bold on the main window, a blue underlined link
// in the about dialog. The caller places it and connects `clicked`.
enum class LinkLook { GreyBold, BlueUnderlined };
ClickLabel *addMakerLink(QWidget *parent, const char *objectName, LinkLook look);

} // namespace tessaro
