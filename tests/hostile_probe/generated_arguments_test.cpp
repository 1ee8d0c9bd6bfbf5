// The four functions of the built quorvel_probe.dll fed generated argument
// texts of every hostile shape, each with a result buffer of a stated
// capacity (1 and up, now and then 0 or less) followed by a guard pattern.
// Nothing may crash, only the messages the function knows may appear, and
// nothing may be written past the capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "hostile_text.h"
#include "standin_host.h"
#include "test_support.h"

namespace {

const uint32_t kSeed = 20240607;

// Every action code SystemParametersInfo answers; any other code is refused
// with a message that names it.
const int kAnsweredCodes[] = {
    1,    118,  5,    13,   14,   22,   24,   112,  8198, 94,   115,  10,   16,   25,   27,   38,
    56,   68,   70,   74,   95,   98,   100,  102,  104,  106,  108,  110,  4096, 4098, 4100, 4102,
    4104, 4106, 4108, 4110, 4114, 4116, 4118, 4120, 4122, 4124, 4126, 4128, 8192, 8194, 8196, 8200,
    8202, 8204, 8206, 8208, 4130, 4132, 4134, 4158, 4160, 4162, 4168, 8210, 8214,
};

bool IsAnsweredCode(long long code) {
    return std::find(std::begin(kAnsweredCodes), std::end(kAnsweredCodes), code) != std::end(kAnsweredCodes);
}

// "%d" of some 32-bit value: an optional minus and digits without a leading 0.
bool IsDecimal(const std::wstring& text, long long* value = nullptr) {
    size_t start = !text.empty() && text[0] == L'-' ? 1 : 0;
    if (text.size() == start || text.size() > start + 10) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    if (text[start] == L'0' && (text.size() != 1)) return false;
    long long v = std::stoll(text);
    if (v < -2147483648LL || v > 2147483647LL) return false;
    if (value) *value = v;
    return true;
}

// What may stand in the result after a cut to the capacity: the first
// characters of a decimal number.
bool IsCutDecimal(const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (!((text[i] >= L'0' && text[i] <= L'9') || (i == 0 && text[i] == L'-'))) return false;
    return true;
}

// Capacities: mostly small, where cuts happen, then and again large, 0 or
// negative (a host that states no room must get nothing).
int Capacity(HostileText& gen, int step) {
    switch (step % 16) {
        case 0: return 0;
        case 1: return -1 - (int)gen.Below(3);
        case 2: return 1;
        case 3: return 260;
        case 4: return 1024;
        default: return 1 + (int)gen.Below(step % 3 ? 14 : 300);
    }
}

class HostileProbe : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(host.Load(BinFile(L"quorvel_probe.dll"), &error)) << Narrow(error);
    }

    // Calls `function` with `args` (null when `nullArgs`) and a guarded
    // buffer; fails the test on a return value other than 0 or a write past
    // the capacity.
    GuardedBuffer Call(const wchar_t* function, const std::wstring& args, int capacity, bool nullArgs = false) {
        host.Clear();
        GuardedBuffer buffer(capacity);
        int returned = host.CallRaw(function, nullArgs ? nullptr : args.c_str(), buffer.Data(), capacity);
        EXPECT_EQ(returned, 0) << Narrow(function);
        EXPECT_TRUE(buffer.GuardIntact()) << Narrow(function) << " wrote past capacity " << capacity
                                          << " for \"" << Narrow(args) << "\"";
        if (capacity <= 0) {
            EXPECT_TRUE(buffer.Untouched()) << Narrow(function) << " wrote into no room";
        }
        return buffer;
    }

    // Exactly one message of `kind`, or none; answers its text.
    bool OneMessage(DWORD kind, std::wstring* text) {
        if (host.messages.empty()) return false;
        EXPECT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].kind, kind) << Narrow(host.messages[0].text);
        *text = host.messages[0].text;
        return true;
    }

    // A written answer lies inside the capacity with its terminator.
    static std::wstring Written(const GuardedBuffer& buffer, const std::wstring& args) {
        std::wstring text;
        EXPECT_TRUE(buffer.Untouched() || buffer.Text(&text))
            << "an answer without a terminator inside capacity " << buffer.capacity << " for \"" << Narrow(args)
            << "\"";
        return text;
    }

    StandInHost host;
};

TEST_F(HostileProbe, GetSystemMetricsTakesAnyArgumentText) {
    HostileText gen(kSeed);
    int refused = 0, answered = 0;
    for (int step = 0; step < 700; ++step) {
        std::wstring args = gen.Next();
        int capacity = Capacity(gen, step);
        SCOPED_TRACE(::testing::Message() << "step " << step);
        GuardedBuffer buffer = Call(L"GetSystemMetrics", args, capacity, step % 97 == 5);
        std::wstring message;
        if (OneMessage(HOST_MESSAGE_ERROR, &message)) {
            EXPECT_EQ(message, L"Wrong result, check function index.");
            EXPECT_TRUE(buffer.Untouched());
            ++refused;
            continue;
        }
        if (capacity <= 0) continue;
        EXPECT_FALSE(buffer.Untouched()) << "neither an answer nor a message";
        std::wstring text = Written(buffer, args);
        EXPECT_TRUE(IsCutDecimal(text)) << Narrow(text);
        if (capacity >= 12) {
            EXPECT_TRUE(IsDecimal(text) && text != L"0") << Narrow(text);
        }
        ++answered;
    }
    // The texts led to both outcomes.
    EXPECT_GT(refused, 50);
    EXPECT_GT(answered, 50);
}

TEST_F(HostileProbe, GetSysColorTakesAnyArgumentText) {
    HostileText gen(kSeed + 1);
    int refused = 0, answered = 0;
    for (int step = 0; step < 700; ++step) {
        std::wstring args = gen.Next();
        int capacity = Capacity(gen, step);
        SCOPED_TRACE(::testing::Message() << "step " << step);
        bool nullArgs = step % 97 == 5;
        GuardedBuffer buffer = Call(L"GetSysColor", args, capacity, nullArgs);
        std::wstring message;
        if (OneMessage(HOST_MESSAGE_VALUE, &message)) {
            // The index as it was typed: the first token of the first 127
            // characters, as the host hands it out.
            EXPECT_EQ(message, nullArgs ? L"" : FirstHostToken(args, 128, 256));
            EXPECT_TRUE(buffer.Untouched());
            ++refused;
            continue;
        }
        if (capacity <= 0) continue;
        EXPECT_FALSE(buffer.Untouched()) << "neither an answer nor a message";
        std::wstring text = Written(buffer, args);
        EXPECT_TRUE(IsCutDecimal(text)) << Narrow(text);
        long long colour = 0;
        if (capacity >= 12) {
            EXPECT_TRUE(IsDecimal(text, &colour) && colour >= 0 && colour <= 0xFFFFFF) << Narrow(text);
        }
        ++answered;
    }
    EXPECT_GT(refused, 50);
    EXPECT_GT(answered, 50);
}

// Sets a wallpaper path of the greatest length the system keeps for the
// test's run, so that code 115 has the longest answer to write.
class HostileWallpaper : public HostileProbe {
protected:
    SessionSettingLock lock{L"QuorvelTestWallpaper"};  // one wallpaper test at a time, across programs
    void SetUp() override {
        HostileProbe::SetUp();
        SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, saved, 0);
        std::wstring longest = L"C:\\" + std::wstring(250, L'w') + L"\x4E2D\xD83D\xDE00.bmp";
        std::vector<wchar_t> copy(longest.begin(), longest.end());
        copy.push_back(0);
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, copy.data(), 0);
        wchar_t now[MAX_PATH + 1] = {};
        SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0);
        wallpaper = now;
        ASSERT_GT(wallpaper.size(), 250u) << "the wallpaper path was not taken";
    }
    void TearDown() override { SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, saved, 0); }

    wchar_t saved[MAX_PATH + 1] = {};
    std::wstring wallpaper;
};

TEST_F(HostileWallpaper, SystemParametersInfoTakesAnyArgumentText) {
    HostileText gen(kSeed + 2);
    int refused = 0, paths = 0, numbers = 0;
    for (int step = 0; step < 900; ++step) {
        std::wstring args;
        if (step % 3 == 0) {
            // A code of the table in a written form of its own: decimal,
            // hexadecimal or octal, with blanks before and junk after.
            int code = kAnsweredCodes[gen.Below(sizeof(kAnsweredCodes) / sizeof(kAnsweredCodes[0]))];
            if (step % 9 == 0) code = 115;
            wchar_t text[40];
            switch (gen.Below(3)) {
                case 0: wsprintfW(text, L"%d", code); break;
                case 1: wsprintfW(text, L"0x%X", code); break;
                default: wsprintfW(text, L"0%o", code); break;
            }
            args = gen.Blanks(gen.Below(3)) + text + (gen.OneIn(2) ? gen.Foreign(2) : L"") + L" " + gen.Next();
        } else {
            args = gen.Next();
        }
        int capacity = Capacity(gen, step);
        SCOPED_TRACE(::testing::Message() << "step " << step);
        GuardedBuffer buffer = Call(L"SystemParametersInfo", args, capacity, step % 97 == 5);
        std::wstring message;
        if (OneMessage(HOST_MESSAGE_VALUE, &message)) {
            long long code = 0;
            EXPECT_TRUE(IsDecimal(message, &code)) << "the refused code as \"" << Narrow(message) << "\"";
            EXPECT_FALSE(IsAnsweredCode(code)) << code << " is answered, not refused";
            EXPECT_TRUE(buffer.Untouched());
            ++refused;
            continue;
        }
        if (capacity <= 0 || buffer.Untouched()) continue;  // a setting this system cannot read
        std::wstring text = Written(buffer, args);
        bool isPath = !text.empty() && wallpaper.compare(0, text.size(), text) == 0;
        EXPECT_TRUE(IsCutDecimal(text) || isPath) << Narrow(text);
        if (isPath) {
            EXPECT_EQ(text, wallpaper.substr(0, std::min<size_t>(wallpaper.size(), capacity - 1)));
        }
        ++(isPath && text.size() > 1 ? paths : numbers);
    }
    EXPECT_GT(refused, 50);
    EXPECT_GT(paths, 20);
    EXPECT_GT(numbers, 50);
}

// WMI is slow, so its texts are few: some generated, some a real query with
// generated property names, and one string property at every small capacity.
TEST_F(HostileProbe, GetWMIValueTakesAnyArgumentText) {
    const std::wstring query = L"\"SELECT * FROM Win32_OperatingSystem\"";
    std::wstring caption;
    ASSERT_TRUE(host.Call(L"GetWMIValue", L"Caption " + query, &caption, 1024));
    ASSERT_FALSE(caption.empty()) << "WMI answers nothing here";

    HostileText gen(kSeed + 3, {}, {L"Caption", L"Primary", L"BuildNumber", L"OSType", L"TotalVisibleMemorySize",
                                    L"LastBootUpTime", L"MUILanguages", L"Name"});
    for (int step = 0; step < 40; ++step) {
        std::wstring args;
        int capacity = Capacity(gen, step);
        bool known = false;
        switch (step % 4) {
            case 0:
            case 1: args = gen.Next(); break;
            case 2: args = gen.Next() + L" " + query; break;
            default:
                args = L"Caption " + query;
                capacity = 1 + step / 4;
                known = true;
                break;
        }
        SCOPED_TRACE(::testing::Message() << "step " << step << " \"" << Narrow(args.substr(0, 80)) << "\"");
        bool nullArgs = step == 17;
        GuardedBuffer buffer = Call(L"GetWMIValue", args, capacity, nullArgs);

        std::wstring property, queryToken;
        FirstTwoHostTokens(nullArgs ? L"" : args, 1024, 512, 2048, &property, &queryToken);
        std::wstring message;
        if (property.empty()) {
            ASSERT_TRUE(OneMessage(HOST_MESSAGE_ERROR, &message));
            EXPECT_EQ(message, L"Parameter is empty.");
            EXPECT_TRUE(buffer.Untouched());
        } else if (queryToken.empty()) {
            ASSERT_TRUE(OneMessage(HOST_MESSAGE_ERROR, &message));
            EXPECT_EQ(message, L"Query is empty.");
            EXPECT_TRUE(buffer.Untouched());
        } else {
            EXPECT_TRUE(host.messages.empty()) << Narrow(host.messages[0].text);
        }
        if (capacity <= 0) continue;
        std::wstring text = Written(buffer, args);
        if (known) {
            EXPECT_EQ(text, caption.substr(0, std::min<size_t>(caption.size(), capacity - 1)));
        }
    }
}

}  // namespace
