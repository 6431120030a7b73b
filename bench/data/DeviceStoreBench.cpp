// The device store against the same work done directly with SQLite, for 100,000 devices: adding, the
// load at login, and lookups by id, name, address and identifier (the direct side with indexes on the
// looked-up columns). Prints each time, the ratio store / direct and the store's time per lookup.

#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The labels printed in main spell out 100000 and 400000, so they have to change along with this
// number.
constexpr int kDevices = 100000;

// Wall time from the steady clock, so waiting for the disk counts and an adjustment of the system
// time does not.
double Millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A ratio above 1 means the store took longer than direct SQLite; 0 is printed when the direct
// time is zero.
void Report(const char* what, double store, double direct)
{
    std::printf("%-48s store %9.2f ms   direct %9.2f ms   ratio %6.2f\n", what, store, direct,
                direct > 0 ? store / direct : 0.0);
}

// Makes the n-th device. Its name, address, serial and MAC differ from those of every other n
// below kDevices, so each lookup has exactly one device to find.
Olvar_DeviceInfo Device(int n)
{
    Olvar_DeviceInfo d;
    std::snprintf(d.name, sizeof(d.name), "camera %d", n);
    // The last part runs from 1 to 250, the third from 0 to 249, and the second goes up every
    // 62500 devices: n = 99999 gives 10.1.149.250.
    std::snprintf(d.IP, sizeof(d.IP), "10.%d.%d.%d", n / 62500, n / 250 % 250, n % 250 + 1);
    std::snprintf(d.cloudSn, sizeof(d.cloudSn), "SN%08d", n);
    // The low 24 bits of n fill the last three bytes: 99999 is 0x01869F, which ends the address in
    // 01:86:9f.
    std::snprintf(d.mac, sizeof(d.mac), "00:12:31:%02x:%02x:%02x", n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF);
    std::strcpy(d.password, "secret");
    d.digtalChanNum = 4;
    return d;
}

} // namespace

int main()
{
    // The folder is deleted when this object goes out of scope, so it has to live until the end of
    // main.
    QTemporaryDir home;
    ::setenv("KORVI_HOME", home.path().toUtf8().constData(), 1);
    Olvar_UserInfo user{};
    std::strcpy(user.name, "bench");
    // The user is set before GetUserDir is asked for that user's folder.
    CDataCenter::Instance()->setCurrentUser(user);
    const QString folder = CDataCenter::Instance()->GetUserDir();
    QDir().mkpath(folder);

    // The connection has a name of its own, so it does not replace Qt's default connection.
    QSqlDatabase direct = QSqlDatabase::addDatabase("QSQLITE", "direct");
    direct.setDatabaseName(folder + "/direct.db");
    if (!direct.open())
        return 1;
    // The load below reads columns by position, so their order matters: 0 is ID, 2 Name, 3
    // Address, 8 Password and 10 DigitalChan.
    QSqlQuery(direct).exec(
        "create table Devices(ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER NOT NULL, "
        "Name VARCHAR(64) NOT NULL, Address VARCHAR(32), Port INTEGER NOT NULL, "
        "CloudID VARCHAR(64), MAC VARCHAR(32), UserName VARCHAR(64) NOT NULL, "
        "Password VARCHAR(64), AnalogChan INTEGER, DigitalChan INTEGER, AlarmChan INTEGER, "
        "DeviceType INTEGER, LoginType INTEGER NOT NULL, Vendor INTEGER, AlarmInputChan INTEGER)");
    // The indexes exist before the rows are added, so the direct insert time includes keeping them
    // up to date. ID needs none, as an INTEGER PRIMARY KEY is the table's own row key.
    for (const char* sql :
         {"create index DevicesName on Devices(Name)", "create index DevicesAddress on Devices(Address)",
          "create index DevicesSerial on Devices(CloudID, MAC)"})
        QSqlQuery(direct).exec(sql);

    auto store = CDeviceInfoManager::Instance();
    std::vector<Olvar_DeviceInfo> devices;
    // The devices are made ahead of both timed runs, so formatting their texts is billed to
    // neither side.
    for (int n = 0; n < kDevices; ++n)
        devices.push_back(Device(n));

    const double storeAdd = Millis([&] {
        // Each device is passed as a copy, so whatever insertDevice does to it, the direct side
        // and the lookups still work from the original list.
        for (Olvar_DeviceInfo d : devices)
            store->insertDevice(d);
    });
    const double directAdd = Millis([&] {
        QSqlQuery q(direct);
        // Prepared once and run for each device. No transaction is opened, so SQLite commits every
        // insert on its own.
        q.prepare(
            "insert into Devices(GroupID, Name, Address, Port, CloudID, MAC, UserName, Password, AnalogChan, "
            "DigitalChan, AlarmChan, DeviceType, LoginType, Vendor, AlarmInputChan) "
            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Olvar_DeviceInfo& d : devices) {
            // Values bind by position, so this list must keep the order of the columns named in
            // the insert. After exec() the next addBindValue starts again at the first
            // placeholder.
            for (const QVariant& v :
                 {QVariant(d.lGroupID), QVariant(d.name), QVariant(d.IP), QVariant(d.port),
                  QVariant(d.cloudSn), QVariant(d.mac), QVariant(d.username), QVariant(d.password),
                  QVariant(d.analogChanNum), QVariant(d.digtalChanNum), QVariant(d.alarmChannelNum),
                  QVariant(d.devcType), QVariant(d.loginType), QVariant(d.vendorType),
                  QVariant(d.alarmInputNum)})
                q.addBindValue(v);
            q.exec();
        }
    });
    Report("add 100000 devices", storeAdd, directAdd);

    // The instance that did the inserts is given up and a new one fetched, so that the load is
    // timed on a manager that has not just been filled. The old pointer must not be used after
    // this.
    CDeviceInfoManager::Uninstance();
    store = CDeviceInfoManager::Instance();
    const double storeLoad = Millis([&] {
        store->readAllGroupsFromDB();
        store->readAllDevicesFromDB();
    });
    std::vector<Olvar_DeviceInfo> loaded;
    const double directLoad = Millis([&] {
        // The query fetches whole rows, but only five fields are converted and kept, so this is a
        // light version of a load.
        QSqlQuery q(direct);
        q.exec("select * from Devices");
        while (q.next()) {
            Olvar_DeviceInfo d;
            d.ID = q.value(0).toInt();
            std::strncpy(d.name, q.value(2).toString().toUtf8().constData(), sizeof(d.name) - 1);
            std::strncpy(d.IP, q.value(3).toString().toUtf8().constData(), sizeof(d.IP) - 1);
            std::strncpy(d.password, q.value(8).toString().toUtf8().constData(), sizeof(d.password) - 1);
            d.digtalChanNum = q.value(10).toInt();
            loaded.push_back(d);
        }
    });
    Report("load 100000 devices at login", storeLoad, directLoad);

    // Counts the hits of both sides together: four lookups per device on each side, so a complete
    // run ends at 800000.
    int found = 0;
    std::vector<QString> names, addresses, identifiers;
    // The search texts are prepared outside the timing. The store takes serial and MAC as one text
    // joined by an underscore, while the direct side binds them separately.
    for (const Olvar_DeviceInfo& d : devices) {
        names.push_back(QString::fromLatin1(d.name));
        addresses.push_back(QString::fromLatin1(d.IP));
        identifiers.push_back(QStringLiteral("%1_%2").arg(d.cloudSn, d.mac));
    }
    const double storeLookup = Millis([&] {
        Olvar_DeviceInfo copy;
        for (int n = 0; n < kDevices; ++n) {
            // Row ids start at 1 in a new table, so device n is looked up as n + 1.
            found += store->copyDeviceInfo(n + 1, copy) ? 1 : 0;
            found += store->copyDeviceInfoByName(names[n], copy) ? 1 : 0;
            found += store->copyDeviceInfoByIP(addresses[n], copy) ? 1 : 0;
            found += store->copyDeviceInfoByID(identifiers[n], copy) ? 1 : 0;
        }
    });
    const double directLookup = Millis([&] {
        // The four statements are prepared once, inside the timed part, and then only bound and
        // run again.
        QSqlQuery byId(direct), byName(direct), byAddress(direct), bySerial(direct);
        byId.prepare("select * from Devices where ID = ?");
        byName.prepare("select * from Devices where Name = ?");
        byAddress.prepare("select * from Devices where Address = ?");
        bySerial.prepare("select * from Devices where CloudID = ? and MAC = ?");
        for (int n = 0; n < kDevices; ++n) {
            byId.addBindValue(n + 1);
            byName.addBindValue(names[n]);
            byAddress.addBindValue(addresses[n]);
            bySerial.addBindValue(QString::fromLatin1(devices[n].cloudSn));
            bySerial.addBindValue(QString::fromLatin1(devices[n].mac));
            // Only the first row is fetched, and a hit adds 1.
            for (QSqlQuery* q : {&byId, &byName, &byAddress, &bySerial})
                found += q->exec() && q->next();
        }
    });
    Report("400000 lookups (id, name, address, identifier)", storeLookup, directLookup);
    // Milliseconds times 1000, shared among four lookups per device: 800 ms would be 2 us each.
    std::printf("store: %.2f us per lookup at %d devices; found %d of %d\n",
                storeLookup * 1000 / (4.0 * kDevices), kDevices, found, 8 * kDevices);

    // Qt wants no handle or query left on a connection when it is removed. The queries are gone
    // with their scopes, and assigning an empty QSqlDatabase lets go of the last handle here.
    direct.close();
    direct = QSqlDatabase();
    QSqlDatabase::removeDatabase("direct");
    CDataCenter::UnInstance();
    CGlobalAppData::UnInstance();
    return 0;
}
