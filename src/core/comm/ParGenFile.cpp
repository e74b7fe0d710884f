/*
 * Reads ParGen.xml into one optional text per settings element, for both the editor and the image
 * reader. A single XML pattern with one leaf per name in elements() is built once, so the reader's
 * leaf k is element k. parGenFrom moves those leaves into ParGenTexts, and text() looks up a
 * name's position to pick its value.
 */
#include "core/comm/ParGenFile.h"

#include "core/comm/ParGenNames.h"
#include "core/common/XmlStream.h"

namespace tessaro {

namespace {

const XmlPattern &parGenPattern()
{
    static const XmlPattern pattern = [] {
        XmlPattern p;
        for (const QString &name : ParGenTexts::elements())
            p.leaf({name}); // leaf k is element k
        return p;
    }();
    return pattern;
}

ParGenRead parGenFrom(XmlRead &&xml)
{
    ParGenRead r;
    r.error = xml.error;
    r.value.exists = xml.value.exists;
    r.value.values = std::move(xml.value.leaves);
    // Padding to the 33 names keeps text() within range when fewer leaves come back, as for an
    // absent file; the added entries are missing.
    r.value.values.resize(std::size_t(ParGenTexts::elements().size()));
    return r;
}

} // namespace

const QStringList &ParGenTexts::elements()
{
    namespace N = ParGenName;
    static const QStringList names = [] {
        QStringList l;
        for (const char *const *group : {N::Ip, N::SubnetMask, N::Gateway}) {
            for (int i = 0; i < 4; ++i)
                l << QString::fromLatin1(group[i]);
        }
        for (const char *name :
             {N::GatewayEnabled, N::Port,     N::NameOfStation, N::SnmpVersion1, N::SnmpVersion2,
              N::SnmpVersion3,   N::V3User,   N::SecurityLevel, N::AuthPass,     N::AuthMode,
              N::PrivPass,       N::PrivMode, N::PrivHex,       N::Serial,       N::BaudRate,
              N::Parity,         N::ModbusId, N::SwapBytes,     N::Contact,      N::Location,
              N::MapType})
            l << QString::fromLatin1(name);
        return l;
    }();
    return names;
}

std::optional<QString> ParGenTexts::text(const char *element) const
{
    // A name outside the list gives -1 and so nullopt, as does a position beyond values.
    const qsizetype i = elements().indexOf(QLatin1StringView(element));
    return i >= 0 && std::size_t(i) < values.size() ? values[std::size_t(i)] : std::nullopt;
}

ParGenRead readParGenTexts(const QByteArray &xml)
{
    return parGenFrom(readXml(xml, parGenPattern()));
}

ParGenRead loadParGenTexts(const QString &path)
{
    return parGenFrom(readXmlFile(path, parGenPattern()));
}

} // namespace tessaro
