// The library's initialisation entry: it keeps the host's callback and main
// window and registers the commands.
#include "../formfit_definitions/store_fixture.h"
#include "../../formfit/plugin_entry.h"

TEST_F(FormfitStore, PluginInitStoresTheHostAndRegistersTheFourCommandsInOrder) {
    HostInitInfo info = {0, (HWND)0x1234, &RecordingHost::Callback};
    SetHostLink(nullptr, nullptr);
    EXPECT_EQ(Quorvel_PluginInit(&info), 7);  // the last registration's result
    EXPECT_EQ(HostLinkCallback(), &RecordingHost::Callback);
    EXPECT_EQ(HostMainWindow(), (HWND)0x1234);
    std::vector<std::wstring> expected = {L"ModifyDialogs", L"AddControl", L"AddDialog", L"AddCondition"};
    EXPECT_EQ(host.registered, expected);
    EXPECT_EQ(host.registeredFlags, std::vector<DWORD>(4, 0));
}
