/*
 * Table-driven tests of the communication settings check. Each row edits a default CommSettings,
 * and the check must return the row's text number, or no number when the row expects 0. Several
 * rows carry two faults at once and so fix which rule is reported first: IP before subnet mask,
 * slave address before user, short authority before user, and user before privacy length. The
 * helpers v3 and aesHex build SNMPv3 settings that pass except for what a row changes. A second
 * table tests the hex-digit check for privacy passwords on its own.
 */
#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"

#include <QTest>
#include <functional>

using namespace tessaro;
using namespace Qt::StringLiterals;

using Edit = std::function<void(CommSettings &)>;

class TestCommValidation : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void hexCheck_data();
    void hexCheck();
};

namespace {

// Sets version 3, the given level, an 8-character authority, a user and an 8-character privacy
// text, so every v3 rule passes. `more` runs last, so a row can override any of these. Both are
// captured by value because the returned lambda runs after this call has returned.
Edit v3(int level, const Edit &more = {})
{
    return [=](CommSettings &s) {
        s.snmpVersion = 3;
        s.securityLevel = level;
        s.authPass = u"12345678"_s;
        s.v3User = u"ops"_s;
        s.privPass = u"privpass"_s;
        if (more)
            more(s);
    };
}

// Auth Priv with privacy mode 1 and the hex flag set, so only the password text varies between
// rows.
Edit aesHex(const QString &priv)
{
    return v3(2, [=](CommSettings &s) {
        s.privMode = 1;
        s.privHex = true;
        s.privPass = priv;
    });
}

} // namespace

void TestCommValidation::rules_data()
{
    QTest::addColumn<Edit>("edit");
    // The expected text number; rule order shows in the numbers, e.g. IP1 to IP4 give 865 to 868
    // and SM1 to SM4 give 869 to 872.
    QTest::addColumn<int>("textNo"); // 0: accepted
    // clang-format off
    QTest::addRow("defaults pass")                   << Edit([](CommSettings &) {}) << 0;
    QTest::addRow("IP1 256")                         << Edit([](CommSettings &s) { s.ip[0] = u"256"_s; }) << 865;
    QTest::addRow("IP2 -1")                          << Edit([](CommSettings &s) { s.ip[1] = u"-1"_s; }) << 866;
    QTest::addRow("IP3 empty")                       << Edit([](CommSettings &s) { s.ip[2].clear(); }) << 867;
    QTest::addRow("IP4 letters")                     << Edit([](CommSettings &s) { s.ip[3] = u"abc"_s; }) << 868;
    QTest::addRow("IP4 decimal point")               << Edit([](CommSettings &s) { s.ip[3] = u"1.5"_s; }) << 868;
    // Octets are judged by their value, so "007" passes as 7.
    QTest::addRow("leading zeros pass")              << Edit([](CommSettings &s) { s.ip[0] = u"007"_s; }) << 0;
    QTest::addRow("IP3 and SM1 bad: IP3 first")      << Edit([](CommSettings &s) { s.ip[2] = u"x"_s; s.subnetMask[0] = u"x"_s; }) << 867;
    QTest::addRow("SM1 bad")                         << Edit([](CommSettings &s) { s.subnetMask[0] = u"x"_s; }) << 869;
    QTest::addRow("SM4 bad")                         << Edit([](CommSettings &s) { s.subnetMask[3] = u"300"_s; }) << 872;
    // Gateway octets are checked only when the gateway is enabled.
    QTest::addRow("gateway off, letters in GAT2")    << Edit([](CommSettings &s) { s.gateway[1] = u"zz"_s; }) << 0;
    QTest::addRow("gateway on, letters in GAT2")     << Edit([](CommSettings &s) { s.gatewayEnabled = true; s.gateway[1] = u"zz"_s; }) << 874;
    QTest::addRow("gateway on, GAT4 bad")            << Edit([](CommSettings &s) { s.gatewayEnabled = true; s.gateway[3] = u"256"_s; }) << 876;
    QTest::addRow("v1, Auth Priv, empty authority")  << Edit([](CommSettings &s) { s.snmpVersion = 1; s.securityLevel = 2; }) << 0;
    QTest::addRow("v2, Auth NoPriv, empty authority")<< Edit([](CommSettings &s) { s.snmpVersion = 2; s.securityLevel = 1; }) << 0;
    QTest::addRow("v3, NoAuth, empty authority")     << Edit([](CommSettings &s) { s.securityLevel = 0; }) << 0;
    // "  1234567  " has 11 characters, but it still fails because the length is taken after
    // trimming: 7 is under the 8 that v3(1) passes with.
    QTest::addRow("v3, Auth NoPriv, 7 chars + blanks") << v3(1, [](CommSettings &s) { s.authPass = u"  1234567  "_s; }) << 1836;
    QTest::addRow("v3, Auth NoPriv, 8 chars")        << v3(1) << 0;
    QTest::addRow("v3, Auth Priv, short authority")  << v3(2, [](CommSettings &s) { s.authPass = u"short"_s; }) << 1836;
    // The hex rows give the order of the hex rules. An odd digit count gives 1801 (31 and 17
    // digits). A non-hex character gives 1802. More than 32 digits gives 1803 (34). Empty, 2, 4
    // trimmed and 32 digits all pass.
    QTest::addRow("AES hex, 31 digits")              << aesHex(QString(31, u'a')) << 1801;
    QTest::addRow("AES hex, 32 with a G")            << aesHex(QString(31, u'a') + u'G') << 1802;
    QTest::addRow("AES hex, 32 digits")              << aesHex(u"0123456789abcdefABCDEF0123456789"_s) << 0;
    QTest::addRow("AES hex, empty")                  << aesHex(QString()) << 0;
    QTest::addRow("AES hex, blanks around trimmed")  << aesHex(u"  abcd  "_s) << 0;
    QTest::addRow("AES hex, 34 digits refused")      << aesHex(QString(34, u'f')) << 1803;
    // In text form the privacy password may be at most 16 characters, for DES and AES alike (17
    // gives 1803).
    QTest::addRow("DES, 17 characters")              << v3(2, [](CommSettings &s) { s.privPass = QString(17, u'p'); }) << 1803;
    QTest::addRow("DES, 16 characters")              << v3(2, [](CommSettings &s) { s.privPass = QString(16, u'p'); }) << 0;
    // With privMode 0 the hex flag is ignored and text rules apply, so non-hex letters pass.
    QTest::addRow("DES with hex flag: text rules")   << v3(2, [](CommSettings &s) { s.privHex = true; s.privPass = u"xyz12345"_s; }) << 0;
    QTest::addRow("AES text form, 17 characters")    << v3(2, [](CommSettings &s) { s.privMode = 1; s.privPass = QString(17, u'p'); }) << 1803;
    QTest::addRow("AES hex, 17 hex digits: odd")     << aesHex(QString(17, u'a')) << 1801;
    // Below Auth Priv the privacy text is not looked at, whatever its length.
    QTest::addRow("Auth NoPriv: privacy not tested") << v3(1, [](CommSettings &s) { s.privPass = QString(40, u'p'); }) << 0;
    // The slave address must be a number from 1 to 247. Empty text and a value too large for an
    // int give 177 as well.
    QTest::addRow("slave address 0")                 << Edit([](CommSettings &s) { s.modbusId = u"0"_s; }) << 177;
    QTest::addRow("slave address 248")               << Edit([](CommSettings &s) { s.modbusId = u"248"_s; }) << 177;
    QTest::addRow("slave address 1")                 << Edit([](CommSettings &s) { s.modbusId = u"1"_s; }) << 0;
    QTest::addRow("slave address 247")               << Edit([](CommSettings &s) { s.modbusId = u"247"_s; }) << 0;
    QTest::addRow("slave address empty")             << Edit([](CommSettings &s) { s.modbusId.clear(); }) << 177;
    QTest::addRow("slave address huge")              << Edit([](CommSettings &s) { s.modbusId = u"99999999999"_s; }) << 177;
    // Rules after the slave address.
    QTest::addRow("v3, NoAuth, no user")             << Edit([](CommSettings &s) { s.v3User.clear(); }) << 0;
    // A user is required only for version 3 with level 1 or 2. A user made only of blanks counts
    // as none.
    QTest::addRow("v3, Auth NoPriv, no user")        << v3(1, [](CommSettings &s) { s.v3User.clear(); }) << 2110;
    QTest::addRow("v3, Auth Priv, user of blanks")   << v3(2, [](CommSettings &s) { s.v3User = u"   "_s; }) << 2110;
    QTest::addRow("v2, Auth Priv, no user")          << v3(2, [](CommSettings &s) { s.snmpVersion = 2; s.v3User.clear(); }) << 0;
    // Both faults are present, and the short authority is reported before the missing user.
    QTest::addRow("no user, short authority: 1836")  << v3(1, [](CommSettings &s) { s.v3User.clear(); s.authPass = u"short"_s; }) << 1836;
    QTest::addRow("no user, bad slave address: 177") << v3(1, [](CommSettings &s) { s.v3User.clear(); s.modbusId.clear(); }) << 177;
    // In text form the privacy password needs at least 8 characters after trimming: " 1234567 "
    // leaves 7 and gives 2111. In hex form only the hex rules apply, so 2 digits pass.
    QTest::addRow("Auth Priv, privacy of 1")         << v3(2, [](CommSettings &s) { s.privPass = u"p"_s; }) << 2111;
    QTest::addRow("Auth Priv, 7 + blanks")           << v3(2, [](CommSettings &s) { s.privPass = u" 1234567 "_s; }) << 2111;
    QTest::addRow("Auth Priv, AES text, 7")          << v3(2, [](CommSettings &s) { s.privMode = 1; s.privPass = u"1234567"_s; }) << 2111;
    QTest::addRow("Auth Priv, AES hex, 2 digits")    << aesHex(u"ab"_s) << 0;
    QTest::addRow("Auth NoPriv, privacy of 1")       << v3(1, [](CommSettings &s) { s.privPass = u"p"_s; }) << 0;
    QTest::addRow("no user and short privacy: user") << v3(2, [](CommSettings &s) { s.v3User.clear(); s.privPass = u"p"_s; }) << 2110;
    QTest::addRow("mask 255.0.255.0")                << Edit([](CommSettings &s) { s.subnetMask = {u"255"_s, u"0"_s, u"255"_s, u"0"_s}; }) << 2112;
    QTest::addRow("mask 255.255.255.1")              << Edit([](CommSettings &s) { s.subnetMask[3] = u"1"_s; }) << 2112;
    QTest::addRow("mask 255.255.254.0")              << Edit([](CommSettings &s) { s.subnetMask[2] = u"254"_s; s.subnetMask[3] = u"0"_s; }) << 0;
    QTest::addRow("mask 255.255.255.255")            << Edit([](CommSettings &s) { s.subnetMask[3] = u"255"_s; }) << 0;
    QTest::addRow("mask 0.0.0.0")                    << Edit([](CommSettings &s) { s.subnetMask = {u"0"_s, u"0"_s, u"0"_s, u"0"_s}; }) << 0;
    QTest::addRow("bad mask and bad IP: IP first")   << Edit([](CommSettings &s) { s.ip[0] = u"x"_s; s.subnetMask[1] = u"7"_s; }) << 865;
    QTest::addRow("gateway on, in the subnet")       << Edit([](CommSettings &s) { s.gatewayEnabled = true; }) << 0;
    // Setting the third gateway octet to 1 moves the gateway out of the subnet that the default
    // address and mask span. Clearing the third mask octet (next row) widens the subnet enough to
    // take it back.
    QTest::addRow("gateway on, outside the subnet")  << Edit([](CommSettings &s) { s.gatewayEnabled = true; s.gateway[2] = u"1"_s; }) << 2113;
    QTest::addRow("gateway off, outside the subnet") << Edit([](CommSettings &s) { s.gateway[2] = u"1"_s; }) << 0;
    QTest::addRow("gateway on, wider mask keeps it") << Edit([](CommSettings &s) { s.gatewayEnabled = true; s.gateway[2] = u"1"_s; s.subnetMask[2] = u"0"_s; }) << 0;
    // clang-format on
}

void TestCommValidation::rules()
{
    QFETCH(Edit, edit);
    QFETCH(int, textNo);
    CommSettings s;
    edit(s);
    // An empty optional means accepted and is compared as 0.
    QCOMPARE(checkCommSettings(s).value_or(0), textNo);
}

void TestCommValidation::hexCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The direct check allows empty text. It does not trim, so the blank in "ab cd" fails here,
    // although trimmed blanks pass in the rules table.
    QTest::addRow("empty") << QString() << true;
    QTest::addRow("all digits and letters") << u"0123456789abcdefABCDEF"_s << true;
    QTest::addRow("g") << u"0g"_s << false;
    QTest::addRow("blank") << u"ab cd"_s << false;
    // Only ASCII 0-9, a-f and A-F count: a full-width digit is refused.
    QTest::addRow("full-width digit") << u"\uff10"_s << false;
}

void TestCommValidation::hexCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(check_Hex_Privacy_Pass(text), ok);
}

// The checks need no application object, so the appless main is enough.
QTEST_APPLESS_MAIN(TestCommValidation)
#include "tst_commvalidation.moc"
