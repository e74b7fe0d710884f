/*
 * Shows what a comparison of a configuration with a device found: a window titled with the device
 * name, a label saying either that the device holds this configuration or that differences follow,
 * and a read-only text box with one difference per line. The constructor builds the title and
 * button bands and the widgets, and resizeEvent fits the text box into the space between the
 * bands, below the label.
 */
#include "ui/update/UCompareDevice.h"

#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessaro {

TFCompareDevice::TFCompareDevice(const TextTable &texts, const QString &device,
                                 const QStringList &differences, QWidget *parent)
    : FamilyDialog("TFCompareDevice", parent)
{
    setClientSize(560, 360, false);
    setWindowTitle(texts[Text::CompareTitle] + QStringLiteral(" - ") + device);
    addTitleBand(32);
    L_SW_Desc->setText(texts[Text::CompareTitle] + QStringLiteral(" (") + device + u')');
    L_SW_Desc->adjustSize();
    addButtonBand();
    Btn_Close = addBandButton("Btn_Close", Picture::Close, 126, true);
    Btn_Close->setText(texts[Text::CompareClose]);
    // Closing accepts the dialog; nothing else reads the result.
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    const QRect area = areaBetweenBands();
    L_Result = addLabel(this, "L_Result", 16, area.top() + 8, true);
    // An empty list means no differences, so the label says the device holds the configuration and
    // the text box stays hidden.
    L_Result->setText(differences.isEmpty() ? texts[Text::DeviceHoldsConfiguration]
                                            : texts[Text::CompareDifferences]);
    L_Result->adjustSize();
    M_Differences = new QPlainTextEdit(this);
    M_Differences->setObjectName(QStringLiteral("M_Differences"));
    M_Differences->setReadOnly(true);
    M_Differences->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    M_Differences->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // lines wrap
    M_Differences->setPlainText(differences.join(u'\n'));
    M_Differences->setVisible(!differences.isEmpty());
}

void TFCompareDevice::resizeEvent(QResizeEvent *event)
{
    FamilyDialog::resizeEvent(event);
    // resizeEvent can run while M_Differences is still null, for example before the constructor
    // has created it, so it returns early then.
    if (!M_Differences)
        return;
    const QRect area = areaBetweenBands();
    // The box keeps a 16 px margin on each side and ends 8 px above the band area's bottom. For
    // example, an area 560 wide gives a box 528 wide, starting 8 px under the label.
    M_Differences->setGeometry(16, L_Result->geometry().bottom() + 8, area.width() - 32,
                               area.bottom() - L_Result->geometry().bottom() - 16);
}

} // namespace tessaro
