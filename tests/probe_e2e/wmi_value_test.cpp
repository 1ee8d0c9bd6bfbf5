// GetWMIValue through the host against real WMI classes, each answer
// checked against a reading that the test makes itself.
#include <objbase.h>
#include <wbemcli.h>

#include <thread>

#include "probe_host.h"

namespace {

// One property value of one object, as the test reads it itself.
struct WmiReading {
    VARTYPE type;
    std::wstring text;  // strings as they are, booleans -1/0, 32-bit and smaller integers in decimal
};

// Runs `query` on a thread of its own (in the multithreaded apartment) and
// reads `property` of every object found.
std::vector<WmiReading> ReadWmi(const std::wstring& query, const std::wstring& property) {
    std::vector<WmiReading> readings;
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                             nullptr, EOAC_NONE, nullptr);
        IWbemLocator* locator = nullptr;
        IWbemServices* services = nullptr;
        IEnumWbemClassObject* objects = nullptr;
        BSTR space = SysAllocString(L"ROOT\\CIMV2");
        BSTR language = SysAllocString(L"WQL");
        BSTR text = SysAllocString(query.c_str());
        if (SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator))) &&
            SUCCEEDED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)) &&
            SUCCEEDED(services->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY, nullptr, &objects))) {
            for (;;) {
                IWbemClassObject* object = nullptr;
                ULONG count = 0;
                if (objects->Next(WBEM_INFINITE, 1, &object, &count) != WBEM_S_NO_ERROR || count == 0) break;
                VARIANT value;
                VariantInit(&value);
                if (SUCCEEDED(object->Get(property.c_str(), 0, &value, nullptr, nullptr))) {
                    WmiReading reading{V_VT(&value), L""};
                    if (V_VT(&value) == VT_BSTR) reading.text = V_BSTR(&value);
                    if (V_VT(&value) == VT_BOOL) reading.text = V_BOOL(&value) ? L"-1" : L"0";
                    if (V_VT(&value) == VT_I4) reading.text = std::to_wstring(V_I4(&value));
                    if (V_VT(&value) == VT_I2) reading.text = std::to_wstring(V_I2(&value));
                    readings.push_back(reading);
                }
                VariantClear(&value);
                object->Release();
            }
        }
        if (objects) objects->Release();
        if (services) services->Release();
        if (locator) locator->Release();
        SysFreeString(space);
        SysFreeString(language);
        SysFreeString(text);
        CoUninitialize();
    });
    worker.join();
    return readings;
}

// The only object's reading of a property that must have the given type.
WmiReading ReadOne(const std::wstring& query, const std::wstring& property, VARTYPE type) {
    std::vector<WmiReading> readings = ReadWmi(query, property);
    EXPECT_EQ(1u, readings.size()) << Narrow(query);
    if (readings.empty()) return {VT_EMPTY, L"<none>"};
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
        {L"OSLanguage", L"SELECT * FROM Win32_OperatingSystem", VT_I4},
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

TEST_F(WmiValueTest, DiskSizeArrivesWholeAsItsDigits) {
    // Wine's WMI measures the disk otherwise than GetDiskFreeSpaceExW does,
    // so WMI itself is the reference here.
    WmiReading size = ReadOne(L"SELECT Size FROM Win32_LogicalDisk WHERE DeviceID='C:'", L"Size", VT_BSTR);
    ASSERT_GT(std::stoull(size.text), 0xFFFFFFFFULL) << "the check needs a disk above 4 GiB";
    EXPECT_TRUE(Answered(Ask(L"GetWMIValue", L"Size \"SELECT Size FROM Win32_LogicalDisk WHERE DeviceID='C:'\""),
                         size.text, host));
}

TEST_F(WmiValueTest, SeveralObjectsLeaveTheLastOnesValue) {
    std::vector<WmiReading> disks = ReadWmi(L"SELECT * FROM Win32_LogicalDisk", L"DeviceID");
    ASSERT_GE(disks.size(), 2u) << "the check needs two drives";
    EXPECT_TRUE(
        Answered(Ask(L"GetWMIValue", L"DeviceID \"SELECT * FROM Win32_LogicalDisk\""), disks.back().text, host));
}

TEST_F(WmiValueTest, NothingToAnswerLeavesTheResultAloneWithoutAMessage) {
    ASSERT_EQ(VT_R4, ReadOne(L"SELECT * FROM Win32_WinSAT", L"WinSPRLevel", VT_R4).type);
    const wchar_t* cases[] = {
        L"WinSPRLevel \"SELECT * FROM Win32_WinSAT\"",                                  // floating point
        L"Captoin \"SELECT Caption FROM Win32_OperatingSystem\"",                       // misspelt property
        L"Caption \"SELECT Caption FROM Win32_LogicalDisk WHERE DeviceID='Q:'\"",       // no object
        L"Caption \"SELEKT Caption FRUM Win32_OperatingSystem\"",                       // malformed
        L"Caption \"SELECT Caption FROM Win32_NoSuchClass\"",                           // unknown class
    };
    for (const wchar_t* args : cases) EXPECT_TRUE(Refused(Ask(L"GetWMIValue", args), host)) << Narrow(args);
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

// Calls GetWMIValue on a new thread that has joined the given apartment,
// and reports what the thread's apartment looks like afterwards.
struct ThreadCall {
    Answer answer;
    HRESULT rejoin = E_FAIL;  // CoInitializeEx with the same model after the call
};

class WmiApartmentTest : public ProbeTest {
protected:
    ThreadCall On(DWORD model) {
        ThreadCall call;
        std::thread worker([&] {
            HRESULT joined = CoInitializeEx(nullptr, model);
            call.answer = Ask(L"GetWMIValue", L"Caption \"SELECT Caption FROM Win32_OperatingSystem\"", 256);
            call.rejoin = CoInitializeEx(nullptr, model);
            if (SUCCEEDED(call.rejoin)) CoUninitialize();
            if (SUCCEEDED(joined)) CoUninitialize();
        });
        worker.join();
        return call;
    }
};

TEST_F(WmiApartmentTest, SingleThreadedApartmentAnswersNothingAndStaysAsItWas) {
    ThreadCall call = On(COINIT_APARTMENTTHREADED);
    EXPECT_TRUE(Refused(call.answer, host));
    // Still in its apartment: joining again only counts up.
    EXPECT_EQ(S_FALSE, call.rejoin);
}

TEST_F(WmiApartmentTest, MultithreadedApartmentAnswersAndStaysJoined) {
    ThreadCall call = On(COINIT_MULTITHREADED);
    EXPECT_FALSE(call.answer.text.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(S_FALSE, call.rejoin);
}

}  // namespace
