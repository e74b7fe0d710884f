#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// The options dialog offers the language files six to a page.
constexpr int kLanguagesPerPage = 6;

// The language files (`<name>.lng`) of the language folder that the options dialog offers, sorted by
// name without regard to letter case. Only plain files a user may change are taken: folders,
// symbolic links and read-only files are left out.
QStringList languageList(const QString &languageDir); // the rule of Create_Lang_List in the design

// Sorts file names without regard to letter case; names equal but for case keep a fixed order.
void sortLanguagesCaseBlind(QStringList &names);

// The language a file name stands for: the name without its ".lng".
QString languageName(const QString &fileName);

// What one page of the language list shows.
struct LanguagePage
{
    int page = 1;      // the page shown, from 1
    int pageCount = 0; // (count + 5) / 6; 0 when there is no language file
    int first = 0;     // list position of slot 1
    int slotCount = 0; // languages on this page, 0 to 6
    bool prevVisible = false;
    bool nextVisible = false;

    bool operator==(const LanguagePage &) const = default;
};
LanguagePage languagePage(int count, int page);

// The page a page button leads to: one on when there is a next page, one back when there is a
// previous one, otherwise the same page.
int turnPage(int page, int pageCount, bool forward);

// The picture of a language's slot: `<language>.bmp`, else `DefaultFlag.bmp`, else none (empty).
QString flagPicture(const QString &languageDir, const QString &language);

} // namespace tessaro
