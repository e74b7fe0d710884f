#pragma once

#include "core/update/DevicePing.h"

#include <QString>
#include <array>
#include <optional>

namespace tessaro {

// What a ping run tells the user: the text of the result line, and whether it reads as success
// (green) or as failure (red).
struct PingVerdict
{
    int textNo = 0;
    bool found = false;
};
PingVerdict pingVerdict(PingOutcome outcome);

// The four texts that a stored device address puts into the address edits, or nothing when it is
// empty or not a valid dotted address (the edits then keep what they hold).
std::optional<std::array<QString, 4>> addressPrefill(const QString &stored);

// The update dialog's course through one showing: the address page until a ping has found the device,
// then the options page. It also knows what is running (a ping run, the wait for the updater), and so
// what the user may press: nothing starts twice, and the dialog is not left while something runs.
class UpdateSession
{
public:
    enum class Page { Address, Options };

    // Every showing starts on the address page and asks for a new ping.
    void begin();

    // A ping run may start on the address page while nothing else runs.
    bool startPing();
    PingVerdict endPing(PingOutcome outcome);
    // An address changed after a ping is not the one that answered: a new ping is needed.
    void addressEdited();

    // Next: the options page follows once a device was found; before that the user is told text 85.
    // While something runs Next does nothing.
    struct NextStep
    {
        bool toOptions = false;
        int refusalTextNo = 0; // 0: no message
    };
    NextStep next();

    // Execute may start on the options page while nothing else runs.
    bool startUpdate();
    void endUpdate();

    Page page() const { return m_page; }
    // True once a ping run of this showing ended with the device found.
    bool Esegui_Ping() const { return m_found; }
    bool busy() const { return m_pinging || m_updating; }

    // What the window lets the user use now.
    bool canEditAddress() const { return m_page == Page::Address && !busy(); }
    bool canPing() const { return canEditAddress(); }
    bool canNext() const { return canEditAddress(); }
    bool canCancel() const { return canEditAddress(); }
    bool canChooseOptions() const { return m_page == Page::Options && !busy(); }
    bool canUpdate() const { return canChooseOptions(); }
    bool canClose() const { return !busy(); }

private:
    Page m_page = Page::Address;
    bool m_found = false;
    bool m_pinging = false;
    bool m_updating = false;
};

} // namespace tessaro
