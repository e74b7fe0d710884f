#pragma once

// The texts the code shows, by name. The numbers are the language files' keys (`STR1075 = ...`) and the
// built-in table's (BuiltinTexts.cpp): they never change meaning. A run of texts that the code reads in
// order has a First/Last pair.
namespace tessaro::Text {

// Main window
constexpr int Begin = 0;
constexpr int StepOne = 1; // "Step 1" to "Step 5" are texts 1 to 5
constexpr int NoConfigurationOpened = 9;
constexpr int NoConfigurationHint = 10;
constexpr int OpenedConfiguration = 11;
constexpr int InformationTip = 12;
constexpr int OptionsTip = 13;
constexpr int CloseTip = 14;
constexpr int NewVersionLink = 16;
constexpr int NewConfigurationButton = 17;
constexpr int OpenConfigurationButton = 18;
constexpr int SetCommunicationButton = 19;
constexpr int UpdateDeviceButton = 20;
constexpr int SetSnmpAccessButton = 961;
constexpr int SnmpMibButton = 962;
constexpr int SettingsNotSaved = 2106;
constexpr int ImageNotWritten = 2107;
constexpr int UpdaterMissing = 2108;        // %1 the program
constexpr int UpdaterNotStarted = 2109;     // %1 the program
constexpr int NothingSentCheckFails = 2116; // %1 the step

// "Step n" for n from 1 to 5.
constexpr int stepText(int n)
{
    return StepOne - 1 + n;
}

// New configuration
constexpr int NewProjectTitle = 38;
constexpr int NewProjectDesc = 39;
constexpr int NewProjectName = 40;
constexpr int NewProjectOk = 41;
constexpr int NewProjectCancel = 42;

// Open configuration and configuration management
constexpr int OpenTitle = 46;
constexpr int OpenDesc = 47;
constexpr int OpenList = 48;
constexpr int OpenOk = 49;
constexpr int OpenCancel = 50;
constexpr int NameInvalid = 43; // the configuration name rule
constexpr int NameExists = 44;
constexpr int NameEmpty = 45;
constexpr int Rename = 2130; // Open dialog buttons
constexpr int Duplicate = 2131;
constexpr int Delete = 2132;
constexpr int Export = 2133;
constexpr int Import = 2134;
constexpr int AskTrash = 2135;         // %1 the configuration
constexpr int AskDeleteForGood = 2136; // %1 the configuration
constexpr int OpenNotDeletable = 2137;
constexpr int AskNewName = 2138;    // %1 the configuration
constexpr int AskImportName = 2139; // %1 the name in the archive
constexpr int RenameFailed = 2140;  // %1
constexpr int CopyFailed = 2141;    // %1
constexpr int DeleteFailed = 2142;  // %1
constexpr int ExportFailed = 2143;
constexpr int ImportRefused = 2144;
constexpr int NotAnArchive = 2145;  // %1 the archive
constexpr int EntryOutside = 2146;  // %1 the entry
constexpr int EntryNotPlain = 2147; // %1 the entry
constexpr int NotOneFolder = 2148;
constexpr int EntryTooLarge = 2149;   // %1 the entry, %2 the limit in bytes
constexpr int EntryBomb = 2150;       // %1 the entry, %2 the ratio
constexpr int ArchiveTooLarge = 2151; // %1 the limit in bytes
constexpr int EntryNotXml = 2152;     // %1 the entry, %2 the parser's message
constexpr int EntryUnreadable = 2153; // %1 the entry
constexpr int ExportCaption = 2154;
constexpr int ImportCaption = 2155;
constexpr int ArchiveFilter = 2156;
constexpr int WorkspaceLabel = 2157;
constexpr int TooManyEntries = 2158;      // %1 the limit
constexpr int NoSuchConfiguration = 2159; // %1

// Software options
constexpr int OptionsTitle = 51;
constexpr int OptionsDesc = 52;
constexpr int LanguageTab = 53;
constexpr int ConnectionTab = 54;
constexpr int SelectedLanguage = 55;
constexpr int PageWord = 56;
constexpr int PageOf = 57;
constexpr int PreviousPage = 58;
constexpr int NextPage = 59;
constexpr int EnableInternet = 60;
constexpr int CheckUpdateAtStart = 61;
constexpr int CheckUpdateButton = 62;
constexpr int OptionsOk = 63;
constexpr int OptionsCancel = 64;
constexpr int NewVersionAvailable = 65;
constexpr int NoUpdateAvailable = 66;
constexpr int AskLanguageFrom = 67; // "change the Language from " + old + " to " + new + "?"
constexpr int AskLanguageTo = 68;
constexpr int AskLanguageEnd = 69;
constexpr int UpdateServerUnreachable = 2217; // %1 the error

// Update device
constexpr int UpdateTitle = 70;
constexpr int InsertIpAddressOf = 71;
constexpr int CheckConnection = 72;
constexpr int PingButton = 73;
constexpr int UpdateCancel = 74;
constexpr int UpdateNext = 75;
constexpr int UpdateOptions = 76;
constexpr int FirmwareOption = 77;
constexpr int ReadFirmwareOption = 78;
constexpr int ProjectOption = 79;
constexpr int ReadProjectOption = 80;
constexpr int ExecuteUpdate = 81;
constexpr int DeviceFound = 82;
constexpr int DeviceNotFound = 83;
constexpr int CheckIpAddress = 84;
constexpr int DeviceNotInNetwork = 85;
constexpr int HostButNoConverter = 2200;
constexpr int IpNumberOutOfRange = 2201; // %1 the octet
constexpr int PressPingFirst = 2202;
constexpr int NoFirmwareFile = 2203;
constexpr int CompareWithDevice = 2204;
constexpr int DeviceHoldsConfiguration = 2205;
constexpr int DeviceNoAnswerNotRead = 2206;
constexpr int DeviceNoImage = 2207;
constexpr int CompareTitle = 2208;
constexpr int NotCompared = 2209;
constexpr int CompareClose = 2211;
constexpr int CompareDifferences = 2218;

// Communication settings
constexpr int CommTitle = 86;
constexpr int GatewayEnable = 91;
constexpr int ModbusSlaveSection = 120;
constexpr int CommOk = 149;
constexpr int CommCancel = 150;
constexpr int ModbusIdOutOfRange = 177;
constexpr int AskExitUnsaved = 187;
constexpr int SnmpSection = 863;
constexpr int IpOctetOutOfRange1 = 865; // octets 1 to 4 of the IP address
constexpr int IpOctetOutOfRange4 = 868;
constexpr int MaskOctetOutOfRange1 = 869; // of the subnet mask
constexpr int MaskOctetOutOfRange4 = 872;
constexpr int GatewayOctetOutOfRange1 = 873; // of the gateway
constexpr int GatewayOctetOutOfRange4 = 876;
constexpr int CollapseTip = 978;
constexpr int ExpandTip = 979;
constexpr int SnmpVersion1 = 981;
constexpr int SnmpVersion2 = 982;
constexpr int SnmpVersion3 = 983;
constexpr int PrivPassHex = 1800;
constexpr int PrivPassHexOdd = 1801;
constexpr int PrivPassHexBadChar = 1802;
constexpr int PrivPassTooLong = 1803;
constexpr int SwapBytes = 1804;
constexpr int AuthPassTooShort = 1836;
constexpr int CommNotLoaded = 2102;
constexpr int CommDefaultsShown = 2103;
constexpr int CommNotSaved = 2104;
constexpr int CommUnchanged = 2105;
constexpr int UserEmpty = 2110;
constexpr int PrivPassTooShort = 2111;
constexpr int MaskNotContiguous = 2112;
constexpr int GatewayOutsideSubnet = 2113;

// SNMP access
constexpr int AccessTitle = 1000;
constexpr int AccessDesc = 1001;
constexpr int AccessOk = 1002;
constexpr int AccessCancel = 1003;
constexpr int DeleteRowButton = 1004;
constexpr int InsertRowButton = 1005;
constexpr int CopyRowButton = 1006;
constexpr int PasteRowButton = 1007;
constexpr int SnmpReadTab = 1008;
constexpr int SnmpWriteTab = 1009;
constexpr int AccessOkTip = 1010;
constexpr int AccessCancelTip = 1011;
constexpr int DeleteRowTip = 1012;
constexpr int InsertRowTip = 1013;
constexpr int CopyRowTip = 1014;
constexpr int PasteRowTip = 1015;
constexpr int ReadColumnRow = 1016; // the read grid's column titles
constexpr int ReadColumnEnable = 1017;
constexpr int ReadColumnCommunity = 1018;
constexpr int ReadColumnType = 1019;
constexpr int ReadColumnOnChange = 1020;
constexpr int ReadColumnOnCmd = 1021;
constexpr int ReadColumnOnTimer = 1022;
constexpr int ReadColumnTime = 1023;
constexpr int ReadColumnPosition = 1024;
constexpr int ReadColumnStartBit = 1025;
constexpr int ReadColumnNumBits = 1026;
constexpr int ReadColumnDescription = 1027;
constexpr int ReadColumnIpAddress = 1028;
constexpr int ReadColumnMnemonic = 1029;
constexpr int ReadColumnConversion = 1081;
constexpr int WriteColumnRow = 1030; // the write grid's column titles
constexpr int WriteColumnEnable = 1031;
constexpr int WriteColumnCommunity = 1032;
constexpr int WriteColumnType = 1033;
constexpr int WriteColumnPosition = 1034;
constexpr int WriteColumnStartBit = 1035;
constexpr int WriteColumnNumBits = 1036;
constexpr int WriteColumnDescription = 1037;
constexpr int WriteColumnMnemonic = 1038;
constexpr int WriteColumnConversion = 1082;
constexpr int ReadHintFirst = 1039; // the read grid's column hints, in column order
constexpr int ReadHintLast = 1051;
constexpr int WriteHintFirst = 1052; // the write grid's column hints
constexpr int WriteHintLast = 1059;
constexpr int ErrorRow = 1060; // "Error row " + row + the rule's text
constexpr int ReadTypeMissing = 1061;
constexpr int ReadTimeOutOfRange = 1062;
constexpr int ReadPositionMissing = 1063;
constexpr int ReadStartBitMissing = 1064;
constexpr int ReadStringStartBit = 1065;
constexpr int ReadBitsOutOfRange = 1066;
constexpr int ReadBytesOutOfRange = 1067;
constexpr int ReadIpAddressInvalid = 1068;
constexpr int WriteTypeMissing = 1069;
constexpr int WritePositionMissing = 1070;
constexpr int WriteStartBitMissing = 1071;
constexpr int WriteStringStartBit = 1072;
constexpr int WriteBitsOutOfRange = 1073;
constexpr int WriteBytesOutOfRange = 1074;
constexpr int AskDeleteRow = 1075; // + the row number
constexpr int ReadCommunityInvalid = 1076;
constexpr int ReadDescriptionInvalid = 1077;
constexpr int WriteCommunityInvalid = 1078;
constexpr int WriteDescriptionInvalid = 1079;
constexpr int DescriptionsNotUnique = 1080;
constexpr int ReadConversionMissing = 1085;
constexpr int WriteConversionMissing = 1086;
constexpr int AskOverwriteRow = 1100;
constexpr int CopyBeforePaste = 1101;
constexpr int CopyValidRowFirst = 1102;
constexpr int AskReplaceFile = 1103;
constexpr int RowsAfterEmptyDropped = 2100; // %1 the row
constexpr int LastRowInUse = 2101;
constexpr int ReadDescriptionReserved = 2114;
constexpr int WriteDescriptionReserved = 2115;
constexpr int ReadPastTheArray = 2160;
constexpr int WritePastTheArray = 2161;
constexpr int AskDeleteRows = 2162;      // %1 the count
constexpr int PastedRowsDoNotFit = 2163; // %1 the count, %2 the row
constexpr int AskOverwriteRows = 2164;   // %1 the rows in use
constexpr int ReadOverlap = 2165;        // %1 %2 the rows, %3 the byte
constexpr int WriteOverlap = 2166;
constexpr int SaveAnyway = 2167;
constexpr int PasteCellRefused = 2168;  // %1 the row, %2 the column, %3 the value
constexpr int FillRowUnreadable = 2169; // %1 the row
constexpr int FillPastTheArray = 2170;  // %1 the row
constexpr int UndoTip = 2171;
constexpr int RedoTip = 2172;
constexpr int CsvExport = 2173;
constexpr int CsvExportTip = 2174;
constexpr int CsvImport = 2175;
constexpr int CsvImportTip = 2176;
constexpr int CsvFilter = 2177;
constexpr int CsvLine = 2178; // %1 the line, %2 what is wrong
constexpr int CsvRowAfterEmpty = 2179;
constexpr int CsvUnknownColumn = 2180;
constexpr int CsvTooManyRows = 2181;
constexpr int DataMapTab = 2182;
constexpr int ReadArrayTitle = 2183;
constexpr int WriteArrayTitle = 2184;
constexpr int DataMapRow = 2185; // %1 the row, %2 its description
constexpr int CsvBadCharacter = 2186;
constexpr int CsvNotValid = 2187;
constexpr int CsvNoHeader = 2188;
constexpr int CsvTooManyFields = 2189;

} // namespace tessaro::Text
