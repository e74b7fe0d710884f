#include "core/common/XmlUtil.h"

#include "core/common/XmlText.h"

namespace tessaro {

void appendTextElement(QDomDocument &doc, QDomNode &parent, const QString &name, const QString &text,
                       XmlTextCheck *check)
{
    if (check)
        check->check(name, text);
    QDomElement e = doc.createElement(name);
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
}

} // namespace tessaro
