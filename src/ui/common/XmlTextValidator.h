#pragma once

#include <QValidator>

class QLineEdit;

namespace tessaro {

// Refuses, as they are typed or pasted, the characters that no XML file can hold, so that what the
// user sees in a field is always what can be saved.
class XmlTextValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Gives `edit` the validator above (owned by the edit).
void refuseNonXmlText(QLineEdit *edit);

} // namespace tessaro
