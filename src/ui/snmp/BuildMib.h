#pragma once

class QWidget;

namespace tessaro {

class AppState;
class Desktop;

// Step 4, "SNMP MIB": asks where to write, asks before replacing a file, and writes the MIB of the open
// configuration's saved SNMP_Trap.xml. A file that cannot be read, or a MIB that core refuses or cannot
// write, is reported and nothing is written.
void Build_MIB(QWidget *parent, const AppState &app, Desktop &desktop);

} // namespace tessaro
