/*
 * Holds the update dialog's free helpers (the ping verdict, the address checks, the firmware
 * check, the stored-address prefill) and UpdateSession's transitions. Each start call checks its
 * can-guard and sets one running flag, and the matching end call clears it. endPing also records
 * whether Next may go on. next applies its checks in a fixed order and alone moves the session to
 * the options page, and begin resets a showing to the address page.
 */
#include "core/update/UpdateSession.h"

#include "core/common/Ipv4.h"
#include "core/common/Paths.h"
#include "core/shell/ModelIdentity.h"
#include "core/text/TextNames.h"

#include <QFileInfo>

namespace tessaro {

PingVerdict pingVerdict(PingOutcome outcome, bool converterAnswered)
{
    switch (outcome) {
    case PingOutcome::Found:
        // An echo answered without a Hello answer still allows Next, but with a warning text and
        // no success colour.
        return converterAnswered ? PingVerdict{Text::DeviceFound, true, true}
                                 : PingVerdict{Text::HostButNoConverter, false, true};
    case PingOutcome::NotFound:
        return {Text::DeviceNotFound, false, false};
    case PingOutcome::Error:
        break;
    }
    // Error, and any outcome value outside the three cases, asks the user to check the address.
    return {Text::CheckIpAddress, false, false};
}

int invalidAddressField(const std::array<QString, 4> &address)
{
    // The edits' own rule is the ping's: an edit that Next took but the ping refused would end in
    // "not found in network" instead of naming the edit to mend.
    return readIpv4(address, Ipv4Rules::typedForDevice()).failedPart;
}

QString typedDeviceAddress(const std::array<QString, 4> &address)
{
    return readIpv4(address, Ipv4Rules::typedForDevice()).dotted();
}

bool firmwareFilePresent(const QString &masterDir)
{
    return QFileInfo(joinPath(masterDir, ModelIdentity::firmwareFile())).isFile();
}

std::optional<std::array<QString, 4>> addressPrefill(const QString &stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    // An empty string returns before parsing; any text Valid_IP rejects also leaves the edits as
    // they are.
    const ValidIp ip = Valid_IP(stored);
    if (!ip.valid)
        return std::nullopt;
    return ip.parts;
}

void UpdateSession::begin()
{
    m_page = Page::Address;
    // Only the page and the ping result are reset; the running flags are left as they are.
    m_found = false;
    m_pinged = false;
}

bool UpdateSession::startPing()
{
    if (!canPing())
        return false;
    m_pinging = true;
    // A result from an earlier run stops counting as soon as a new run starts.
    m_found = false;
    return true;
}

PingVerdict UpdateSession::endPing(PingOutcome outcome, bool converterAnswered)
{
    m_pinging = false;
    m_pinged = true;
    const PingVerdict verdict = pingVerdict(outcome, converterAnswered);
    m_found = verdict.nextAllowed;
    return verdict;
}

void UpdateSession::addressEdited()
{
    // During a ping run the flags stay, so the run's outcome still counts when endPing arrives.
    if (!m_pinging) {
        m_found = false;
        m_pinged = false;
    }
}

UpdateSession::NextStep UpdateSession::next(const std::array<QString, 4> &address)
{
    // When busy or already on the options page, the default step is returned: no move and no
    // message.
    if (!canNext())
        return {};
    // Checked before the ping flags, so "256" in the third edit gives field 3 even when no ping
    // has run.
    if (const int field = invalidAddressField(address))
        return {false, Text::IpNumberOutOfRange, field};
    if (!m_pinged)
        return {false, Text::PressPingFirst, 0};
    if (!m_found)
        return {false, Text::DeviceNotInNetwork, 0};
    m_page = Page::Options;
    return {true, 0, 0};
}

bool UpdateSession::startUpdate()
{
    if (!canUpdate())
        return false;
    m_updating = true;
    return true;
}

void UpdateSession::endUpdate()
{
    m_updating = false;
}

bool UpdateSession::startCompare()
{
    if (!canCompare())
        return false;
    m_comparing = true;
    return true;
}

void UpdateSession::endCompare()
{
    m_comparing = false;
}

} // namespace tessaro
