#pragma once

#include <QString>
#include <QTranslator>

namespace tessaro {

// Qt's own texts (the Yes, No, OK and Cancel of message boxes, the file dialog) in the language the
// configurator shows, from the translations installed with Qt.
class QtTranslations
{
public:
    ~QtTranslations();
    // Replaces the translation in use with the one of `language`'s locale; false when Qt has none for
    // it (Qt's own English then shows).
    bool apply(const QString &language);

private:
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace tessaro
