// quorvel_probe on two monitors: the monitor count and the virtual screen
// answer for both monitors together, the screen size and the desktop
// variables for the primary monitor alone.
#include "../probe_e2e/probe_host.h"
#include "monitors.h"

namespace {

const wchar_t* kWrongIndex = L"Wrong result, check function index.";

class TwoMonitorProbe : public ProbeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReadTwoMonitors(&monitors));
        ProbeTest::SetUp();
    }
    TwoMonitors monitors;
};

TEST_F(TwoMonitorProbe, MetricsOfTheMonitorsAndTheVirtualScreen) {
    const std::vector<MonitorReading> all = ReadMonitors();
    const RECT virtualScreen = UnionOf(all);
    const RECT& primary = monitors.primary;
    const struct {
        const char* name;
        int index;
        LONG expected;
    } cases[] = {
        {"SM_CMONITORS", 80, (LONG)all.size()},
        {"SM_XVIRTUALSCREEN", 76, virtualScreen.left},
        {"SM_YVIRTUALSCREEN", 77, virtualScreen.top},
        {"SM_CXVIRTUALSCREEN", 78, virtualScreen.right - virtualScreen.left},
        {"SM_CYVIRTUALSCREEN", 79, virtualScreen.bottom - virtualScreen.top},
        {"SM_CXSCREEN", 0, primary.right - primary.left},
        {"SM_CYSCREEN", 1, primary.bottom - primary.top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer = Ask(L"GetSystemMetrics", std::to_wstring(c.index));
        if (c.expected == 0) {
            // The virtual screen starts at 0,0 here: a metric of 0 answers nothing.
            EXPECT_TRUE(Refused(answer, host, 0, kWrongIndex));
        } else {
            EXPECT_TRUE(Answered(answer, std::to_wstring(c.expected), host));
        }
    }
    // The two figures that tell one monitor from two really differ here.
    EXPECT_GT(virtualScreen.right - virtualScreen.left, primary.right - primary.left);
}

TEST_F(TwoMonitorProbe, DesktopVariablesAreThePrimaryMonitorsSize) {
    const std::wstring* width = host.FindVariable(L"SYSINFO_DESKTOPWIDTH");
    const std::wstring* height = host.FindVariable(L"SYSINFO_DESKTOPHEIGHT");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(std::to_wstring(monitors.primary.right - monitors.primary.left), *width);
    EXPECT_EQ(std::to_wstring(monitors.primary.bottom - monitors.primary.top), *height);
}

}  // namespace
