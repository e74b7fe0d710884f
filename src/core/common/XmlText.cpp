/*
 * Finds characters that no XML document can hold and turns the first one found into a writer's
 * error message. A writer passes each text to XmlTextCheck::check before writing, then asks ok()
 * or result(); only the first failing field and its code unit are kept.
 */
#include "core/common/XmlText.h"

#include <QDir>

namespace tessaro {

qsizetype firstNonXmlChar(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return i;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            return i;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return i;
            // A well-formed pair is stepped over as one character, so its low half is not then
            // taken for a lone surrogate.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return i;
        }
    }
    return -1;
}

void XmlTextCheck::check(const QString &field, QStringView text)
{
    // Once a failure is recorded, later fields are not examined, so the report names the first
    // field.
    if (m_field)
        return;
    if (const qsizetype i = firstNonXmlChar(text); i >= 0) {
        m_field = field;
        m_code = text[i].unicode();
    }
}

WriteResult XmlTextCheck::result(const QString &path) const
{
    if (!m_field)
        return {};
    const QString code = QStringLiteral("%1").arg(uint(m_code), 4, 16, QLatin1Char('0')).toUpper();
    return {QStringLiteral("Cannot write %1: %2 holds a character that the file cannot store (U+%3).")
                .arg(QDir::toNativeSeparators(path), *m_field, code)};
}

} // namespace tessaro
