/*
 * Validates line-edit text against the characters XML can hold, and installs that validator on an
 * edit.
 */
#include "ui/common/XmlTextValidator.h"

#include "core/common/XmlText.h"

#include <QLineEdit>

namespace tessaro {

QValidator::State XmlTextValidator::validate(QString &input, int &) const
{
    // A negative index means no refused character was found.
    return firstNonXmlChar(input) < 0 ? Acceptable : Invalid;
}

void refuseNonXmlText(QLineEdit *edit)
{
    edit->setValidator(new XmlTextValidator(edit));
}

} // namespace tessaro
