/*
 * Runs a small cloud server on a loopback address and answers client requests from accounts held
 * in memory. A client first opens a connection for a handshake and gets a random challenge, then
 * sends its request, with the answer to that challenge, on another connection. One server thread
 * takes connections in turn: run accepts, serve tells the two kinds apart, and request checks the
 * answer and passes the body to reply, which picks the command's handler. The public methods set
 * up or read the same accounts, faults and counters from other threads, under one mutex.
 */
#include "CCloudSim.h"

#include "CEncryptPro.h"
#include "CloudWire.h"
#include "CloudXml.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Bounds how long an idle server thread takes to notice that stop was called.
constexpr int kAcceptPollMs = 100;
// Applies to each wait for data, not to the whole read, so a slow sender may take longer in total.
constexpr int kReadTimeoutMs = 2000;
// Raw bodies carry no length: they end when nothing more arrives for this long.
constexpr int kRawBodyIdleMs = 200;
// Without a limit, a client that stops reading would block the only server thread, and stop with
// it.
constexpr int kSendTimeoutSeconds = 5;
// A declared length above this is refused. A raw body is checked only between pieces, so it can
// end up to 4095 bytes longer.
constexpr std::size_t kMaxBody = 65536;
// Half as much again as the client's reply buffer holds.
constexpr std::size_t kOverlongReply = kReplyBufferSize + kReplyBufferSize / 2;
// "<a>" and "</a>" this many times fill most of the client's buffer.
constexpr std::size_t kDeepXmlLevels = 14000;

// What the server answers in a common reply.
constexpr int32_t kAccepted = 1;
// The negative results below go into the reply head in place of kAccepted; the device list uses
// its own set of codes further down.
constexpr int32_t kNoUser = -1;
constexpr int32_t kWrongPassword = -2;
constexpr int32_t kNameUsed = -3;
constexpr int32_t kDeviceUsed = -5;
constexpr int32_t kNoDevice = -7;
constexpr int32_t kBadRequest = -8;
constexpr int32_t kNoDestinationUser = -9;
constexpr int32_t kBadAnswer = -101;
// What it answers in the device list's head.
constexpr int32_t kListDevices = 0;
// In the device list 1 means an unknown user, while in a common reply 1 means success, so the two
// sets must not be mixed.
constexpr int32_t kListNoUser = 1;
constexpr int32_t kListWrongPassword = 2;
constexpr int32_t kListNoDevices = 3;

constexpr char kStateSeparator[] = "**";

// Collects exactly size bytes, however TCP splits them. False on a timeout, an error or a peer
// that closes early; part of the buffer may be filled by then.
bool ReadExactly(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadUntilIdle(int fd)
{
    std::string body;
    char chunk[4096];
    pollfd p{fd, POLLIN, 0};
    // Each new piece restarts the idle wait, so the body ends 200 ms after the last one, or when
    // the peer closes its side.
    while (body.size() < kMaxBody && ::poll(&p, 1, kRawBodyIdleMs) > 0) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            break;
        body.append(chunk, static_cast<std::size_t>(n));
    }
    return body;
}

// Repeats send until the whole text is out, as one call may take only part of it. On an error or a
// send timeout the rest is dropped without notice to the caller.
void SendAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// Builds a whole reply: the head as its raw bytes in memory, then the text. The head carries the
// request's command moved up by kReplyCommandStep and the text's length in bytes.
std::string Reply(int32_t command, int32_t result, const std::string& text = {},
                  int32_t flag = Packet_Head_Request)
{
    const PacketHead head{flag, command + kReplyCommandStep, static_cast<int32_t>(text.size()), result};
    return std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + text;
}

bool IsLoopback(const std::string& address, in_addr& out)
{
    return ::inet_pton(AF_INET, address.c_str(), &out) == 1 && (ntohl(out.s_addr) >> 24) == 127;
}

} // namespace

// The state shared between the server thread and the callers. The mutex guards the members from
// accounts to random; the socket, port and thread are changed only in start and stop, while no
// server thread is running.
struct CCloudSim::Private
{
    struct Update
    {
        std::string version;
        std::string downloadPath;
        std::string tip;
    };

    mutable std::mutex mutex;
    std::map<std::string, CCloudSimAccount> accounts;
    // Challenges given out and not yet answered, by request id. They outlive the handshake
    // connection because the answer arrives on a later one.
    std::map<int32_t, ENCRYPT_PACKET> challenges;
    int32_t nextRequestId = 1;
    std::optional<Update> update;
    Fault fault = Fault::None;
    int replyDelayMs = 0;
    std::string lastRequest;
    int refusedAnswers = 0;
    std::mt19937 random{std::random_device{}()};

    int listenFd = -1;
    uint16_t port = 0;
    // Atomic because stop sets it without the mutex while the server thread reads it in its loops.
    std::atomic<bool> stopping{false};
    std::thread thread;
    // Connections kept open unanswered; only the server thread touches them.
    std::vector<int> held;

    void run();
    void serve(int fd);
    void handshake(int fd, ENCRYPT_PACKET request);
    void request(int fd, const PacketHead& head, const ENCRYPT_PACKET& answer);
    bool answerIsRight(int32_t command, const ENCRYPT_PACKET& answer);
    void wait(int milliseconds) const;

    // The replies, called with the mutex held.
    std::string reply(int32_t command, const std::string& body);
    // Sets account only when the result is kAccepted; callers must check the result before using
    // the pointer.
    int32_t authenticate(const TiXmlElement* root, CCloudSimAccount*& account);
    CCloudSimDevice* findDevice(CCloudSimAccount& account, const std::string& serial);
    bool serialUsed(const std::string& serial) const;
    std::string deviceList(const TiXmlElement* root);
    std::string registerAccount(const TiXmlElement* root);
    std::string changePassword(const TiXmlElement* root);
    std::string restorePassword(const TiXmlElement* root);
    std::string checkUser(const TiXmlElement* root);
    std::string addDevice(const TiXmlElement* root);
    std::string changeDevice(const TiXmlElement* root);
    std::string deleteDevice(const TiXmlElement* root);
    std::string copyDevice(const TiXmlElement* root);
    std::string updateAnswer(const TiXmlElement* root);
    std::string deviceState(const std::string& serial);
    std::string devicesState(const std::string& body);
    // The state of the serial, or 0 when no account has it. A device therefore needs a state other
    // than 0 to count as known.
    char stateOf(const std::string& serial) const;
};

CCloudSim::CCloudSim() : d(std::make_unique<Private>()) {}

CCloudSim::~CCloudSim()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread has to be
    // joined before the members go.
    stop();
}

// Opens the listening socket and starts the server thread. False when the server already runs, the
// address is not a loopback one, or a socket call fails; it can then be tried again.
bool CCloudSim::start(uint16_t port, const std::string& address)
{
    in_addr bindAddress{};
    if (d->listenFd >= 0 || !IsLoopback(address, bindAddress))
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Lets a restart bind the same port while old connections on it are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr = bindAddress;
    socklen_t length = sizeof(local);
    // getsockname writes the bound address back into local. With port 0 the system picks a free
    // port, and this is how port() gets to know the real number.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(fd);
        return false;
    }
    // These are set before the thread is created, because run reads listenFd and stopping as soon
    // as it starts.
    d->listenFd = fd;
    d->port = ntohs(local.sin_port);
    d->stopping = false;
    d->thread = std::thread([this] { d->run(); });
    return true;
}

// Ends the thread and closes the sockets; does nothing when the server is not running. Accounts,
// the fault and the counters stay, so a later start goes on with them.
void CCloudSim::stop()
{
    if (d->listenFd < 0)
        return;
    d->stopping = true;
    // The join comes before the closing, since the thread uses listenFd and held without a lock. A
    // connection being served is finished first, so this can take as long as its pending reads and
    // sends.
    d->thread.join();
    for (int fd : d->held)
        ::close(fd);
    d->held.clear();
    ::close(d->listenFd);
    // The value that start takes to mean stopped.
    d->listenFd = -1;
}

uint16_t CCloudSim::port() const
{
    return d->port;
}

void CCloudSim::addAccount(const std::string& user, const std::string& password, const std::string& email)
{
    const std::lock_guard lock(d->mutex);
    // An account of the same name is replaced as a whole, and its devices go with it.
    d->accounts[user] = CCloudSimAccount{password, email, {}};
}

bool CCloudSim::addDevice(const std::string& user, const CCloudSimDevice& device)
{
    const std::lock_guard lock(d->mutex);
    const auto it = d->accounts.find(user);
    if (it == d->accounts.end())
        return false;
    // Unlike the client's add request, this does not check whether the serial is already in use.
    it->second.devices.push_back(device);
    return true;
}

void CCloudSim::setDeviceState(const std::string& serial, char state)
{
    const std::lock_guard lock(d->mutex);
    // The same serial can be in several accounts after a copy request, so the loop goes on after a
    // match. stateOf reads only the first one it meets.
    for (auto& [user, account] : d->accounts) {
        for (auto& device : account.devices) {
            if (device.serial == serial)
                device.state = state;
        }
    }
}

void CCloudSim::setNewerVersion(const std::string& version, const std::string& downloadPath,
                                const std::string& tip)
{
    const std::lock_guard lock(d->mutex);
    d->update = Private::Update{version, downloadPath, tip};
}

void CCloudSim::setFault(Fault fault)
{
    const std::lock_guard lock(d->mutex);
    // Takes effect at the next look at the fault, which can be in the middle of a connection:
    // handshake, request and the end of serve each read it anew.
    d->fault = fault;
}

void CCloudSim::setReplyDelay(int milliseconds)
{
    const std::lock_guard lock(d->mutex);
    // Holds back the replies to requests; the handshake's challenge is sent without it.
    d->replyDelayMs = milliseconds;
}

std::optional<CCloudSimAccount> CCloudSim::account(const std::string& user) const
{
    const std::lock_guard lock(d->mutex);
    const auto it = d->accounts.find(user);
    if (it == d->accounts.end())
        return std::nullopt;
    // Returned as a copy, so the caller can read it after the lock is gone while the server goes
    // on changing the original.
    return it->second;
}

std::string CCloudSim::lastRequest() const
{
    const std::lock_guard lock(d->mutex);
    // The raw bytes as received: head, answer to the challenge, then body.
    return d->lastRequest;
}

int CCloudSim::refusedAnswers() const
{
    const std::lock_guard lock(d->mutex);
    return d->refusedAnswers;
}

// Serves one connection to its end before accepting the next, so a slow client or a reply delay
// holds up the ones behind it.
void CCloudSim::Private::run()
{
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        // Polling with a limit keeps the thread out of a blocking accept, where it would not see
        // stopping.
        if (::poll(&p, 1, kAcceptPollMs) <= 0)
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const timeval sendTimeout{kSendTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
        serve(fd);
    }
}

void CCloudSim::Private::wait(int milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Sleeps in steps of 10 ms so that stop does not have to sit out a long reply delay.
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A connection starts with a handshake packet or a request head, told apart by their flag.
void CCloudSim::Private::serve(int fd)
{
    // Large enough for either kind of start: it must hold a full handshake packet as well as a
    // request's head and answer.
    char start[kRequestBodyOffset];
    bool keep = false;
    // Both kinds begin with the flag, and the number of bytes still to come depends on it, so it
    // is read alone first. A connection with another flag is not answered.
    if (ReadExactly(fd, start, sizeof(int32_t))) {
        int32_t flag = 0;
        // Copied out with memcpy because a char array need not be aligned for an int32_t.
        std::memcpy(&flag, start, sizeof(flag));
        if (flag == Packet_Head_Encrypt &&
            ReadExactly(fd, start + sizeof(flag), sizeof(ENCRYPT_PACKET) - sizeof(flag))) {
            ENCRYPT_PACKET packet;
            std::memcpy(&packet, start, sizeof(packet));
            handshake(fd, packet);
        } else if (flag == Packet_Head_Request &&
                   ReadExactly(fd, start + sizeof(flag), kRequestBodyOffset - sizeof(flag))) {
            PacketHead head;
            ENCRYPT_PACKET answer;
            std::memcpy(&head, start, sizeof(head));
            std::memcpy(&answer, start + sizeof(head), sizeof(answer));
            request(fd, head, answer);
        }
        const std::lock_guard lock(mutex);
        // Either silent fault keeps the connection open, whichever kind of packet came in on it.
        // The client then runs into its own timeout instead of seeing the connection close.
        keep = fault == Fault::HandshakeSilent || fault == Fault::RequestSilent;
    }
    if (keep)
        held.push_back(fd);
    else
        ::close(fd);
}

// Makes a random challenge, stores it under a new request id and sends it. It is stored before
// sending, so the client's next connection is sure to find it.
void CCloudSim::Private::handshake(int fd, ENCRYPT_PACKET request)
{
    ENCRYPT_PACKET challenge{};
    Fault current;
    {
        const std::lock_guard lock(mutex);
        current = fault;
        // For this fault only the flag is wrong; the rest is a normal challenge and is stored like
        // one.
        challenge.nHeadFlag = current == Fault::WrongChallenge ? Packet_Head_Request : Packet_Head_Encrypt;
        challenge.nRequestID = nextRequestId++;
        challenge.nContent = static_cast<int32_t>(random());
        for (char& c : challenge.sContent)
            c = static_cast<char>(random() & 0xFF);
        // The remainder lies between 0 and 999, which fits the 16-bit field.
        challenge.shEncryptType = static_cast<int16_t>(random() % 1000);
        // The level is the client's choice here; answerIsRight later checks that it suits the
        // command.
        challenge.shEncryptLevel = request.shEncryptLevel;
        challenges[challenge.nRequestID] = challenge;
    }
    // The stored challenge and its id are used up even though nothing is sent. Whether the
    // connection closes or stays open is decided in serve.
    if (current == Fault::HandshakeClose || current == Fault::HandshakeSilent)
        return;
    // Sent after the lock is released, so a client that does not read cannot block the public
    // methods.
    SendAll(fd, std::string(reinterpret_cast<const char*>(&challenge), sizeof(challenge)));
}

// Each challenge is good for one request, at the level that request asks for.
bool CCloudSim::Private::answerIsRight(int32_t command, const ENCRYPT_PACKET& answer)
{
    // An unknown or already used id is a wrong answer. The caller must hold the mutex.
    const auto it = challenges.find(answer.nRequestID);
    if (it == challenges.end())
        return false;
    // Copied because the erase destroys the entry. Erasing before the check means that a wrong
    // answer uses up the challenge too, and the client needs a new handshake.
    ENCRYPT_PACKET challenge = it->second;
    challenges.erase(it);
    // The level is reduced by the number of levels before it is compared with the one the command
    // needs. On a mismatch Compare is not reached.
    return challenge.shEncryptLevel % kEncryptLevelCount == RequestLevel(command) &&
           CEncryptPro::Compare(&answer, &challenge);
}

// Reads the body, records the request, then sends what the fault asks for or the real reply. A
// body that is too long or breaks off gets no reply and is not recorded.
void CCloudSim::Private::request(int fd, const PacketHead& head, const ENCRYPT_PACKET& answer)
{
    std::string body;
    if (head.extlen > 0) {
        // The length is known to be positive here, so the cast cannot turn a negative number into
        // a huge one.
        if (static_cast<std::size_t>(head.extlen) > kMaxBody)
            return;
        body.resize(static_cast<std::size_t>(head.extlen));
        if (!ReadExactly(fd, body.data(), body.size()))
            return;
    } else {
        // A length of zero or below means that the body's end has to be found by silence.
        body = ReadUntilIdle(fd);
    }

    std::string out;
    int delay = 0;
    {
        const std::lock_guard lock(mutex);
        // Recorded ahead of the fault, so lastRequest also shows requests that get no reply or a
        // broken one.
        lastRequest = std::string(reinterpret_cast<const char*>(&head), sizeof(head)) +
                      std::string(reinterpret_cast<const char*>(&answer), sizeof(answer)) + body;
        delay = replyDelayMs;
        switch (fault) {
        case Fault::RequestClose:
        case Fault::RequestSilent:
            // Nothing is sent in either case; serve then closes the connection for the first fault
            // and keeps it for the second.
            return;
        case Fault::RequestGarbage:
            // Plain text without a packet head, so the client's reading of the head is put to the
            // test.
            out = "HTTP/1.1 400 Bad Request\r\n\r\n";
            break;
        case Fault::RequestOverlong:
            // The filler is added behind the finished reply, so the head still declares a text
            // length of 0.
            out = Reply(head.command, kAccepted) + std::string(kOverlongReply, 'x');
            break;
        // Well-formed but very deep: 3 + 4 bytes for each of the 14000 levels make 98000 bytes of
        // XML, with a correct length in the head.
        case Fault::RequestDeepXml: {
            std::string xml;
            for (std::size_t i = 0; i < kDeepXmlLevels; ++i)
                xml += "<a>";
            for (std::size_t i = 0; i < kDeepXmlLevels; ++i)
                xml += "</a>";
            out = Reply(head.command, kListDevices, xml);
            break;
        }
        // Reached without a fault and also with those that concern only the handshake.
        default:
            if (answerIsRight(head.command, answer)) {
                out = reply(head.command, body);
            } else {
                ++refusedAnswers;
                out = Reply(head.command, kBadAnswer);
            }
            break;
        }
    }
    // Both the delay and the sending happen without the lock; otherwise setters and getters would
    // hang for as long. Faulty replies are delayed too.
    wait(delay);
    SendAll(fd, out);
}

// Picks the handler for the command. Unparsable XML and unknown commands both get kBadRequest.
std::string CCloudSim::Private::reply(int32_t command, const std::string& body)
{
    // The two state queries come first because their bodies are plain text, which the XML parser
    // would refuse.
    if (command == Cmd_GetDeviceState)
        return deviceState(body);
    if (command == Cmd_GetDevicesState)
        return devicesState(body);
    TiXmlDocument doc;
    if (!ParseXml(body, doc))
        return Reply(command, kBadRequest);
    const TiXmlElement* root = doc.RootElement();
    switch (command) {
    case Cmd_GetDeviceByUserName:
        return deviceList(root);
    case Cmd_UserRegister:
        return registerAccount(root);
    case Cmd_PswChange:
        return changePassword(root);
    case Cmd_PswRestore:
        return restorePassword(root);
    case Cmd_UserCheck:
        return checkUser(root);
    case Cmd_AddDevice:
        return addDevice(root);
    case Cmd_ChangeDevInfo:
        return changeDevice(root);
    case Cmd_DeleteDevice:
        return deleteDevice(root);
    case Cmd_CopyDeviceInfo:
        return copyDevice(root);
    case Cmd_TestUpdate:
        return updateAnswer(root);
    default:
        return Reply(command, kBadRequest);
    }
}

int32_t CCloudSim::Private::authenticate(const TiXmlElement* root, CCloudSimAccount*& account)
{
    // An unknown name is reported before the password is looked at.
    const auto it = accounts.find(ChildText(root, "UserName"));
    if (it == accounts.end())
        return kNoUser;
    if (it->second.password != ChildText(root, "Password"))
        return kWrongPassword;
    // Points into the map, whose entries stay where they are when other accounts are added.
    account = &it->second;
    return kAccepted;
}

// The pointer leads into the account's vector, so adding or erasing a device there makes it
// invalid. Null when the account lacks the serial.
CCloudSimDevice* CCloudSim::Private::findDevice(CCloudSimAccount& account, const std::string& serial)
{
    const auto it = std::find_if(account.devices.begin(), account.devices.end(),
                                 [&](const CCloudSimDevice& device) { return device.serial == serial; });
    return it == account.devices.end() ? nullptr : &*it;
}

bool CCloudSim::Private::serialUsed(const std::string& serial) const
{
    // Looks through the devices of every account, not just the one asking.
    return stateOf(serial) != 0;
}

char CCloudSim::Private::stateOf(const std::string& serial) const
{
    // Accounts are visited in the order of their names, and the first device with the serial
    // decides.
    for (const auto& [user, account] : accounts) {
        for (const auto& device : account.devices) {
            if (device.serial == serial)
                return device.state;
        }
    }
    return 0;
}

// Answers with the account's devices as XML. The results are the list's own: 0 with devices, 1 for
// an unknown user, 2 for a wrong password, 3 for an account without devices.
std::string CCloudSim::Private::deviceList(const TiXmlElement* root)
{
    CCloudSimAccount* account = nullptr;
    switch (authenticate(root, account)) {
    case kNoUser:
        return Reply(Cmd_GetDeviceByUserName, kListNoUser);
    case kWrongPassword:
        return Reply(Cmd_GetDeviceByUserName, kListWrongPassword);
    // Only kAccepted is left here, so account is set from this point on.
    default:
        break;
    }
    if (account->devices.empty())
        return Reply(Cmd_GetDeviceByUserName, kListNoDevices);
    TiXmlElement list("DeviceList");
    for (const auto& device : account->devices) {
        auto* element = new TiXmlElement("Device");
        AddTextElement(*element, "DeviceID", device.serial);
        AddTextElement(*element, "Alias", device.alias);
        AddTextElement(*element, "LoginName", device.loginName);
        AddTextElement(*element, "LoginPsw", device.loginPsw);
        // The list takes over the element and frees it when it goes out of scope.
        list.LinkEndChild(element);
    }
    return Reply(Cmd_GetDeviceByUserName, kListDevices, PrintXml(list));
}

std::string CCloudSim::Private::registerAccount(const TiXmlElement* root)
{
    const std::string user = ChildText(root, "UserName");
    const std::string password = ChildText(root, "Password");
    // The checks run in this order: empty fields give -8, even for a taken name; a taken name
    // gives -3; only then is the account created, without devices.
    if (user.empty() || password.empty())
        return Reply(Cmd_UserRegister, kBadRequest);
    if (accounts.count(user))
        return Reply(Cmd_UserRegister, kNameUsed);
    accounts[user] = CCloudSimAccount{password, ChildText(root, "Email"), {}};
    return Reply(Cmd_UserRegister, kAccepted);
}

std::string CCloudSim::Private::changePassword(const TiXmlElement* root)
{
    const auto it = accounts.find(ChildText(root, "UserName"));
    if (it == accounts.end())
        return Reply(Cmd_PswChange, kNoUser);
    if (it->second.password != ChildText(root, "OldPassword"))
        return Reply(Cmd_PswChange, kWrongPassword);
    const std::string password = ChildText(root, "NewPassword");
    // An empty new password is refused only after the old one has matched, so a wrong old password
    // is what gets reported when both are bad.
    if (password.empty())
        return Reply(Cmd_PswChange, kBadRequest);
    it->second.password = password;
    return Reply(Cmd_PswChange, kAccepted);
}

// Needs only the user name and the new password, so kWrongPassword is not among its results.
std::string CCloudSim::Private::restorePassword(const TiXmlElement* root)
{
    const auto it = accounts.find(ChildText(root, "UserName"));
    if (it == accounts.end())
        return Reply(Cmd_PswRestore, kNoUser);
    const std::string password = ChildText(root, "NewPassword");
    if (password.empty())
        return Reply(Cmd_PswRestore, kBadRequest);
    it->second.password = password;
    return Reply(Cmd_PswRestore, kAccepted);
}

std::string CCloudSim::Private::checkUser(const TiXmlElement* root)
{
    const std::string user = ChildText(root, "UserName");
    if (user.empty())
        return Reply(Cmd_UserCheck, kBadRequest);
    // Success means that the name is still free. Nothing is reserved: a registration that follows
    // checks the name again.
    return Reply(Cmd_UserCheck, accounts.count(user) ? kNameUsed : kAccepted);
}

std::string CCloudSim::Private::addDevice(const TiXmlElement* root)
{
    CCloudSimAccount* account = nullptr;
    if (const int32_t result = authenticate(root, account); result != kAccepted)
        return Reply(Cmd_AddDevice, result);
    CCloudSimDevice device;
    device.serial = ChildText(root, "Devmac");
    if (device.serial.empty())
        return Reply(Cmd_AddDevice, kBadRequest);
    // A serial held by another account is refused as well; only copyDevice puts a known serial
    // into a second account by request.
    if (serialUsed(device.serial))
        return Reply(Cmd_AddDevice, kDeviceUsed);
    device.alias = ChildText(root, "Devname");
    device.address = ChildText(root, "Devip");
    device.port = ChildText(root, "devPort");
    device.loginName = ChildText(root, "loginName");
    device.loginPsw = ChildText(root, "loginPsw");
    account->devices.push_back(device);
    return Reply(Cmd_AddDevice, kAccepted);
}

// Finds the device by its serial and overwrites its alias and login. Address, port and state stay
// as they were, and so do copies in other accounts.
std::string CCloudSim::Private::changeDevice(const TiXmlElement* root)
{
    CCloudSimAccount* account = nullptr;
    if (const int32_t result = authenticate(root, account); result != kAccepted)
        return Reply(Cmd_ChangeDevInfo, result);
    CCloudSimDevice* device = findDevice(*account, ChildText(root, "Devmac"));
    if (!device)
        return Reply(Cmd_ChangeDevInfo, kNoDevice);
    device->alias = ChildText(root, "Devname");
    device->loginName = ChildText(root, "loginName");
    device->loginPsw = ChildText(root, "loginPsw");
    return Reply(Cmd_ChangeDevInfo, kAccepted);
}

std::string CCloudSim::Private::deleteDevice(const TiXmlElement* root)
{
    CCloudSimAccount* account = nullptr;
    if (const int32_t result = authenticate(root, account); result != kAccepted)
        return Reply(Cmd_DeleteDevice, result);
    const CCloudSimDevice* device = findDevice(*account, ChildText(root, "Devmac"));
    if (!device)
        return Reply(Cmd_DeleteDevice, kNoDevice);
    // Turns the pointer back into a position: for the third device the difference to data() is 2,
    // so begin() + 2 is erased. Copies in other accounts stay.
    account->devices.erase(account->devices.begin() + (device - account->devices.data()));
    return Reply(Cmd_DeleteDevice, kAccepted);
}

// Gives a second account the same device under a new alias. A missing source user is -1 and a
// missing destination user -9, so the client can tell them apart.
std::string CCloudSim::Private::copyDevice(const TiXmlElement* root)
{
    const auto source = accounts.find(ChildText(root, "SrcUser"));
    if (source == accounts.end())
        return Reply(Cmd_CopyDeviceInfo, kNoUser);
    const auto destination = accounts.find(ChildText(root, "DestUser"));
    if (destination == accounts.end())
        return Reply(Cmd_CopyDeviceInfo, kNoDestinationUser);
    const std::string serial = ChildText(root, "Devmac");
    const CCloudSimDevice* device = findDevice(source->second, serial);
    if (!device)
        return Reply(Cmd_CopyDeviceInfo, kNoDevice);
    // Naming the same user as source and destination also ends here, since that account already
    // has the serial.
    if (findDevice(destination->second, serial))
        return Reply(Cmd_CopyDeviceInfo, kDeviceUsed);
    // A separate copy, so the new alias does not change the source's device; login, address and
    // state are carried over.
    CCloudSimDevice copy = *device;
    copy.alias = ChildText(root, "DevName");
    destination->second.devices.push_back(copy);
    return Reply(Cmd_CopyDeviceInfo, kAccepted);
}

// Tells the client whether a newer version exists. Until setNewerVersion has been called, the sign
// is 0 and the client's own version is sent back with an empty path and tip.
std::string CCloudSim::Private::updateAnswer(const TiXmlElement* root)
{
    TiXmlElement answer("UpdateMessage");
    auto* app = new TiXmlElement("Movari");
    AddTextElement(*app, "AppSignUpdate", update ? "1" : "0");
    AddTextElement(*app, "AppVision",
                   update ? update->version
                          : std::string(ChildText(root->FirstChildElement("Movari"), "AppVision")));
    AddTextElement(*app, "AppDownPath", update ? update->downloadPath : std::string());
    AddTextElement(*app, "MovariTip", update ? update->tip : std::string());
    answer.LinkEndChild(app);
    // Pictures never have a newer version here; each asked one is answered as current.
    auto* pictures = new TiXmlElement("PicUpdate");
    int count = 0;
    if (const TiXmlElement* asked = root->FirstChildElement("PicUpdate")) {
        for (const TiXmlElement* pic = asked->FirstChildElement("Pic"); pic;
             pic = pic->NextSiblingElement("Pic")) {
            auto* element = new TiXmlElement("Pic");
            AddTextElement(*element, "PicName", ChildText(pic, "PicName"));
            AddTextElement(*element, "PicSignUpdate", "0");
            pictures->LinkEndChild(element);
            ++count;
        }
    }
    // Set after the loop, when the number is known; it is 0 when no pictures were asked about.
    pictures->SetAttribute("PicCount", count);
    answer.LinkEndChild(pictures);
    return Reply(Cmd_TestUpdate, kAccepted, PrintXml(answer));
}

std::string CCloudSim::Private::deviceState(const std::string& serial)
{
    const char state = stateOf(serial);
    // Serial A1 in state x gives "A1**x". An unknown serial gives an empty text, still with
    // kAccepted, so the client has to look at the text.
    const std::string text = state ? serial + kStateSeparator + state : std::string();
    return Reply(Cmd_GetDeviceState, kAccepted, text);
}

// The body: the count, then each serial followed by "**"; every known serial is answered with
// its state and a separator.
std::string CCloudSim::Private::devicesState(const std::string& body)
{
    std::string text;
    // The count is stepped over and not used; the loop goes by the body's size. With only A1 known
    // in state x, "A1**B2**" after the count is read at 4 and 8, stops at 12 and gives "A1**x,".
    std::size_t at = sizeof(int32_t);
    while (at < body.size()) {
        const std::size_t end = body.find(kStateSeparator, at);
        // A last serial without its separator is ignored.
        if (end == std::string::npos)
            break;
        const std::string serial = body.substr(at, end - at);
        if (const char state = stateOf(serial))
            text += serial + kStateSeparator + state + ',';
        at = end + std::strlen(kStateSeparator);
    }
    // This reply alone carries the old request flag in its head.
    return Reply(Cmd_GetDevicesState, kAccepted, text, Packet_Head_Request_Old);
}
