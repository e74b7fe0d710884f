#pragma once

namespace tessaro::ShellText {

// The texts of configuration management, by name.
constexpr int NameEmpty = 45;    // the configuration name rule
constexpr int NameExists = 44;
constexpr int NameInvalid = 43;
constexpr int Rename = 2130;     // Open dialog buttons
constexpr int Duplicate = 2131;
constexpr int Delete = 2132;
constexpr int Export = 2133;
constexpr int Import = 2134;
constexpr int AskTrash = 2135;          // %1 the configuration
constexpr int AskDeleteForGood = 2136;  // %1 the configuration
constexpr int OpenNotDeletable = 2137;
constexpr int AskNewName = 2138;        // %1 the configuration
constexpr int AskImportName = 2139;     // %1 the name in the archive
constexpr int RenameFailed = 2140;      // %1
constexpr int CopyFailed = 2141;        // %1
constexpr int DeleteFailed = 2142;      // %1
constexpr int ExportFailed = 2143;
constexpr int ImportRefused = 2144;
constexpr int NotAnArchive = 2145;      // %1 the archive
constexpr int EntryOutside = 2146;      // %1 the entry
constexpr int EntryNotPlain = 2147;     // %1 the entry
constexpr int NotOneFolder = 2148;
constexpr int EntryTooLarge = 2149;     // %1 the entry, %2 the limit in bytes
constexpr int EntryBomb = 2150;         // %1 the entry, %2 the ratio
constexpr int ArchiveTooLarge = 2151;   // %1 the limit in bytes
constexpr int EntryNotXml = 2152;       // %1 the entry, %2 the parser's message
constexpr int EntryUnreadable = 2153;   // %1 the entry
constexpr int ExportCaption = 2154;
constexpr int ImportCaption = 2155;
constexpr int ArchiveFilter = 2156;
constexpr int WorkspaceLabel = 2157;
constexpr int TooManyEntries = 2158;    // %1 the limit
constexpr int NoSuchConfiguration = 2159; // %1

} // namespace tessaro::ShellText
