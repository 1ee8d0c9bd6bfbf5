// The built quorvel_probe.dll loaded into the stand-in host, and calls whose
// result buffer is fenced with a guard pattern.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin_host.h"
#include "test_support.h"

const wchar_t kGuard = 0x2591;  // a character no answer contains

struct Answer {
    std::wstring text;       // what the buffer holds up to its terminator
    bool untouched = true;   // the buffer is exactly as the host passed it
    bool terminated = false;  // a terminator lies inside the stated capacity
    bool overrun = false;    // something was written past the stated capacity
};

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(host.Load(BinFile(L"quorvel_probe.dll"), &error)) << Narrow(error);
    }

    // Calls a function with a result buffer of `capacity` characters, fenced
    // by guard characters on its far side.
    Answer Ask(const wchar_t* function, const std::wstring& args, int capacity = 1024) {
        host.Clear();
        std::vector<wchar_t> buffer(capacity + 64, kGuard);
        EXPECT_EQ(0, host.CallRaw(function, args.c_str(), buffer.data(), capacity)) << Narrow(function);
        Answer answer;
        for (int i = 0; i < capacity; ++i) {
            if (buffer[i] != kGuard) answer.untouched = false;
        }
        for (size_t i = capacity; i < buffer.size(); ++i) {
            if (buffer[i] != kGuard) answer.overrun = true;
        }
        for (int i = 0; i < capacity; ++i) {
            if (buffer[i] == 0) {
                answer.terminated = true;
                answer.text.assign(buffer.data(), i);
                break;
            }
        }
        return answer;
    }

    StandInHost host;
};

// An answer that wrote the text `expected`, within its capacity, and sent no message.
inline ::testing::AssertionResult Answered(const Answer& answer, const std::wstring& expected,
                                           const StandInHost& host) {
    if (answer.overrun) return ::testing::AssertionFailure() << "written past the capacity";
    if (!answer.terminated) return ::testing::AssertionFailure() << "no terminator inside the capacity";
    if (answer.text != expected)
        return ::testing::AssertionFailure() << "answer \"" << Narrow(answer.text) << "\", expected \""
                                             << Narrow(expected) << "\"";
    if (!host.messages.empty())
        return ::testing::AssertionFailure() << "unexpected message \"" << Narrow(host.messages[0].text) << "\"";
    return ::testing::AssertionSuccess();
}

// An answer that left the buffer alone and sent exactly the messages given
// (kind and text), or none.
inline ::testing::AssertionResult Refused(const Answer& answer, const StandInHost& host, DWORD kind = 0,
                                          const wchar_t* message = nullptr) {
    if (!answer.untouched || answer.overrun)
        return ::testing::AssertionFailure() << "the result buffer was written (\"" << Narrow(answer.text) << "\")";
    size_t expected = message ? 1 : 0;
    if (host.messages.size() != expected)
        return ::testing::AssertionFailure() << host.messages.size() << " messages, expected " << expected;
    if (message && (host.messages[0].kind != kind || host.messages[0].text != message))
        return ::testing::AssertionFailure() << "message " << host.messages[0].kind << " \""
                                             << Narrow(host.messages[0].text) << "\", expected " << kind << " \""
                                             << Narrow(message) << "\"";
    return ::testing::AssertionSuccess();
}
