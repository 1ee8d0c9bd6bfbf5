// GetSystemMetrics, GetSysColor and SystemParametersInfo through the host,
// against the system's own answers.
#include "probe_host.h"
#include "system_readings.h"

namespace {

using SystemQueriesTest = ProbeTest;

const wchar_t* kWrongIndex = L"Wrong result, check function index.";

TEST_F(SystemQueriesTest, GetSystemMetricsAnswersTheMetricForEveryNumberForm) {
    struct {
        const wchar_t* args;
        int index;
    } cases[] = {{L"0", SM_CXSCREEN}, {L"", SM_CXSCREEN}, {L"1", SM_CYSCREEN}, {L"0x4", SM_CYCAPTION},
                 {L"011", SM_CYVTHUMB}, {L"\"80\"", SM_CMONITORS}, {L"43 and more", SM_CMOUSEBUTTONS}};
    for (const auto& c : cases) {
        int expected = GetSystemMetrics(c.index);
        ASSERT_NE(0, expected) << "metric " << c.index << " is 0 on this machine";
        EXPECT_TRUE(Answered(Ask(L"GetSystemMetrics", c.args), std::to_wstring(expected), host)) << Narrow(c.args);
    }
}

TEST_F(SystemQueriesTest, GetSystemMetricsReportsEveryZeroAsAWrongIndex) {
    ASSERT_EQ(0, GetSystemMetrics(SM_SWAPBUTTON)) << "this test needs the mouse buttons unswapped";
    for (const wchar_t* args : {L"23", L"0x17", L"9999", L"-1"}) {
        EXPECT_TRUE(Refused(Ask(L"GetSystemMetrics", args), host, HOST_MESSAGE_ERROR, kWrongIndex)) << Narrow(args);
    }
}

TEST_F(SystemQueriesTest, SmallCapacityCutsTheAnswer) {
    std::wstring width = std::to_wstring(GetSystemMetrics(SM_CXSCREEN));
    ASSERT_GE(width.size(), 3u);
    for (int capacity : {1, 2, 3}) {
        EXPECT_TRUE(Answered(Ask(L"GetSystemMetrics", L"0", capacity), width.substr(0, capacity - 1), host))
            << "capacity " << capacity;
    }
    std::wstring colour = std::to_wstring(GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(Answered(Ask(L"GetSysColor", L"5", 2), colour.substr(0, 1), host));
}

TEST_F(SystemQueriesTest, GetSysColorAnswersTheColourValue) {
    struct {
        const wchar_t* args;
        int index;
    } cases[] = {{L"5", COLOR_WINDOW}, {L"0x8", COLOR_WINDOWTEXT}, {L"", COLOR_SCROLLBAR},
                 {L"text", COLOR_SCROLLBAR}, {L"15", COLOR_BTNFACE}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Answered(Ask(L"GetSysColor", c.args), std::to_wstring(GetSysColor(c.index)), host))
            << Narrow(c.args);
    }
}

TEST_F(SystemQueriesTest, GetSysColorReportsAnUnknownIndexAsTyped) {
    struct {
        const wchar_t* args;
        int index;
    } cases[] = {{L"0x7FFF", 0x7FFF}, {L"999", 999}, {L"-1", -1}};
    for (const auto& c : cases) {
        ASSERT_EQ(nullptr, GetSysColorBrush(c.index)) << c.index;
        EXPECT_TRUE(Refused(Ask(L"GetSysColor", c.args), host, HOST_MESSAGE_VALUE, c.args)) << Narrow(c.args);
    }
}

// What SystemParametersInfo should answer for a readable code, worked out
// from the system's own answer: on/off settings as "1"/"0", the rest in decimal.
enum Nature { ON_OFF, NUMBER, TRAILS };
enum Gate { NONE, AFTER_2000, AFTER_2003 };
struct SpiCase {
    const wchar_t* args;
    UINT code;
    Nature nature;
    Gate gate;
};

TEST_F(SystemQueriesTest, SystemParametersInfoAnswersReadableCodes) {
    SpiCase cases[] = {
        {L"1", SPI_GETBEEP, ON_OFF, NONE},
        {L"0x76", SPI_GETSCREENSAVESECURE, ON_OFF, NONE},
        {L"5", SPI_GETBORDER, NUMBER, NONE},
        {L"0xE", SPI_GETSCREENSAVETIMEOUT, NUMBER, NONE},
        {L"22", SPI_GETKEYBOARDDELAY, NUMBER, NONE},
        {L"112", SPI_GETMOUSESPEED, NUMBER, NONE},
        {L"8198", SPI_GETCARETWIDTH, NUMBER, NONE},
        {L"94", SPI_GETMOUSETRAILS, TRAILS, AFTER_2000},
        {L"10", SPI_GETKEYBOARDSPEED, NUMBER, AFTER_2000},
        {L"16", SPI_GETSCREENSAVEACTIVE, ON_OFF, AFTER_2000},
        {L"38", SPI_GETDRAGFULLWINDOWS, ON_OFF, AFTER_2000},
        {L"104", SPI_GETWHEELSCROLLLINES, NUMBER, AFTER_2000},
        {L"0x1002", SPI_GETMENUANIMATION, ON_OFF, AFTER_2000},
        {L"0x200C", SPI_GETFONTSMOOTHINGCONTRAST, NUMBER, AFTER_2000},
        {L"0x1022", SPI_GETFLATMENU, ON_OFF, AFTER_2003},
        {L"4168", SPI_GETCLEARTYPE, ON_OFF, AFTER_2003},
        {L"8214", SPI_GETMESSAGEDURATION, NUMBER, AFTER_2003},
    };
    // The gates follow the true version, which the test reads itself.
    Gates gates = ExpectedGates(ReadVersion());
    for (const SpiCase& c : cases) {
        int value = 0;
        Answer answer = Ask(L"SystemParametersInfo", c.args);
        if ((c.gate == AFTER_2000 && !gates.after2000) || (c.gate == AFTER_2003 && !gates.after2003)) {
            EXPECT_TRUE(Answered(answer, L"0", host)) << Narrow(c.args) << " below its gate";
            continue;
        }
        if (!SystemParametersInfoW(c.code, 0, &value, 0)) {
            // A setting that this system cannot read answers nothing (Wine
            // cannot read 8214, the message duration, which Windows can).
            EXPECT_TRUE(Refused(answer, host)) << Narrow(c.args);
            continue;
        }
        std::wstring expected = c.nature == ON_OFF   ? (value ? L"1" : L"0")
                                : c.nature == TRAILS ? (value > 1 ? L"1" : L"0")
                                                     : std::to_wstring(value);
        EXPECT_TRUE(Answered(answer, expected, host)) << Narrow(c.args);
    }
}

TEST_F(SystemQueriesTest, SystemParametersInfoRejectsCodesOutsideItsTable) {
    struct {
        const wchar_t* args;
        const wchar_t* message;
    } cases[] = {{L"2", L"2"},          {L"0x14", L"20"},    {L"0", L"0"},          {L"", L"0"},
                 {L"-1", L"-1"},        {L"65536", L"65536"}, {L"0x10001", L"65537"}, {L"0x10073", L"65651"},
                 // A leading zero is octal: 0115 is 77, not the wallpaper's 115.
                 {L"0115", L"77"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Refused(Ask(L"SystemParametersInfo", c.args), host, HOST_MESSAGE_VALUE, c.message))
            << Narrow(c.args);
    }
}

// Sets the wallpaper for this session only and puts the old one back; one
// such test at a time, across the test programs.
class WallpaperTest : public ProbeTest {
protected:
    SessionSettingLock lock{L"QuorvelTestWallpaper"};
    void SetUp() override {
        ProbeTest::SetUp();
        SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, saved, 0);
    }
    void TearDown() override { SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, saved, 0); }
    bool Set(const std::wstring& path) {
        std::vector<wchar_t> copy(path.begin(), path.end());
        copy.push_back(0);
        if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, copy.data(), 0)) return false;
        wchar_t now[MAX_PATH] = {};
        return SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0) && path == now;
    }
    wchar_t saved[MAX_PATH] = {};
};

TEST_F(WallpaperTest, AnswersThePathCutToTheCapacity) {
    std::wstring path = MakeTempDir(L"wallpaper") + L"\\sea.bmp";
    ASSERT_TRUE(Set(path));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"0x73"), path, host));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"115", 8), path.substr(0, 7), host));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"115", 1), L"", host));

    // The longest path the system keeps: 259 characters and the terminator.
    std::wstring longest = L"C:\\" + std::wstring(256, L'w');
    ASSERT_TRUE(Set(longest));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"115", 1024), longest, host));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"115", 100), longest.substr(0, 99), host));

    ASSERT_TRUE(Set(L""));
    EXPECT_TRUE(Answered(Ask(L"SystemParametersInfo", L"115"), L"", host));
}

}  // namespace
