// The four commands of the built quorvel_formfit.dll fed generated argument
// texts of every hostile shape: nothing crashes, only the refusals each
// command knows appear, and a command writes nothing into the result buffer
// the host hands it. Definitions made of generated switches are then applied
// to a real dialog, shown and hidden, with its position remembered.
#include <memory>
#include <set>

#include "formfit_e2e_fixture.h"
#include "../hostile_probe/hostile_text.h"
#include "formfit_refusals.h"

namespace {

const uint32_t kSeed = 7031977;


const std::vector<std::wstring> kSwitches = {L"/X",       L"/Y",    L"/W",      L"/H",       L"/SAVE",
                                             L"/CENTER",  L"/WAIT", L"/NOSCALE", L"/QUEUEBTN", L"/VISIBLE",
                                             L"/EXISTS",  L"/TEXT", L"/PARENT", L"/NARROW"};
const std::vector<std::wstring> kWords = {L"DIALOG_COPYMOVE", L"DIALOG_COPYMOVE_POST", L"DIALOG_COPYMOVE_PINNED",
                                          L"DIALOG_COPYMOVE_X", L"TInpComboDlg", L"TButton", L"TMyComboBox",
                                          L"TMyGroupBox", L"TCheckBox", L"QvHostile"};

// A number at or past the 32-bit limits, or an ordinary one.
std::wstring Limit(HostileText& gen) {
    static const wchar_t* const kLimits[] = {L"2147483647", L"-2147483648", L"2147483648", L"4294967295",
                                             L"-1",         L"99999999999", L"1000000",    L"-1000000",
                                             L"+65536",     L"-65536",      L"\xFF19\xFF19\xFF19"};
    if (gen.OneIn(3)) return std::to_wstring((int)gen.Below(400) - 200);
    return kLimits[gen.Below(sizeof(kLimits) / sizeof(kLimits[0]))];
}

// Two to four of the switches, each with a value of Limit's.
std::wstring OffsetSwitches(HostileText& gen, const std::vector<std::wstring>& names) {
    std::wstring text;
    for (uint32_t i = 0, n = 2 + gen.Below(3); i < n; ++i) text += L" " + names[gen.Below((uint32_t)names.size())] + L":" + Limit(gen);
    return text;
}

class HostileFormfit : public FormfitE2E {
protected:
    // Runs one command with a guarded result buffer; answers the messages
    // it sent. A command writes nothing into the result buffer.
    std::vector<StandInHost::Message> Command(const wchar_t* name, const std::wstring& args, int capacity,
                                              bool nullArgs = false) {
        host.Clear();
        GuardedBuffer buffer(capacity);
        EXPECT_EQ(host.CallRaw(name, nullArgs ? nullptr : args.c_str(), buffer.Data(), capacity), 0) << Narrow(name);
        EXPECT_TRUE(buffer.Untouched()) << Narrow(name) << " wrote into the result buffer for \"" << Narrow(args)
                                        << "\"";
        for (const auto& message : host.messages) EXPECT_EQ(message.kind, (DWORD)HOST_MESSAGE_ERROR);
        EXPECT_LE(host.messages.size(), 1u);
        return host.messages;
    }

    void Load() {
        std::wstring error;
        ASSERT_TRUE(host.Load(library, &error)) << Narrow(error);
    }

    // Unloads: no pending pass may keep the library mapped.
    void UnloadAndWait() {
        ASSERT_TRUE(host.Unload());
        ASSERT_FALSE(LibraryMapped()) << "something still holds the library";
    }

    // Every section of the position file holds whole numbers only.
    void ExpectOnlyNumbersIn(const std::wstring& path) {
        std::string text = ReadFileBytes(path);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            start = end + 1;
            if (line.empty() || line[0] == '[') continue;
            size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << line;
            std::string value = line.substr(equals + 1);
            size_t digits = value[0] == '-' ? 1 : 0;
            EXPECT_TRUE(value.size() > digits && value.find_first_not_of("0123456789", digits) == std::string::npos)
                << "in the position file: " << line;
        }
    }
};

TEST_F(HostileFormfit, DefinitionCommandsTakeAnyArgumentText) {
    HostileText gen(kSeed, kSwitches, kWords);
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(::testing::Message() << "load " << load);
        Load();
        // Before any dialog, controls and conditions are refused.
        for (int step = 0; step < 20; ++step) {
            const wchar_t* name = step % 2 ? L"AddControl" : L"AddCondition";
            auto messages = Command(name, gen.Next(), 1 + (int)gen.Below(64), step == 7);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, kNoDialog);
        }
        int dialogs = 0;
        for (int step = 0; step < 500; ++step) {
            std::wstring args = gen.Next();
            int capacity = gen.OneIn(8) ? 0 : 1 + (int)gen.Below(300);
            bool nullArgs = gen.OneIn(60);
            SCOPED_TRACE(::testing::Message() << "step " << step << " \"" << Narrow(args.substr(0, 80)) << "\"");
            switch (gen.Below(12)) {
                case 0: {
                    auto messages = Command(L"AddDialog", args, capacity, nullArgs);
                    if (dialogs == 32) {
                        ASSERT_EQ(messages.size(), 1u);
                        EXPECT_EQ(messages[0].text, kMaxDialogs);
                    } else {
                        EXPECT_TRUE(messages.empty());
                        ++dialogs;
                    }
                    break;
                }
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                case 6:
                    for (const auto& m : Command(L"AddControl", args, capacity, nullArgs))
                        EXPECT_EQ(m.text, dialogs ? kMaxControls : kNoDialog);
                    break;
                default:
                    for (const auto& m : Command(L"AddCondition", args, capacity, nullArgs))
                        EXPECT_EQ(m.text, dialogs ? kMaxConditions : kNoDialog);
                    break;
            }
        }
        EXPECT_GT(dialogs, 20);
        // Activated with whatever was stored, the library still answers
        // nothing to the commands and writes no result.
        EXPECT_TRUE(Command(L"ModifyDialogs", gen.Next(), 64).empty());
        for (int step = 0; step < 30; ++step) {
            static const wchar_t* const kNames[] = {L"AddDialog", L"AddControl", L"AddCondition", L"ModifyDialogs"};
            EXPECT_TRUE(Command(kNames[step % 4], gen.Next(), 1 + (int)gen.Below(100)).empty());
        }
        UnloadAndWait();
    }
}

// ModifyDialogs acts once per load, so each generated text gets a fresh load.
// Without definitions, it installs the narrow copy/move layout exactly when
// the host hands it the switch /NARROW (in any letter case) from the first
// 63 characters, and the standard layout for any other text.
TEST_F(HostileFormfit, ModifyDialogsTakesAnyArgumentText) {
    HostileText gen(kSeed + 1, kSwitches, kWords);
    int narrow = 0;
    for (int round = 0; round < 24; ++round) {
        std::wstring args = gen.Next();
        if (round % 3 == 1) args = gen.Blanks(gen.Below(3)) + gen.Switch() + L" /NaRrOw " + gen.Next();
        SCOPED_TRACE(::testing::Message() << "round " << round << " \"" << Narrow(args.substr(0, 80)) << "\"");
        Load();
        EXPECT_TRUE(Command(L"ModifyDialogs", args, 1 + (int)gen.Below(300), round == 5).empty());
        EXPECT_TRUE(Command(L"ModifyDialogs", gen.Next(), 16).empty());
        StandInHost::Pump(20);

        bool wantsNarrow = false;
        std::vector<wchar_t> copy(64, 0);
        if (round != 5) lstrcpynW(copy.data(), args.c_str(), 64);
        wchar_t token[64];
        while (int kind = StandInHost::NextToken(copy.data(), token, sizeof(token)))
            if (kind == HOST_ARG_SWITCH && lstrcmpiW(token, L"/NARROW") == 0) wantsNarrow = true;
        narrow += wantsNarrow;

        CopyMoveDialogOptions options;
        options.unfolded = 0;
        options.unfoldDelayMs = 0;
        HWND dialog = CopyMoveDialog(options);
        RECT before = WindowRect(dialog);
        Show(dialog, 50);
        // Narrow: the dialog loses 116 of its width; standard: it keeps it.
        RECT after = WindowRect(dialog);
        EXPECT_EQ(after.right - after.left, before.right - before.left - (wantsNarrow ? 116 : 0));
        DestroyWindow(dialog);  // ends a follow-up pass waiting for the options
        UnloadAndWait();
    }
    EXPECT_GT(narrow, 2);
    EXPECT_LT(narrow, 24);
}

// Definitions built from generated switches, control edits and conditions,
// applied to a dialog of their class: offsets at and past the 32-bit limits,
// any save and centring bits, texts of any characters. The dialog is shown,
// hidden and shown again; what is remembered is numbers only.
TEST_F(HostileFormfit, GeneratedDefinitionsAppliedToARealDialog) {
    // No /WAIT among the generated switches: a pass asleep for weeks would
    // hold the library. Short waits are added on purpose below.
    HostileText gen(kSeed + 2, {L"/X", L"/Y", L"/W", L"/H", L"/SAVE", L"/CENTER", L"/NOSCALE", L"/QUEUEBTN",
                                L"/VISIBLE", L"/EXISTS", L"/TEXT", L"/PARENT"},
                    {L"TButton", L"TMyComboBox", L"TStaticText", L"QvHostile"});
    // Offsets of every size applied to real windows.
    const std::wstring positions = folder + L"\\quorvel_formfit.pos";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        Load();
        std::wstring dialogArgs = L"QvHostile" + OffsetSwitches(gen, {L"/X", L"/Y", L"/W", L"/H", L"/SAVE", L"/CENTER"});
        if (gen.OneIn(3)) dialogArgs += L" /NOSCALE";
        if (round % 2) dialogArgs += L" /WAIT:" + std::to_wstring(round % 4 * 10);
        if (round % 5 == 4) dialogArgs = L"QvHostile " + gen.Sentence();
        SCOPED_TRACE(Narrow(dialogArgs));
        EXPECT_TRUE(Command(L"AddDialog", dialogArgs, 8).empty());
        for (uint32_t i = 0, n = gen.Below(6); i < n; ++i) {
            static const wchar_t* const kClasses[] = {L"TButton", L"tbutton", L"TMyComboBox", L"TStaticText"};
            std::wstring index = gen.OneIn(3) ? Limit(gen) : std::to_wstring(1 + gen.Below(3));
            std::wstring text = gen.OneIn(2) ? L"\"" + gen.Filler(gen.Below(30)) + L"\"" : L"";
            std::wstring line = std::wstring(kClasses[gen.Below(4)]) + L" " + index + L" " + text +
                                OffsetSwitches(gen, {L"/X", L"/Y", L"/W", L"/H"});
            for (const auto& m : Command(L"AddControl", line, 8)) EXPECT_EQ(m.text, kMaxControls);
        }
        // Mostly no conditions, so that the definition applies.
        if (round % 4 == 3) {
            EXPECT_TRUE(Command(L"AddCondition", gen.Sentence(), 8).empty());
        }
        EXPECT_TRUE(Command(L"ModifyDialogs", L"", 8).empty());
        StandInHost::Pump(20);

        HWND dialog = Custom(L"QvHostile", 300 + (int)gen.Below(400), 200, L"Hostile");
        AddStandInControl(dialog, L"TButton", 10, 10, 80, 24, L"One");
        AddStandInControl(dialog, L"TButton", 100, 10, 80, 24, L"Two");
        AddStandInControl(dialog, L"TMyComboBox", 10, 50, 200, 22, L"Path");
        for (int show = 0; show < 2; ++show) {
            Show(dialog, 80);
            EXPECT_TRUE(IsWindow(dialog));
            Hide(dialog);
        }
        DestroyWindow(dialog);
        UnloadAndWait();
        if (GetFileAttributesW(positions.c_str()) != INVALID_FILE_ATTRIBUTES) ExpectOnlyNumbersIn(positions);
    }
}

}  // namespace
