// GetWMIValue through the host against real WMI classes, each answer
// checked against a reading that the test makes itself.
#include <thread>

#include "probe_host.h"
#include "system_readings.h"

namespace {

// The only object's reading of a property that must have the given type.
WmiReading ReadOne(const std::wstring& query, const std::wstring& property, VARTYPE type) {
    std::vector<WmiReading> readings = ReadWmi(query, property);
    EXPECT_EQ(1u, readings.size()) << Narrow(query);
    if (readings.empty()) return {VT_EMPTY, CIM_EMPTY, L"<none>"};
    EXPECT_EQ(type, readings[0].type) << Narrow(property);
    return readings[0];
}

using WmiValueTest = ProbeTest;

TEST_F(WmiValueTest, AnswersTheSingleObjectsPropertyByType) {
    struct {
        const wchar_t* property;
        const wchar_t* query;
        VARTYPE type;
    } cases[] = {
        {L"Caption", L"SELECT Caption FROM Win32_OperatingSystem", VT_BSTR},
        {L"Primary", L"SELECT * FROM Win32_OperatingSystem", VT_BOOL},  // true: -1
        {L"AcceptPause", L"SELECT * FROM Win32_Service WHERE Name='Winmgmt'", VT_BOOL},
        // Unsigned 32-bit properties come as VT_I4, declared CIM_UINT32.
        {L"OSLanguage", L"SELECT * FROM Win32_OperatingSystem", VT_I4},
        {L"ProductType", L"SELECT * FROM Win32_OperatingSystem", VT_I4},
        {L"SuiteMask", L"SELECT * FROM Win32_OperatingSystem", VT_I4},
        {L"CurrentTimeZone", L"SELECT * FROM Win32_OperatingSystem", VT_I2},
        {L"NumberOfLogicalProcessors", L"SELECT * FROM Win32_ComputerSystem", VT_I4},
        // 64-bit properties come as strings: their digits are passed on unchanged.
        {L"TotalVisibleMemorySize", L"SELECT * FROM Win32_OperatingSystem", VT_BSTR},
    };
    for (const auto& c : cases) {
        WmiReading reading = ReadOne(c.query, c.property, c.type);
        std::wstring args = std::wstring(c.property) + L" \"" + c.query + L"\"";
        EXPECT_TRUE(Answered(Ask(L"GetWMIValue", args), reading.text, host)) << Narrow(args);
    }
}

TEST_F(WmiValueTest, BooleansAreMinusOneAndZero) {
    EXPECT_TRUE(Answered(Ask(L"GetWMIValue", L"Primary \"SELECT * FROM Win32_OperatingSystem\""), L"-1", host));
    // A service that cannot be paused.
    std::vector<WmiReading> pausable = ReadWmi(L"SELECT * FROM Win32_Service", L"AcceptPause");
    std::vector<WmiReading> names = ReadWmi(L"SELECT * FROM Win32_Service", L"Name");
    ASSERT_EQ(pausable.size(), names.size());
    std::wstring name;
    for (size_t i = 0; i < names.size() && name.empty(); ++i)
        if (pausable[i].text == L"0") name = names[i].text;
    ASSERT_FALSE(name.empty()) << "no service that refuses to pause";
    EXPECT_TRUE(Answered(
        Ask(L"GetWMIValue", L"AcceptPause \"SELECT * FROM Win32_Service WHERE Name='" + name + L"'\""), L"0", host));
}

TEST_F(WmiValueTest, SixtyFourBitValueAboveFourGibArrivesWholeAsItsDigits) {
    // WMI hands 64-bit properties over as text; a value above 32 bits shows
    // that nothing on the way cuts it. Wine's WMI measures the disk
    // otherwise than GetDiskFreeSpaceExW does, so WMI itself is the reference.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring drive = std::wstring(system).substr(0, 2);
    struct {
        std::wstring property, query;
    } candidates[] = {
        {L"TotalPhysicalMemory", L"SELECT TotalPhysicalMemory FROM Win32_ComputerSystem"},
        {L"Size", L"SELECT Size FROM Win32_LogicalDisk WHERE DeviceID='" + drive + L"'"},
        {L"FreeSpace", L"SELECT FreeSpace FROM Win32_LogicalDisk WHERE DeviceID='" + drive + L"'"},
    };
    for (const auto& c : candidates) {
        std::vector<WmiReading> readings = ReadWmi(c.query, c.property);
        if (readings.size() != 1 || readings[0].type != VT_BSTR || readings[0].text.empty()) continue;
        if (std::stoull(readings[0].text) <= 0xFFFFFFFFULL) continue;
        EXPECT_TRUE(Answered(Ask(L"GetWMIValue", c.property + L" \"" + c.query + L"\""), readings[0].text, host))
            << Narrow(c.query);
        return;
    }
    GTEST_SKIP() << "neither the memory nor the system drive " << Narrow(drive) << " is above 4 GiB";
}

TEST_F(WmiValueTest, SeveralObjectsLeaveTheLastOnesValue) {
    // Every Windows runs several services.
    std::vector<WmiReading> services = ReadWmi(L"SELECT Name FROM Win32_Service", L"Name");
    if (services.size() < 2) GTEST_SKIP() << "fewer than two services";
    EXPECT_TRUE(
        Answered(Ask(L"GetWMIValue", L"Name \"SELECT Name FROM Win32_Service\""), services.back().text, host));
}

TEST_F(WmiValueTest, NothingToAnswerLeavesTheResultAloneWithoutAMessage) {
    const wchar_t* cases[] = {
        L"Captoin \"SELECT Caption FROM Win32_OperatingSystem\"",                      // misspelt property
        L"Caption \"SELECT Caption FROM Win32_LogicalDisk WHERE DeviceID='no drive'\"",  // no object
        L"Caption \"SELEKT Caption FRUM Win32_OperatingSystem\"",                      // malformed
        L"Caption \"SELECT Caption FROM Win32_NoSuchClass\"",                          // unknown class
    };
    for (const wchar_t* args : cases) EXPECT_TRUE(Refused(Ask(L"GetWMIValue", args), host)) << Narrow(args);
}

TEST_F(WmiValueTest, FloatingPointPropertyAnswersNothing) {
    // The system assessment class has floating-point properties; Server
    // editions lack it.
    std::vector<WmiReading> level = ReadWmi(L"SELECT * FROM Win32_WinSAT", L"WinSPRLevel");
    if (level.empty()) GTEST_SKIP() << "no Win32_WinSAT on this Windows";
    ASSERT_EQ(VT_R4, level[0].type);
    EXPECT_TRUE(Refused(Ask(L"GetWMIValue", L"WinSPRLevel \"SELECT * FROM Win32_WinSAT\""), host));
}

TEST_F(WmiValueTest, MissingArgumentsAreReported) {
    struct {
        const wchar_t* args;
        const wchar_t* message;
    } cases[] = {{L"", L"Parameter is empty."},
                 {L"   ", L"Parameter is empty."},
                 {L"\"\" \"SELECT Caption FROM Win32_OperatingSystem\"", L"Parameter is empty."},
                 {L"Caption", L"Query is empty."},
                 {L"Caption \"\"", L"Query is empty."}};
    for (const auto& c : cases)
        EXPECT_TRUE(Refused(Ask(L"GetWMIValue", c.args), host, HOST_MESSAGE_ERROR, c.message)) << Narrow(c.args);
}

TEST_F(WmiValueTest, LongStringIsCutToTheCapacity) {
    WmiReading caption = ReadOne(L"SELECT Caption FROM Win32_OperatingSystem", L"Caption", VT_BSTR);
    ASSERT_GT(caption.text.size(), 8u);
    for (int capacity : {1, 8}) {
        EXPECT_TRUE(Answered(Ask(L"GetWMIValue", L"Caption \"SELECT Caption FROM Win32_OperatingSystem\"", capacity),
                             caption.text.substr(0, capacity - 1), host))
            << "capacity " << capacity;
    }
}

TEST_F(WmiValueTest, RepeatedCallsEachAnswer) {
    // The second call finds the process's COM security already set.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Ask(L"GetWMIValue", L"Caption \"SELECT Caption FROM Win32_OperatingSystem\"").text.empty()) << i;
}

// Calls GetWMIValue on a new thread that has joined the given apartment (or
// none), and reports what the thread's apartment looks like afterwards.
struct ThreadCall {
    Answer answer;
    HRESULT rejoin = E_FAIL;  // CoInitializeEx with the thread's model after the call
};

const DWORD kNoApartment = 0xFFFFFFFF;

class WmiApartmentTest : public ProbeTest {
protected:
    ThreadCall On(DWORD model) {
        ThreadCall call;
        std::thread worker([&] {
            HRESULT joined = model == kNoApartment ? E_FAIL : CoInitializeEx(nullptr, model);
            call.answer = Ask(L"GetWMIValue", L"Caption \"SELECT Caption FROM Win32_OperatingSystem\"", 256);
            call.rejoin = CoInitializeEx(nullptr, model == kNoApartment ? (DWORD)COINIT_MULTITHREADED : model);
            if (SUCCEEDED(call.rejoin)) CoUninitialize();
            if (SUCCEEDED(joined)) CoUninitialize();
        });
        worker.join();
        return call;
    }
};

TEST_F(WmiApartmentTest, EveryThreadGetsTheSameAnswerAndKeepsItsApartment) {
    WmiReading caption = ReadOne(L"SELECT Caption FROM Win32_OperatingSystem", L"Caption", VT_BSTR);
    struct {
        const char* label;
        DWORD model;
        HRESULT rejoin;  // S_FALSE: still in its apartment; S_OK: in none, as before
    } cases[] = {
        // A file manager's user-interface thread is in a single-threaded
        // apartment (for drag and drop): the query runs there.
        {"single-threaded apartment", COINIT_APARTMENTTHREADED, S_FALSE},
        {"multithreaded apartment", COINIT_MULTITHREADED, S_FALSE},
        {"no apartment", kNoApartment, S_OK},
    };
    for (const auto& c : cases) {
        ThreadCall call = On(c.model);
        EXPECT_TRUE(Answered(call.answer, caption.text, host)) << c.label;
        EXPECT_EQ(c.rejoin, call.rejoin) << c.label;
    }
}

}  // namespace
