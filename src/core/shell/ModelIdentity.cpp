/*
 * Builds the maker's product and download page addresses from the site root: the model code as a
 * query item, the device code as a fragment.
 */
#include "core/shell/ModelIdentity.h"

#include <QUrlQuery>

namespace tessaro::ModelIdentity {

QUrl productPage()
{
    QUrl url(makerSite() + QStringLiteral("/HOME/default.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("frompg"), modelCode());
    url.setQuery(query);
    return url;
}

QUrl downloadPage()
{
    QUrl url(makerSite() + QStringLiteral("/Home/download/download.asp"));
    url.setFragment(deviceCode());
    return url;
}

} // namespace tessaro::ModelIdentity
