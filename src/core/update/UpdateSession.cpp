#include "core/update/UpdateSession.h"

namespace tessaro {

PingVerdict pingVerdict(PingOutcome outcome)
{
    switch (outcome) {
    case PingOutcome::Found:
        return {82, true};
    case PingOutcome::NotFound:
        return {83, false};
    case PingOutcome::Error:
        break;
    }
    return {84, false};
}

std::optional<std::array<QString, 4>> addressPrefill(const QString &stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    const ValidIp ip = Valid_IP(stored);
    if (!ip.valid)
        return std::nullopt;
    return ip.parts;
}

void UpdateSession::begin()
{
    m_page = Page::Address;
    m_found = false;
}

bool UpdateSession::startPing()
{
    if (!canPing())
        return false;
    m_pinging = true;
    m_found = false;
    return true;
}

PingVerdict UpdateSession::endPing(PingOutcome outcome)
{
    m_pinging = false;
    const PingVerdict verdict = pingVerdict(outcome);
    m_found = verdict.found;
    return verdict;
}

void UpdateSession::addressEdited()
{
    if (!m_pinging)
        m_found = false;
}

UpdateSession::NextStep UpdateSession::next()
{
    if (!canNext())
        return {};
    if (!m_found)
        return {false, 85};
    m_page = Page::Options;
    return {true, 0};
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

} // namespace tessaro
