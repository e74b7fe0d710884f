#pragma once

#include <QValidator>

class QLineEdit;

namespace tessaro {

// The limit on what the user types into a line edit, unlike QLineEdit::setMaxLength never cutting a
// longer text the program put there: a text loaded from a file keeps every character, and the user may
// shorten it but not lengthen it. With `lowerCase`, letters are lower-cased as they are typed.
// Characters that no file can hold are refused, as everywhere else.
class TypedLimit : public QValidator
{
    Q_OBJECT
public:
    TypedLimit(QLineEdit *edit, int maxLength, bool lowerCase = false);

    void setMaxLength(int maxLength) { m_max = maxLength; }
    int maxLength() const { return m_max; }

    State validate(QString &input, int &pos) const override;

    // Puts a text into the edit exactly as it is (a value loaded from a file), past any TypedLimit.
    static void setTextAsIs(QLineEdit *edit, const QString &text);

private:
    int m_max;
    bool m_lowerCase;
    QString m_last; // the edit's text before the change being validated
    bool m_asIs = false;
};

} // namespace tessaro
