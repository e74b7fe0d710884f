/*
 * Builds and serves the net-snmp agent that exposes the application's arrays and objects, and
 * sends its traps. start() generates a configuration holding the engine ID, a group and views per
 * community, and the SNMPv3 user. It writes that file to the scratch folder, points the library at
 * that folder only, and registers one scalar handler per fixed object, block and image object
 * before opening the port. Each registration carries an Object that leads back to the agent and so
 * to the Application. handleObject reads live values on GET, checks sets in RESERVE1 and writes
 * them in ACTION. The application's select() loop drives addFds() and process(). sendTrap() builds
 * a v1 or v2c/v3 notification over a session kept per peer, version and community.
 */
#include "SnmpAgent.h"

#include "Application.h"

#include "core/shell/ModelIdentity.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <cstdlib>

// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>
// clang-format on

extern "C" void init_vacm_conf(void);

namespace tessaro::device {

namespace {

// Eight blocks of 128 bytes cover one whole 1024-byte array; blocks are numbered 1 to 8.
constexpr int BlockSize = 128;

// The module's nodes under enterprises.<PEN>: data is .1.1.1, trapsval .1.1.2.1.
std::vector<oid> dataOid(std::initializer_list<oid> tail)
{
    std::vector<oid> o{1, 3, 6, 1, 4, 1, oid(ModelIdentity::enterpriseNumber), 1, 1, 1};
    o.insert(o.end(), tail);
    return o;
}
std::vector<oid> trapOid(int n)
{
    return {1, 3, 6, 1, 4, 1, oid(ModelIdentity::enterpriseNumber), 1, 1, 2, 1, oid(n)};
}
// Blocks use their number 1 to 8 directly. Image objects use a 0-based slot and end in slot+1
// under .4.9 or .5.9. Example: read slot 0 is data.4.9.1.
std::vector<oid> objectOid(SnmpAgent::Kind kind, int index)
{
    using K = SnmpAgent::Kind;
    switch (kind) {
    case K::Hello:
        return dataOid({1});
    case K::CountIn:
        return dataOid({2});
    case K::CountOut:
        return dataOid({3});
    case K::InBlock:
        return dataOid({4, oid(index)});
    case K::OutBlock:
        return dataOid({5, oid(index)});
    case K::ReadObject:
        return dataOid({4, 9, oid(index + 1)});
    case K::WriteObject:
        return dataOid({5, 9, oid(index + 1)});
    }
    return {};
}
// Each component is preceded by a dot: {1,3,6} gives ".1.3.6".
QByteArray dotted(const std::vector<oid> &o)
{
    QByteArray s;
    for (oid part : o)
        s += '.' + QByteArray::number(qulonglong(part));
    return s;
}

// A community or user name is one word of the agent's configuration: printable, no blank, no quote.
bool plainWord(const QByteArray &word)
{
    if (word.isEmpty())
        return false;
    for (char c : word) {
        // Refuses control characters, space, anything past '~', and the quote, hash and backslash
        // characters.
        if (c <= ' ' || c > '~' || c == '"' || c == '#' || c == '\\')
            return false;
    }
    return true;
}

// Trailing zero bytes are dropped, so a fixed-size field holding only zeros yields an empty array.
QByteArray fieldBytes(const uint8_t *data, std::size_t n)
{
    while (n > 0 && data[n - 1] == 0)
        --n;
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(n));
}
template <std::size_t N> QByteArray fieldBytes(const std::array<uint8_t, N> &f)
{
    return fieldBytes(f.data(), N);
}

// The master key (Ku) of a pass phrase for the user's authentication algorithm; empty when the pass
// phrase is shorter than the 8 characters SNMPv3 asks for.
QByteArray masterKey(bool sha, const QByteArray &passPhrase)
{
    // Callers treat the empty result as the pass phrase being refused.
    if (passPhrase.size() < 8)
        return {};
    u_char key[SNMP_MAXBUF_SMALL];
    size_t length = sizeof key;
    const oid *proto = sha ? usmHMACSHA1AuthProtocol : usmHMACMD5AuthProtocol;
    const u_int protoLength = sha ? OID_LENGTH(usmHMACSHA1AuthProtocol) : OID_LENGTH(usmHMACMD5AuthProtocol);
    if (generate_Ku(proto, protoLength, reinterpret_cast<const u_char *>(passPhrase.constData()),
                    size_t(passPhrase.size()), key, &length) != SNMPERR_SUCCESS)
        return {};
    return QByteArray(reinterpret_cast<const char *>(key), qsizetype(length));
}

// Any other type gives a default value (not Int, no bytes). The handler checks the type
// separately, so such a value is refused rather than taken as an empty string.
ObjectValue fromVarbind(const netsnmp_variable_list *vb)
{
    ObjectValue v;
    if (vb->type == ASN_INTEGER && vb->val.integer) {
        v.isInt = true;
        // The library's long is narrowed to 32 bits.
        v.integer = int32_t(*vb->val.integer);
    } else if (vb->type == ASN_OCTET_STR) {
        v.bytes = QByteArray(reinterpret_cast<const char *>(vb->val.string), qsizetype(vb->val_len));
    }
    return v;
}

void setVarbind(netsnmp_variable_list *vb, const ObjectValue &v)
{
    if (v.isInt) {
        const long n = v.integer;
        snmp_set_var_typed_value(vb, ASN_INTEGER, &n, sizeof n);
    } else {
        snmp_set_var_typed_value(vb, ASN_OCTET_STR, v.bytes.constData(), size_t(v.bytes.size()));
    }
}

// Block k covers bytes (k-1)*128 to k*128-1. Example: block 2 is bytes 128 to 255.
ObjectValue block(const DataArray &array, int k)
{
    ObjectValue v;
    v.bytes = QByteArray(reinterpret_cast<const char *>(array.data()) + (k - 1) * BlockSize, BlockSize);
    return v;
}

// Values come from the arrays at the moment of each GET; nothing is cached.
ObjectValue currentValue(Application &app, const SnmpAgent::Object &o)
{
    using K = SnmpAgent::Kind;
    ObjectValue v;
    switch (o.kind) {
    case K::Hello:
        v.bytes = (ModelIdentity::deviceCode() + u' ' + ModelIdentity::softwareVersion()).toLatin1();
        return v;
    case K::CountIn:
        v.isInt = true;
        // countIn() is masked to 31 bits, so the cast never turns it negative.
        v.integer = int32_t(app.countIn());
        return v;
    case K::CountOut:
        v.isInt = true;
        v.integer = int32_t(app.countOut());
        return v;
    case K::InBlock:
        return block(app.readArray(), o.index);
    case K::OutBlock:
        return block(app.writeArray(), o.index);
    case K::ReadObject:
        return readObject(app.readArray(), app.image().read.at(o.index));
    case K::WriteObject:
        return readObject(app.writeArray(), app.image().write.at(o.index));
    }
    return v;
}

// The RESERVE1 check of a set. Any kind not listed here is refused as not writable.
int checkValue(Application &app, const SnmpAgent::Object &o, const ObjectValue &v, bool typeKnown)
{
    using K = SnmpAgent::Kind;
    if (!typeKnown)
        return SNMP_ERR_WRONGTYPE;
    switch (o.kind) {
    case K::CountOut:
        if (!v.isInt)
            return SNMP_ERR_WRONGTYPE;
        // Only non-negative values are accepted, so the counter stays within 0 to 2^31-1.
        return v.integer < 0 ? SNMP_ERR_WRONGVALUE : SNMP_ERR_NOERROR;
    case K::OutBlock:
        if (v.isInt)
            return SNMP_ERR_WRONGTYPE;
        // A shorter string is accepted and fills only the start of the block.
        return v.bytes.size() > BlockSize ? SNMP_ERR_WRONGVALUE : SNMP_ERR_NOERROR;
    case K::WriteObject:
        switch (checkSet(app.image().write.at(o.index), v)) {
        case SetError::WrongType:
            return SNMP_ERR_WRONGTYPE;
        case SetError::WrongValue:
            return SNMP_ERR_WRONGVALUE;
        case SetError::None:
            return SNMP_ERR_NOERROR;
        }
        break;
    default:
        break;
    }
    return SNMP_ERR_NOTWRITABLE;
}

// Reached in the ACTION phase, which net-snmp enters only when every varbind passed RESERVE1, so
// nothing here checks again.
void applyValue(Application &app, const SnmpAgent::Object &o, const ObjectValue &v)
{
    using K = SnmpAgent::Kind;
    switch (o.kind) {
    case K::CountOut:
        app.setCountOut(uint32_t(v.integer));
        return;
    case K::OutBlock:
        // Unlike writeObject, bytes past the value are left as they were. Example: 10 bytes set on
        // block 3 replace bytes 256 to 265 only.
        std::copy(v.bytes.cbegin(), v.bytes.cend(), app.writeArray().begin() + (o.index - 1) * BlockSize);
        // The counter rises once per block or object set, not once per request.
        app.writeArraySet();
        return;
    case K::WriteObject:
        writeObject(app.writeArray(), app.image().write.at(o.index), v);
        app.writeArraySet();
        return;
    default:
        return;
    }
}

int handleObject(netsnmp_mib_handler *, netsnmp_handler_registration *reg,
                 netsnmp_agent_request_info *reqinfo, netsnmp_request_info *requests)
{
    // The Object that registerObjects stored in the registration.
    auto *o = static_cast<SnmpAgent::Object *>(reg->my_reg_void);
    Application &app = o->agent->app();
    for (netsnmp_request_info *r = requests; r; r = r->next) {
        // Requests already answered are skipped.
        if (r->processed)
            continue;
        netsnmp_variable_list *vb = r->requestvb;
        switch (reqinfo->mode) {
        case MODE_GET:
            setVarbind(vb, currentValue(app, *o));
            break;
        case MODE_SET_RESERVE1: {
            // Types other than INTEGER and OCTET STRING are refused as wrong types.
            const bool typeKnown = vb->type == ASN_INTEGER || vb->type == ASN_OCTET_STR;
            const int error = checkValue(app, *o, fromVarbind(vb), typeKnown);
            if (error != SNMP_ERR_NOERROR)
                netsnmp_set_request_error(reqinfo, r, error);
            break;
        }
        case MODE_SET_ACTION:
            applyValue(app, *o, fromVarbind(vb));
            break;
        default:
            break;
        }
    }
    // Errors travel per request through netsnmp_set_request_error; the handler itself always
    // reports success.
    return SNMP_ERR_NOERROR;
}

} // namespace

SnmpAgent::SnmpAgent(Application &app) : m_app(app) {}

SnmpAgent::~SnmpAgent()
{
    // Closes every cached trap session.
    for (auto &[key, session] : m_sessions)
        snmp_sess_close(session);
}

QByteArray SnmpAgent::engineId() const
{
    QByteArray id;
    const uint32_t pen = 0x80000000u | uint32_t(ModelIdentity::enterpriseNumber);
    for (int shift = 24; shift >= 0; shift -= 8)
        id.append(char(pen >> shift & 0xFF));
    id.append(char(1));
    const quint32 ip = m_app.settings().address.toIPv4Address();
    for (int shift = 24; shift >= 0; shift -= 8)
        id.append(char(ip >> shift & 0xFF));
    return id;
}

QByteArray SnmpAgent::configuration(QStringList *notes) const
{
    const DecodedImage &image = m_app.image();
    const uint32_t options = image.parameters.Snmp_Options;
    QByteArray conf = "exactEngineID 0x" + engineId().toHex() + '\n';
    // v1 and v2c: one security name, group and pair of views per community of the table.
    struct Community
    {
        QList<int> readSlots, writeSlots;
    };
    // Records are grouped by community, read and write alike. The map is ordered, so the numbers
    // c1, c2 and so on follow the names' byte order.
    std::map<QByteArray, Community> communities;
    for (int k = 0; k < image.read.size(); ++k)
        communities[fieldBytes(image.read.at(k).Community)].readSlots.append(k);
    for (int k = 0; k < image.write.size(); ++k)
        communities[fieldBytes(image.write.at(k).Community)].writeSlots.append(k);
    int n = 0;
    for (const auto &[name, c] : communities) {
        // A refused community takes no number, so the numbering stays dense.
        if (!plainWord(name)) {
            notes->append(QStringLiteral("community \"%1\" is not served: it is empty or holds a blank, a "
                                         "quote or a control character")
                              .arg(QString::fromLatin1(name)));
            continue;
        }
        ++n;
        const QByteArray id = QByteArray::number(n);
        conf += "com2sec c" + id + " default " + name + '\n';
        if (options & SnmpOption::V1)
            conf += "group g" + id + " v1 c" + id + '\n';
        if (options & SnmpOption::V2)
            conf += "group g" + id + " v2c c" + id + '\n';
        // Every community reads the fixed objects; a write community also writes the writable ones.
        for (const auto &o : {dataOid({1}), dataOid({2}), dataOid({3})})
            conf += "view r" + id + " included " + dotted(o) + '\n';
        // Every community may read all eight in and out blocks.
        for (int k = 1; k <= 8; ++k)
            conf += "view r" + id + " included " + dotted(dataOid({4, oid(k)})) + "\nview r" + id +
                    " included " + dotted(dataOid({5, oid(k)})) + '\n';
        for (int slot : c.readSlots)
            conf += "view r" + id + " included " + dotted(objectOid(Kind::ReadObject, slot)) + '\n';
        // A write object goes into both the read view and the write view of its community.
        for (int slot : c.writeSlots) {
            conf += "view r" + id + " included " + dotted(objectOid(Kind::WriteObject, slot)) + '\n';
            conf += "view w" + id + " included " + dotted(objectOid(Kind::WriteObject, slot)) + '\n';
        }
        // A community with no write object gets no write view. One with a write object may also
        // set countout and the eight out blocks.
        QByteArray write = "none";
        if (!c.writeSlots.isEmpty()) {
            write = "w" + id;
            conf += "view w" + id + " included " + dotted(dataOid({3})) + '\n';
            for (int k = 1; k <= 8; ++k)
                conf += "view w" + id + " included " + dotted(dataOid({5, oid(k)})) + '\n';
        }
        // Fields in order: group, empty context prefix, any security model, noauth, exact match,
        // then the read, write and notify views.
        conf += "access g" + id + " \"\" any noauth exact r" + id + ' ' + write + " none\n";
    }
    if (options & SnmpOption::V3) {
        const QByteArray user = fieldBytes(image.parameters.Snmp_User);
        if (!plainWord(user)) {
            notes->append(
                QStringLiteral("the SNMPv3 user \"%1\" is not served: it is empty or holds a blank, a "
                               "quote or a control character")
                    .arg(QString::fromLatin1(user)));
            // Returning here keeps the v1 and v2c lines already built; only the v3 user is left
            // out.
            return conf;
        }
        // The pass phrases as stored, whatever bytes they hold (a privacy entry given in hexadecimal is
        // stored as its bytes, and the device cannot tell the two forms apart): handed to the agent as
        // master keys, so that no byte of them needs quoting.
        QByteArray line = "createUser " + user;
        QByteArray level = "noauth";
        if (options & SnmpOption::Auth) {
            const bool sha = options & SnmpOption::Sha;
            const QByteArray authKey = masterKey(sha, fieldBytes(image.parameters.Snmp_Auth_Pass));
            if (authKey.isEmpty()) {
                notes->append(QStringLiteral("the SNMPv3 user is not served: the authentication pass phrase "
                                             "has fewer than 8 characters"));
                return conf;
            }
            level = "auth";
            // -m marks the keys as master keys given in hexadecimal.
            line = "createUser -m " + user + (sha ? " SHA 0x" : " MD5 0x") + authKey.toHex();
            if (options & SnmpOption::Priv) {
                const QByteArray privKey = masterKey(sha, fieldBytes(image.parameters.Snmp_Priv_Pass));
                if (privKey.isEmpty()) {
                    notes->append(QStringLiteral("the SNMPv3 user is not served: the privacy pass phrase has "
                                                 "fewer than 8 characters"));
                    return conf;
                }
                level = "priv";
                // The privacy key is derived with the authentication algorithm, not the privacy
                // one.
                line += QByteArray((options & SnmpOption::Aes) ? " AES 0x" : " DES 0x") + privKey.toHex();
            }
        }
        conf += line + '\n';
        conf += "group gv3 usm " + user + '\n';
        // The v3 user sees the whole module subtree for both read and write. The read-only handler
        // registrations still refuse sets on objects that are not writable.
        conf +=
            "view all included " + dotted({1, 3, 6, 1, 4, 1, oid(ModelIdentity::enterpriseNumber), 1}) + '\n';
        conf += "access gv3 \"\" usm " + level + " exact all all none\n";
    }
    return conf;
}

void SnmpAgent::registerObjects()
{
    // The Object is owned by m_objects through a unique_ptr. The raw pointer kept in the
    // registration therefore stays valid while the agent lives.
    const auto add = [this](Kind kind, int index, bool writable) {
        auto o = std::make_unique<Object>();
        o->agent = this;
        o->kind = kind;
        o->index = index;
        const std::vector<oid> id = objectOid(kind, index);
        const QByteArray name = "tessaro" + dotted(id);
        netsnmp_handler_registration *reg =
            netsnmp_create_handler_registration(name.constData(), handleObject, id.data(), id.size(),
                                                writable ? HANDLER_CAN_RWRITE : HANDLER_CAN_RONLY);
        // The pointer must be in place before registration, since handleObject reads it on every
        // request.
        reg->my_reg_void = o.get();
        netsnmp_register_scalar(reg);
        m_objects.push_back(std::move(o));
    };
    add(Kind::Hello, 0, false);
    add(Kind::CountIn, 0, false);
    add(Kind::CountOut, 0, true);
    for (int k = 1; k <= 8; ++k) {
        add(Kind::InBlock, k, false);
        add(Kind::OutBlock, k, true);
    }
    for (int k = 0; k < m_app.image().read.size(); ++k)
        add(Kind::ReadObject, k, false);
    for (int k = 0; k < m_app.image().write.size(); ++k)
        add(Kind::WriteObject, k, true);
}

// The order matters. The file and the environment must exist before init_agent and init_snmp read
// them. The objects are registered before init_snmp. The port is opened last.
Result<> SnmpAgent::start()
{
    const ApplicationSettings &s = m_app.settings();
    const QDir scratch(s.scratchDir);
    QStringList notes;
    const QByteArray conf = configuration(&notes);
    for (const QString &note : notes)
        m_app.log(QStringLiteral("SNMP: ") + note);
    QFile f(scratch.filePath(QStringLiteral("tessaro-device.conf")));
    // A failed open or a short write makes start fail before the library is touched.
    if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size())
        return failure(QStringLiteral("cannot write the agent's configuration in %1").arg(s.scratchDir));
    f.close();
    // The agent reads only what is written here: no system configuration, no MIB files, and its
    // persistent state in the scratch folder.
    const QByteArray dir = QDir::toNativeSeparators(s.scratchDir).toLocal8Bit();
    // These variables make the library read only the scratch folder and load no MIB modules.
    setenv("SNMPCONFPATH", dir.constData(), 1);
    setenv("SNMP_PERSISTENT_DIR", dir.constData(), 1);
    setenv("MIBDIRS", dir.constData(), 1);
    setenv("MIBS", "", 1);
    snmp_disable_log();
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_STDERR, LOG_WARNING);
    const uint32_t options = m_app.image().parameters.Snmp_Options;
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_V1, !(options & SnmpOption::V1));
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_V2c, !(options & SnmpOption::V2));
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_V3, !(options & SnmpOption::V3));
    // Role 0 makes this a master agent that opens its own port, as init_master_agent below needs.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 0);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_NO_ROOT_ACCESS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_DONT_LOG_TCPWRAPPERS_CONNECTS, 1);
    const QByteArray address = s.address.toString().toLatin1();
    const QByteArray ports = "udp:" + address + ':' + QByteArray::number(s.snmpPort);
    // Listens on UDP at the device's address and port only.
    netsnmp_ds_set_string(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_PORTS, ports.constData());
    // Traps leave from the device's own address.
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CLIENT_ADDR, address.constData());
    init_agent("tessaro-device");
    // Registers the handlers for the group, view and access directives before init_snmp reads the
    // file.
    init_vacm_conf();
    registerObjects();
    init_snmp("tessaro-device");
    if (init_master_agent() != 0)
        return failure(
            QStringLiteral("cannot listen for SNMP on %1 port %2").arg(s.address.toString()).arg(s.snmpPort));
    return {};
}

void SnmpAgent::addFds(int &numFds, fd_set &fds, timeval &timeout, int &block) const
{
    // The library adds its sockets, may raise numFds, and clears block when it has a pending
    // timeout.
    snmp_select_info(&numFds, &fds, &timeout, &block);
}

void SnmpAgent::process(fd_set &fds, int selected)
{
    // Reads when sockets are ready, runs timeouts when nothing was, and does neither after an
    // interrupted select().
    if (selected > 0)
        snmp_read(&fds);
    else if (selected == 0)
        snmp_timeout();
    run_alarms();
    netsnmp_check_outstanding_agent_requests();
    // The stored count moves only when a line is logged. Changes inside the one-second window are
    // not lost. Example: 3 rises to 5 and then 7 within the second, and the next due pass logs 7.
    const unsigned long bad = unsigned(snmp_get_statistic(STAT_SNMPINBADCOMMUNITYNAMES));
    if (bad != m_badCommunities && Application::due(m_loggedBadCommunity)) {
        m_badCommunities = bad;
        m_app.log(
            QStringLiteral("SNMP: request with a community that is not served dropped, %1 so far").arg(bad));
    }
    // Parse errors and bad versions are counted and logged as one figure.
    const unsigned long parse = unsigned(snmp_get_statistic(STAT_SNMPINASNPARSEERRS)) +
                                unsigned(snmp_get_statistic(STAT_SNMPINBADVERSIONS));
    if (parse != m_parseErrors && Application::due(m_loggedParseError)) {
        m_parseErrors = parse;
        m_app.log(
            QStringLiteral("SNMP: packet that does not parse (or of a version not served) dropped, %1 so far")
                .arg(parse));
    }
}

// The version is v2c when enabled, otherwise v1, otherwise v3. Opened sessions are kept in
// m_sessions under peer, version and community, and are closed by the destructor.
void *SnmpAgent::trapSession(const QString &ip, const QByteArray &community)
{
    const DecodedImage &image = m_app.image();
    const uint32_t options = image.parameters.Snmp_Options;
    const long version = (options & SnmpOption::V2)   ? SNMP_VERSION_2c
                         : (options & SnmpOption::V1) ? SNMP_VERSION_1
                                                      : SNMP_VERSION_3;
    const QByteArray peer = "udp:" + ip.toLatin1() + ':' + QByteArray::number(m_app.settings().trapPort);
    const QByteArray key = peer + ' ' + QByteArray::number(version) + ' ' + community;
    if (const auto it = m_sessions.find(key); it != m_sessions.end())
        return it->second;
    netsnmp_session s;
    snmp_sess_init(&s);
    s.version = version;
    s.peername = const_cast<char *>(peer.constData());
    QByteArray user, engine;
    if (version == SNMP_VERSION_3) {
        // A trap's sender is the authoritative engine: the receiver localises the keys with our engine ID.
        user = fieldBytes(image.parameters.Snmp_User);
        engine = engineId();
        s.securityName = user.data();
        s.securityNameLen = size_t(user.size());
        s.securityEngineID = reinterpret_cast<u_char *>(engine.data());
        s.securityEngineIDLen = size_t(engine.size());
        s.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
        if (options & SnmpOption::Auth) {
            const bool sha = options & SnmpOption::Sha;
            s.securityLevel = SNMP_SEC_LEVEL_AUTHNOPRIV;
            s.securityAuthProto = snmp_duplicate_objid(sha ? usmHMACSHA1AuthProtocol : usmHMACMD5AuthProtocol,
                                                       USM_AUTH_PROTO_MD5_LEN);
            s.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
            const QByteArray ku = masterKey(sha, fieldBytes(image.parameters.Snmp_Auth_Pass));
            // The key is capped at the session's key buffer length.
            s.securityAuthKeyLen = size_t(std::min<qsizetype>(ku.size(), USM_AUTH_KU_LEN));
            memcpy(s.securityAuthKey, ku.constData(), s.securityAuthKeyLen);
            if (options & SnmpOption::Priv) {
                const bool aes = options & SnmpOption::Aes;
                s.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
                s.securityPrivProto = snmp_duplicate_objid(aes ? usmAESPrivProtocol : usmDESPrivProtocol,
                                                           USM_PRIV_PROTO_DES_LEN);
                s.securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
                const QByteArray kp = masterKey(sha, fieldBytes(image.parameters.Snmp_Priv_Pass));
                s.securityPrivKeyLen = size_t(std::min<qsizetype>(kp.size(), USM_PRIV_KU_LEN));
                memcpy(s.securityPrivKey, kp.constData(), s.securityPrivKeyLen);
            }
        }
    } else {
        s.community = reinterpret_cast<u_char *>(const_cast<char *>(community.constData()));
        s.community_len = size_t(community.size());
    }
    // A failed open is not cached, so the next trap tries again.
    void *session = snmp_sess_open(&s);
    if (!session) {
        m_app.log(QStringLiteral("SNMP: cannot open a trap session to %1").arg(QString::fromLatin1(peer)));
        return nullptr;
    }
    m_sessions.emplace(key, session);
    return session;
}

void SnmpAgent::sendTrap(int slot, const ObjectValue &value, const QString &cause)
{
    const SNMPRecord &r = m_app.image().read.at(slot);
    const QString ip = dottedNumber(r.IP);
    const QString name = QStringLiteral("trapval%1").arg(slot + 1);
    // Destinations outside the loopback range are only logged.
    if (!QHostAddress(ip).isLoopback()) {
        m_app.log(
            QStringLiteral("trap %1 (%2) to %3 not sent: the simulated device sends only to 127.0.0.0/8")
                .arg(name, cause, ip));
        return;
    }
    const QByteArray community = fieldBytes(r.Community);
    void *session = trapSession(ip, community);
    if (!session)
        return;
    netsnmp_session *info = snmp_sess_session(session);
    const std::vector<oid> object = [&] {
        // The varbind names the object's instance, .0 appended.
        std::vector<oid> o = objectOid(Kind::ReadObject, slot);
        o.push_back(0);
        return o;
    }();
    const std::vector<oid> notification = trapOid(slot + 1);
    const u_long uptime = u_long(netsnmp_get_agent_uptime());
    netsnmp_pdu *pdu = nullptr;
    if (info->version == SNMP_VERSION_1) {
        // The SMIv2 notification { trapsval n } as an SNMPv1 trap: enterprise trapsval, specific trap n.
        pdu = snmp_pdu_create(SNMP_MSG_TRAP);
        // Enterprise is trapsval without its last component. The specific type is slot+1. Example:
        // slot 2 gives specific trap 3.
        pdu->enterprise = snmp_duplicate_objid(notification.data(), notification.size() - 1);
        pdu->enterprise_length = notification.size() - 1;
        pdu->trap_type = SNMP_TRAP_ENTERPRISESPECIFIC;
        pdu->specific_type = slot + 1;
        pdu->time = uptime;
        const quint32 source = m_app.settings().address.toIPv4Address();
        for (int k = 0; k < 4; ++k)
            pdu->agent_addr[k] = u_char(source >> (24 - 8 * k) & 0xFF);
    } else {
        // A v2c or v3 notification starts with sysUpTime.0 and snmpTrapOID.0, the latter naming
        // trapsval.(slot+1).
        static const oid sysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
        static const oid snmpTrapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
        pdu = snmp_pdu_create(SNMP_MSG_TRAP2);
        snmp_pdu_add_variable(pdu, sysUpTime, OID_LENGTH(sysUpTime), ASN_TIMETICKS, &uptime, sizeof uptime);
        snmp_pdu_add_variable(pdu, snmpTrapOid, OID_LENGTH(snmpTrapOid), ASN_OBJECT_ID, notification.data(),
                              notification.size() * sizeof(oid));
    }
    // The object's value follows as the last varbind, INTEGER or OCTET STRING after its type.
    if (value.isInt) {
        const long n = value.integer;
        snmp_pdu_add_variable(pdu, object.data(), object.size(), ASN_INTEGER, &n, sizeof n);
    } else {
        snmp_pdu_add_variable(pdu, object.data(), object.size(), ASN_OCTET_STR, value.bytes.constData(),
                              size_t(value.bytes.size()));
    }
    // snmp_sess_send answers 0 on failure, and the PDU is then freed here; on success the library
    // takes it.
    if (!snmp_sess_send(session, pdu)) {
        snmp_free_pdu(pdu);
        m_app.log(QStringLiteral("trap %1 (%2) to %3 could not be sent").arg(name, cause, ip));
        return;
    }
    m_app.log(QStringLiteral("trap %1 (%2) sent to %3:%4, community %5")
                  .arg(name, cause, ip)
                  .arg(m_app.settings().trapPort)
                  .arg(QString::fromLatin1(community)));
}

} // namespace tessaro::device
