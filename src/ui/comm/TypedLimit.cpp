#include "ui/comm/TypedLimit.h"

#include <QLineEdit>

namespace tessaro {

TypedLimit::TypedLimit(QLineEdit *edit, int maxLength, bool lowerCase)
    : QValidator(edit), m_max(maxLength), m_lowerCase(lowerCase), m_last(edit->text())
{
    edit->setValidator(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text; });
}

QValidator::State TypedLimit::validate(QString &input, int &) const
{
    if (input.size() > m_max && input.size() > m_last.size())
        return Invalid;
    if (m_lowerCase) {
        // Only what was typed or pasted now: the part between the unchanged start and end.
        const qsizetype shorter = qMin(input.size(), m_last.size());
        qsizetype head = 0;
        while (head < shorter && input.at(head) == m_last.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input.at(input.size() - 1 - tail) == m_last.at(m_last.size() - 1 - tail))
            ++tail;
        for (qsizetype i = head; i < input.size() - tail; ++i)
            input[i] = input.at(i).toLower();
    }
    return Acceptable;
}

} // namespace tessaro
