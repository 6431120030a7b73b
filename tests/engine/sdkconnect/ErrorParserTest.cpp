/*
 * Checks how device results become client error codes, and how long the shared connector object
 * lives. ParseError takes a result together with a vendor number, since the same result can mean
 * different things for different vendors. The factory tests rely on CreateObject and DeleteObject
 * acting on one object common to the own-device vendors.
 */
#include "CErrorParser.h"
#include "ISocketInterFace.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(ErrorParser, MapsEachVendorsResults)
{
    // Result 0 shows why the vendor matters: it maps to 1 for vendors 0, 1 and 3, but to 0 for
    // vendor 2. Results without a mapping, such as -11203 for vendor 0, also give 0.
    struct Case
    {
        int32_t result;
        int32_t vendor;
        int32_t client;
    } cases[] = {
        {5, 0, 1},
        {0, 0, 1},
        {-10000, 0, -25},
        {-10001, 0, -11},
        {-10002, 0, -1},
        {-10005, 0, -4},
        {-10007, 0, -2},
        {-11001, 0, -25},
        {-11200, 0, -10},
        {-11202, 0, -10},
        {-11201, 0, -21},
        {-11300, 0, -15},
        {-11301, 0, -7},
        {-11315, 0, -7},
        {-11302, 0, -8},
        {-11303, 8, -27},
        {-11304, 9, -28},
        {-11306, 0, -3},
        {-11307, 0, -3},
        {-11400, 0, -100},
        {-11404, 0, -40},
        {-11405, 0, -41},
        {-11613, 0, -4},
        {-11203, 0, 0},
        {1, 2, -7},
        {0, 2, 0},
        {7, 2, -5},
        {47, 2, -8},
        {0, 3, 1},
        {int32_t(0x80000068), 3, -27},
        {int32_t(0x8000006C), 3, -3},
        {int32_t(0x80000002), 3, 0},
        {5, 1, 1},
        {0, 1, 1},
        {-1, 1, -1},
        {-2, 1, -5},
        {-3, 1, -4},
        {-4, 1, -7},
        {-5, 1, -50},
        {-9, 1, -51},
        {-10, 1, -25},
        {-6, 1, 0},
        {-11301, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CErrorParser::ParseError(c.result, c.vendor), c.client)
            << c.result << " vendor " << c.vendor;
}

TEST(ErrorParser, UnknownOwnDeviceErrorsAreTracedUnderTheLoginCategory)
{
    // The capture has to exist before ParseError runs, or the traced line would be missed.
    const LogCapture trace(QStringLiteral("korvi.engine.login.debug=true"));
    EXPECT_EQ(CErrorParser::ParseError(-11002, 0), 0);
    EXPECT_EQ(trace.Lines(), QStringList{"korvi.engine.login: sdk untreased error = -11002"});
}

TEST(ConnectorFactory, OwnDevicesShareOneConnectorOthersHaveNone)
{
    ISocketInterFace* a = ISocketInterFace::CreateObject(0, DeviceVendor_Olv);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ISocketInterFace::CreateObject(2, DeviceVendor_Yadrel), a);
    EXPECT_EQ(ISocketInterFace::CreateObject(0, DeviceVendor_Yadrel_Harlo), a);
    for (int vendor : {4, 5, 6, 7, 10})
        EXPECT_EQ(ISocketInterFace::CreateObject(0, vendor), nullptr) << vendor;
    ISocketInterFace::DeleteObject(0, DeviceVendor_HK);
    EXPECT_EQ(ISocketInterFace::CreateObject(0, DeviceVendor_Olv), a) << "another vendor's delete leaves it";
    ISocketInterFace::DeleteObject(0, DeviceVendor_Olv);
    // Only checked for non-null, because a new object may be given the address of the deleted one.
    EXPECT_NE(ISocketInterFace::CreateObject(0, DeviceVendor_Olv), nullptr);
    ISocketInterFace::DeleteObject(0, DeviceVendor_Olv);
}
