#include "ui/comm/TypedLimit.h"

#include "core/common/XmlText.h"

#include <QLineEdit>

namespace tessaro {

TypedLimit::TypedLimit(QLineEdit *edit, int maxLength, bool lowerCase)
    : QValidator(edit), m_max(maxLength), m_lowerCase(lowerCase), m_last(edit->text())
{
    edit->setValidator(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text; });
}

QValidator::State TypedLimit::validate(QString &input, int &pos) const
{
    // QLineEdit runs the validator on texts the program sets too, and would apply its changes.
    if (m_asIs || input == m_last)
        return Acceptable;
    // What changed is the part between the unchanged start and the unchanged end.
    const qsizetype shorter = qMin(input.size(), m_last.size());
    qsizetype head = 0;
    while (head < shorter && input.at(head) == m_last.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input.at(input.size() - 1 - tail) == m_last.at(m_last.size() - 1 - tail))
        ++tail;
    QString inserted = input.mid(head, input.size() - head - tail);
    if (firstNonXmlChar(inserted) >= 0)
        return Invalid; // the file could not hold it
    // Typing stops at the limit; a paste is cut to what still fits. A longer text already there stays.
    const qsizetype room = qMax<qsizetype>(m_max, m_last.size()) - (input.size() - inserted.size());
    if (room < inserted.size()) {
        if (room <= 0)
            return Invalid;
        inserted.truncate(room);
    }
    if (m_lowerCase) {
        for (QChar &c : inserted)
            c = c.toLower(); // one for one, so the length stays within the limit
    }
    input = input.left(head) + inserted + input.right(tail);
    pos = int(head + inserted.size());
    return Acceptable;
}

void TypedLimit::setTextAsIs(QLineEdit *edit, const QString &text)
{
    auto *limit = qobject_cast<TypedLimit *>(const_cast<QValidator *>(edit->validator()));
    if (limit)
        limit->m_asIs = true;
    edit->setText(text);
    if (limit)
        limit->m_asIs = false;
}

} // namespace tessaro
