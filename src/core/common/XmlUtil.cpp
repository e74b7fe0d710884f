#include "core/common/XmlUtil.h"

#include <QFile>

namespace tessaro {

XmlLoad parseXml(const QByteArray &bytes)
{
    XmlLoad r;
    QString message;
    int line = 0, column = 0;
    if (!r.value.setContent(bytes, &message, &line, &column)) {
        if (message.isEmpty())
            message = QStringLiteral("not well-formed XML");
        r.error = QStringLiteral("%1 (line %2)").arg(message).arg(line);
        r.value = QDomDocument();
    }
    return r;
}

OptionalFile readOptionalFile(const QString &path)
{
    OptionalFile r;
    QFile f(path);
    r.exists = f.exists();
    if (!r.exists)
        return r;
    if (!f.open(QIODevice::ReadOnly))
        r.error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
    else
        r.bytes = f.readAll();
    return r;
}

std::optional<QString> childText(const QDomNode &parent, const QString &name)
{
    const QDomElement e = parent.firstChildElement(name);
    if (e.isNull() || !e.firstChildElement().isNull())
        return std::nullopt;
    return e.text();
}

void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text)
{
    QDomElement e = doc.createElement(name);
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
}

std::optional<int> readInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace tessaro
