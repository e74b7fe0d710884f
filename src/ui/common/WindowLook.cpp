/*
 * Holds free helpers that make widgets in the family look: each creates the widget under the given
 * parent, sets its object name and geometry, and returns it. pictureIcon draws every Picture as
 * vector art at run time into a transparent square pixmap, with all coordinates as fractions of
 * the size, so one drawing serves any icon size. PictureButton combines such an icon with a style
 * sheet whose `isDefault` selector answers the property that FamilyDialog::setDefaultButton sets.
 * Every edit made by addEdit gets refuseNonXmlText, and ClickLabel turns a left-button release
 * over the label into its `clicked` signal.
 */
#include "ui/common/WindowLook.h"

#include "core/shell/ModelIdentity.h"
#include "ui/common/XmlTextValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace tessaro {

void applyWindowLook(QWidget *window)
{
    // Only two palette roles change; the rest are inherited from the window's palette.
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, backgroundColour());
    pal.setColor(QPalette::WindowText, QColor(51, 51, 51));
    window->setPalette(pal);
    // Without auto-fill the widget does not paint its Window colour itself.
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    // A pixel size, not a point size, so text keeps one pixel height under the fixed pixel
    // positions used by the dialogs.
    font.setPixelSize(11);
    window->setFont(font);
}

void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight)
{
    // The flags replace all earlier ones, so the window gets no minimise or maximise box.
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // A fixed size sets both the minimum and the maximum, so the window cannot be resized.
    window->setFixedSize(clientWidth, clientHeight);
}

void centreOnScreen(QWidget *window)
{
    // Unlike FamilyDialog::screenArea this always uses the primary screen; with no screen the
    // window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

QLabel *addLabel(QWidget *parent, const char *objectName, int x, int y, bool bold, const QColor &colour,
                 int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->move(x, y);
    QFont f = label->font();
    f.setBold(bold);
    // A pixel size of 0 or less keeps the size inherited from the parent.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    label->setFont(f);
    // The default QColor() is invalid, so an omitted colour leaves the palette untouched.
    if (colour.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    }
    return label;
}

QLabel *addModelCodeLabel(QWidget *parent, int pixelSize)
{
    QLabel *label = addLabel(parent, "L_SW_Code", 16, 8, false, captionGrey(), pixelSize);
    label->setText(ModelIdentity::modelCode());
    // addLabel only moves the label, so it is sized to its text here.
    label->adjustSize();
    return label;
}

namespace {

void drawPage(QPainter &p, const QRectF &r, const QColor &fill)
{
    QPainterPath path;
    // The cut corner takes 30% of the page's width; a 32-pixel New icon has a 19.2-wide page and a
    // fold of about 5.8.
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
}

void drawRoundBadge(QPainter &p, qreal s, const QColor &fill)
{
    p.setBrush(fill);
    // An inset of 8% on each side leaves a circle of 84% of the size, centred.
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
}

} // namespace

QIcon pictureIcon(Picture picture, int size)
{
    QPixmap pix(size, size);
    // The pixmap starts transparent, so only the drawn shapes show on the button.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline grows with the icon but never falls below 1; size 32 gives 2.
    QPen pen(QColor(70, 70, 70), qMax(1.0, s / 16));
    p.setPen(pen);
    const QColor blue(60, 130, 200), green(70, 160, 90), amber(235, 170, 40), red(200, 60, 60);
    switch (picture) {
    case Picture::New:
        drawPage(p, QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), Qt::white);
        p.setPen(QPen(green, s / 7));
        p.drawLine(QPointF(s * 0.5, s * 0.35), QPointF(s * 0.5, s * 0.75));
        p.drawLine(QPointF(s * 0.3, s * 0.55), QPointF(s * 0.7, s * 0.55));
        break;
    case Picture::Open:
        p.setBrush(amber);
        p.drawRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.55));
        p.drawRect(QRectF(s * 0.1, s * 0.2, s * 0.35, s * 0.12));
        break;
    case Picture::Communication:
        p.setBrush(blue);
        p.drawRect(QRectF(s * 0.15, s * 0.3, s * 0.7, s * 0.4));
        // Four legs at 0.25, 0.42, 0.59 and 0.76 of the width hang below the box.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * (0.25 + i * 0.17), s * 0.7), QPointF(s * (0.25 + i * 0.17), s * 0.9));
        break;
    case Picture::SnmpAccess:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
        // Three lines at 0.325, 0.5 and 0.675 split the 0.7-high box into four rows of 0.175.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(s * 0.1, s * (0.15 + i * 0.175)), QPointF(s * 0.9, s * (0.15 + i * 0.175)));
        p.drawLine(QPointF(s * 0.35, s * 0.15), QPointF(s * 0.35, s * 0.85));
        break;
    case Picture::Mib:
        drawPage(p, QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), QColor(255, 250, 220));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * 0.3, s * (0.35 + i * 0.13)), QPointF(s * 0.7, s * (0.35 + i * 0.13)));
        break;
    case Picture::Update: {
        p.setBrush(green);
        QPolygonF arrow({QPointF(s * 0.35, s * 0.1), QPointF(s * 0.65, s * 0.1), QPointF(s * 0.65, s * 0.45),
                         QPointF(s * 0.85, s * 0.45), QPointF(s * 0.5, s * 0.8), QPointF(s * 0.15, s * 0.45),
                         QPointF(s * 0.35, s * 0.45)});
        p.drawPolygon(arrow);
        p.drawLine(QPointF(s * 0.15, s * 0.9), QPointF(s * 0.85, s * 0.9));
        break;
    }
    case Picture::Info:
    case Picture::Options:
    case Picture::Close: {
        // Close is red, Info blue and Options green.
        drawRoundBadge(p, s, picture == Picture::Close ? red : (picture == Picture::Info ? blue : green));
        QFont f(QStringLiteral("Verdana"));
        f.setBold(true);
        // The glyph is 55% of the size, truncated: 32 gives 17 pixels.
        f.setPixelSize(int(s * 0.55));
        p.setFont(f);
        p.setPen(Qt::white);
        const QString glyph = picture == Picture::Info      ? QStringLiteral("i")
                              : picture == Picture::Options ? QStringLiteral("\u2699")
                                                            : QStringLiteral("\u00D7");
        // Centred in the whole square, so the glyph sits on the badge's middle.
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, glyph);
        break;
    }
    case Picture::Ok:
        // Round caps soften the ends of the thick stroke.
        p.setPen(QPen(green, s / 6, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.2, s * 0.55), QPointF(s * 0.42, s * 0.78), QPointF(s * 0.82, s * 0.25)}));
        break;
    case Picture::Cancel:
        p.setPen(QPen(red, s / 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    case Picture::Logo: {
        p.setBrush(QColor(30, 90, 150));
        p.drawRoundedRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9), s * 0.15, s * 0.15);
        QFont f(QStringLiteral("Verdana"));
        f.setBold(true);
        f.setPixelSize(int(s * 0.6));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("V"));
        break;
    }
    case Picture::DeleteRow:
    case Picture::InsertRow: {
        // Three table rows with a red minus or a green plus.
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(s * 0.08, s * (0.15 + i * 0.22), s * 0.55, s * 0.18));
        const bool insert = picture == Picture::InsertRow;
        p.setPen(QPen(insert ? green : red, s / 7, Qt::SolidLine, Qt::RoundCap));
        // The horizontal stroke serves both pictures; insert adds a vertical one crossing it at
        // (0.77, 0.72) to make a plus.
        p.drawLine(QPointF(s * 0.62, s * 0.72), QPointF(s * 0.92, s * 0.72));
        if (insert)
            p.drawLine(QPointF(s * 0.77, s * 0.57), QPointF(s * 0.77, s * 0.87));
        break;
    }
    case Picture::CopyRow:
        drawPage(p, QRectF(s * 0.1, s * 0.08, s * 0.5, s * 0.62), Qt::white);
        drawPage(p, QRectF(s * 0.4, s * 0.3, s * 0.5, s * 0.62), QColor(220, 235, 250));
        break;
    case Picture::PasteRow:
        p.setBrush(amber);
        p.drawRoundedRect(QRectF(s * 0.15, s * 0.12, s * 0.6, s * 0.78), s * 0.06, s * 0.06);
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(s * 0.32, s * 0.06, s * 0.26, s * 0.12));
        drawPage(p, QRectF(s * 0.42, s * 0.38, s * 0.48, s * 0.56), Qt::white);
        break;
    }
    // The icon holds this one pixmap, and Qt scales it to the size a widget asks for.
    return QIcon(pix);
}

PictureButton::PictureButton(QWidget *parent, const char *objectName, Picture picture, const QColor &hot,
                             int x, int y, int w, int h, bool pictureOnly)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setGeometry(x, y, w, h);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // A 28-high button gives a 22-pixel picture when it shows the picture alone, and 20 when text
    // stands beside it.
    const int iconSize = pictureOnly ? h - 6 : h - 8;
    // Drawn at twice the displayed size and scaled down to iconSize: 22 is drawn at 44.
    setIcon(pictureIcon(picture, iconSize * 2));
    setIconSize(QSize(iconSize, iconSize));
    setToolButtonStyle(pictureOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // `%1` receives the hot colour as "#rrggbb" from QColor::name().
    setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid #c8c4b0; border-radius: 3px; background: #fdfcf6;"
                       " text-align: left; padding-left: 2px; }"
                       "QToolButton:hover { background: %1; }"
                       // Keyboard focus must show: Tab then Space presses the focused button.
                       "QToolButton:focus { border: 1px solid #3c82c8; }"
                       // The default button, pressed by Enter, is framed more heavily.
                       "QToolButton[isDefault=\"true\"] { border: 2px solid #3c82c8; }")
            .arg(hot.name()));
}

QPushButton *addButton(QWidget *parent, const char *objectName, int x, int y, int w, int h)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(x, y, w, h);
    return button;
}

QLineEdit *addEdit(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setGeometry(geometry);
    // Every edit made here gets refuseNonXmlText.
    refuseNonXmlText(e);
    return e;
}

QComboBox *addSelector(QWidget *parent, const char *objectName, const QRect &geometry,
                       const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setGeometry(geometry);
    c->addItems(items);
    return c;
}

QCheckBox *addCheckBox(QWidget *parent, const char *objectName, const QRect &geometry)
{
    // Made at its natural size first, then set to the rectangle's size.
    QCheckBox *c = addCheckBox(parent, objectName, geometry.x(), geometry.y());
    c->resize(geometry.size());
    return c;
}

QCheckBox *addCheckBox(QWidget *parent, const char *objectName, int x, int y)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->move(x, y);
    return c;
}

ClickLabel *addMakerLink(QWidget *parent, const char *objectName, LinkLook look)
{
    auto *label = new ClickLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setText(ModelIdentity::makerSiteLabel());
    QFont f = label->font();
    QPalette pal = label->palette();
    // GreyBold turns the text bold and grey; any other look gives blue underlined text.
    if (look == LinkLook::GreyBold) {
        f.setBold(true);
        pal.setColor(QPalette::WindowText, captionGrey());
    } else {
        f.setUnderline(true);
        pal.setColor(QPalette::WindowText, Qt::blue);
    }
    label->setFont(f);
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    return label;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A press inside that is released outside the label emits nothing; the base handler runs in
    // both cases.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace tessaro
