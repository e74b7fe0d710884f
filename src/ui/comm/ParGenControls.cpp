#include "ui/comm/ParGenControls.h"

#include "ui/common/WindowLook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tessaro {

namespace {

// The 11 x 11 picture of a section button: a box with a minus (collapse) or a plus (expand).
QIcon sectionIcon(bool plus)
{
    QPixmap pix(22, 22);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QPen(QColor(110, 110, 110), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1, 1, 20, 20));
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.drawLine(QPointF(5, 11), QPointF(17, 11));
    if (plus)
        p.drawLine(QPointF(11, 5), QPointF(11, 17));
    return QIcon(pix);
}

// The picture of the "show" toggle in a secret field: an eye, struck through while the text shows.
QIcon eyeIcon(bool struck)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 2.5));
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 3, 29, 16);
    lid.quadTo(16, 29, 3, 16);
    p.drawPath(lid);
    p.setBrush(QColor(80, 80, 80));
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    if (struck)
        p.drawLine(QPointF(6, 27), QPointF(26, 5));
    return QIcon(pix);
}

} // namespace

QToolButton *sectionButton(QWidget *section, const char *name, bool plus)
{
    auto *b = new QToolButton(section);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(280, 10, 11, 11);
    b->setIcon(sectionIcon(plus));
    b->setIconSize(QSize(11, 11));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"
                                    "QToolButton:hover { background: %1; }"
                                    "QToolButton:focus { border: 1px solid #3c82c8; }")
                         .arg(hotYellow().name()));
    return b;
}

// A secret field: password echo, with a toggle inside the field that shows the text while it is on.
QAction *addShowToggle(QLineEdit *edit, const char *name)
{
    edit->setEchoMode(QLineEdit::Password);
    QAction *a = edit->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setToolTip(QStringLiteral("Show"));
    QObject::connect(a, &QAction::toggled, edit, [edit, a](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        a->setIcon(eyeIcon(shown));
        a->setToolTip(shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
    });
    return a;
}

// A row label that would run into its row's input control wraps onto a second line, which the row's
// 34 pixels leave room for (translations are often longer than the English texts).
void fitLabel(QLabel *label, int room)
{
    label->setWordWrap(false);
    label->adjustSize();
    if (label->width() <= room)
        return;
    label->setWordWrap(true);
    label->resize(room, label->heightForWidth(room));
}

} // namespace tessaro
