#include "core/common/Ipv4.h"

#include "core/common/Numbers.h"

#include <algorithm>

namespace tessaro {

namespace {

// One to three ASCII digits: their value; anything else: -1.
int shortNumber(QStringView s)
{
    if (s.isEmpty() || s.size() > 3)
        return -1;
    int v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

QStringView dropBlanks(QStringView s, bool front, bool back)
{
    while (front && !s.isEmpty() && s.front().isSpace())
        s = s.sliced(1);
    while (back && !s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Reads one part into the address; `front` and `back`: the part starts or ends the address.
void readPart(Ipv4Address &a, std::size_t i, QStringView part, const Ipv4Rules &rules, bool front, bool back)
{
    part = dropBlanks(part, rules.trimNumbers || (rules.trimAddress && front),
                      rules.trimNumbers || (rules.trimAddress && back));
    a.parts[i] = part;
    // The short form first: a table cell nearly always holds it, and it needs no call.
    int v = shortNumber(part);
    if (v < 0 && rules.looseNumbers)
        v = readInt(part).value_or(-1);
    if (v >= 0 && v <= 255) {
        a.octets[i] = uint8_t(v);
    } else if (a.failedPart == 0) {
        a.failedPart = int(i) + 1;
    }
}

} // namespace

QString Ipv4Address::dotted() const
{
    return QString::number(octets[0]) + u'.' + QString::number(octets[1]) + u'.' +
           QString::number(octets[2]) + u'.' + QString::number(octets[3]);
}

Ipv4Address readIpv4(QStringView text, const Ipv4Rules &rules)
{
    Ipv4Address a;
    const QChar *p = text.begin();
    const QChar *const end = text.end();
    for (std::size_t i = 0; i < 4; ++i) {
        // The usual part first, read in the same pass that finds its end: one to three digits, then a
        // dot (the end of the text after the last part). Every preset reads it alike.
        int v = 0;
        const QChar *q = p;
        for (; q != end && q - p < 4 && *q >= u'0' && *q <= u'9'; ++q)
            v = v * 10 + (q->unicode() - u'0');
        const qsizetype digits = q - p;
        if (digits >= 1 && digits <= 3 && v <= 255 && (i < 3 ? q != end && *q == u'.' : q == end)) {
            a.octets[i] = uint8_t(v);
            a.parts[i] = QStringView(p, digits);
            p = i < 3 ? q + 1 : q;
            continue;
        }
        const bool front = p == text.begin();
        if (i == 3) {
            readPart(a, i, QStringView(p, end), rules, front, true);
            break;
        }
        // A plain search finds the dot: a part is a few characters, too short for the library's
        // vectorised search to pay for its call.
        const QChar *const dot = std::find(p, end, QChar(u'.'));
        if (dot == end) {
            readPart(a, i, QStringView(), rules, false, false);
            continue;
        }
        readPart(a, i, QStringView(p, dot), rules, front, false);
        p = dot + 1;
    }
    return a;
}

Ipv4Address readIpv4(const std::array<QString, 4> &parts, const Ipv4Rules &rules)
{
    Ipv4Address a;
    for (std::size_t i = 0; i < parts.size(); ++i)
        readPart(a, i, parts[i], rules, i == 0, i == 3);
    return a;
}

} // namespace tessaro
