#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tessaro {

// Index of the first character that no XML document can hold (a control character other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, or half of a surrogate pair), or -1 when there is none.
// Such a character would make the file unreadable to its own reader.
qsizetype firstNonXmlChar(QStringView text);

// What a writer checks before a file is replaced: every text it is about to write, named as the user
// knows the field. The first text that cannot be written is the one reported.
class XmlTextCheck
{
public:
    void check(const QString &field, QStringView text);
    bool ok() const { return !m_field; }
    // "Cannot write PATH: FIELD holds a character that the file cannot store (U+0001)."
    WriteResult result(const QString &path) const;

private:
    std::optional<QString> m_field;
    char32_t m_code = 0;
};

} // namespace tessaro
