#pragma once

namespace tessaro {

// The updater's exit codes (listed in the README).
enum UpdaterExit : int {
    ExitSuccess = 0,     // every operation done, and verified where the job asks for read-back
    ExitUsage = 1,       // unknown command-line argument
    ExitJobFile = 2,     // job file missing, unreadable or malformed
    ExitFile = 3,        // a file the job names is missing, unreadable, empty or too large
    ExitNoAnswer = 4,    // the device does not answer (time-out)
    ExitRefused = 5,     // the device refused the protection code, or a command because it is locked
    ExitDeviceError = 6, // the device refused a command or a transfer (also a write refused as locked)
    ExitReadBack = 7,    // read-back differs from the file
    ExitCancelled = 8,   // the user closed the window before the end
};

} // namespace tessaro
