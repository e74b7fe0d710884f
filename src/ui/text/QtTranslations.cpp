/*
 * Keeps one QTranslator for Qt's own qtbase texts. apply removes any installed translator before
 * loading another, so at most one is active, and the destructor removes it before the translator
 * is destroyed.
 */
#include "ui/text/QtTranslations.h"

#include "core/text/TextTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tessaro {

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::apply(const QString &language)
{
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    const QLocale locale = languageLocale(language);
    // English and the C locale install nothing and still report success.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return true; // Qt's texts are English already
    if (!m_translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}

} // namespace tessaro
