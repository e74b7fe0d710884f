#include "core/shell/Refusal.h"

#include "core/text/TextTable.h"

namespace tessaro {

QString Refusal::message(const TextTable &texts) const
{
    if (textNo == 0)
        return detail;
    // One call for all arguments, so that a name holding "%2" is not taken for a place holder.
    QString text = texts[textNo];
    if (args.size() == 1)
        text = text.arg(args.at(0));
    else if (args.size() >= 2)
        text = text.arg(args.at(0), args.at(1));
    return detail.isEmpty() ? text : text + u'\n' + detail;
}

} // namespace tessaro
