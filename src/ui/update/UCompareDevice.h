#pragma once

#include "ui/common/FamilyDialog.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

class TextTable;

// What Compare with device found: the differences between the open configuration and the image the
// device holds, a line each, or that the device holds this configuration.
class TFCompareDevice : public FamilyDialog
{
    Q_OBJECT
public:
    TFCompareDevice(const TextTable &texts, const QString &device, const QStringList &differences,
                    QWidget *parent = nullptr);

    QLabel *L_Result = nullptr;
    QPlainTextEdit *M_Differences = nullptr;
    QPushButton *Btn_Close = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace tessaro
