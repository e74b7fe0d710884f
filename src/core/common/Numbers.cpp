#include "core/common/Numbers.h"

#include <QString> // QStringView::toInt is defined there

namespace tessaro {

std::optional<int> readInt(QStringView text)
{
    // The files hold plain ASCII numbers, read here in place: QString::toInt goes through the locale
    // machinery and a copy for every number. Nine digits cannot overflow an int.
    const bool sign = !text.isEmpty() && (text.front() == u'-' || text.front() == u'+');
    const QStringView digits = text.mid(sign ? 1 : 0);
    if (!digits.isEmpty() && digits.size() <= 9) {
        int v = 0;
        qsizetype i = 0;
        for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
            v = v * 10 + (digits[i].unicode() - u'0');
        if (i == digits.size())
            return text.front() == u'-' ? -v : v;
    }
    // Everything else (blanks, long numbers, text that is no number) keeps QString::toInt's rule.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace tessaro
