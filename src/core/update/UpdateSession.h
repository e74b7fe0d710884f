#pragma once

#include "core/update/DevicePing.h"

#include <QString>
#include <array>
#include <optional>

namespace tessaro {

// What a ping run tells the user: the text of the result line, whether it reads as success (green),
// and whether Next may go on. An echo answers for any host, so success needs the converter's own
// answer to Hello as well; a host that answers the echo alone may still be the device (a busy boot
// loader), so Next goes on, with a warning in place of "Device Found!".
struct PingVerdict
{
    int textNo = 0;
    bool found = false;
    bool nextAllowed = false;
};
PingVerdict pingVerdict(PingOutcome outcome, bool converterAnswered);

// The first address edit (1 to 4) that does not hold one to three digits making a number from 0 to
// 255 (nothing else, not even a blank), or 0 when all do.
int invalidAddressField(const std::array<QString, 4> &address);
// The device that the four edits name, in its normal dotted form, read as the ping reads them (010 is
// ten, as in the updater job): the address Hello and Compare ask.
QString typedDeviceAddress(const std::array<QString, 4> &address);

// Whether MASTER holds the firmware file that the job's firmware operation sends.
bool firmwareFilePresent(const QString &masterDir);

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
    // The run's outcome; `converterAnswered`: after the echo, the converter answered Hello.
    PingVerdict endPing(PingOutcome outcome, bool converterAnswered);
    // An address changed after a ping is not the one that answered: a new ping is needed.
    void addressEdited();

    // Next: the options page follows once a ping of this address has found a host there. Before that
    // the user is told what is missing: a valid number in each edit (2201, naming the field), a ping
    // (2202), or an answer to it (85). While something runs Next does nothing.
    struct NextStep
    {
        bool toOptions = false;
        int refusalTextNo = 0; // 0: no message
        int field = 0;         // the address edit (1 to 4) that the message names
    };
    NextStep next(const std::array<QString, 4> &address);

    // Execute may start on the options page while nothing else runs.
    bool startUpdate();
    void endUpdate();

    // Compare with device may start on the options page while nothing else runs.
    bool startCompare();
    void endCompare();

    Page page() const { return m_page; }
    // True once a ping run of this showing ended with the device found.
    bool pingSucceeded() const { return m_found; } // Esegui_Ping in the design
    bool busy() const { return m_pinging || m_updating || m_comparing; }

    // What the window lets the user use now.
    bool canEditAddress() const { return m_page == Page::Address && !busy(); }
    bool canPing() const { return canEditAddress(); }
    bool canNext() const { return canEditAddress(); }
    bool canCancel() const { return canEditAddress(); }
    bool canChooseOptions() const { return m_page == Page::Options && !busy(); }
    bool canUpdate() const { return canChooseOptions(); }
    // Execute with nothing chosen would send nothing: it waits for a firmware or configuration tick.
    bool canUpdate(bool firmware, bool configuration) const
    {
        return canUpdate() && (firmware || configuration);
    }
    bool canCompare() const { return canChooseOptions(); }
    bool canClose() const { return !busy(); }

private:
    Page m_page = Page::Address;
    bool m_found = false;  // Next may go on
    bool m_pinged = false; // a ping run ended since the address was last edited
    bool m_pinging = false;
    bool m_updating = false;
    bool m_comparing = false;
};

} // namespace tessaro
