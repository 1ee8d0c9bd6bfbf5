// The test programs' main: GoogleTest with the exception watch. A test fails
// when an exception was raised inside one of our plug-in images while it ran
// (the image loaded or already freed), even where the system swallowed it:
// Wine does inside a hook procedure, Windows ends the file manager.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "exception_watch.h"

namespace {

class ExceptionWatchListener : public testing::EmptyTestEventListener {
    long atStart_ = 0;

    void OnTestStart(const testing::TestInfo&) override { atStart_ = ExceptionsInWatchedImages(); }

    void OnTestEnd(const testing::TestInfo&) override {
        long now = ExceptionsInWatchedImages();
        EXPECT_EQ(now, atStart_) << "exceptions inside our images while this test ran:\n"
                                 << DescribeExceptionsInWatchedImages(atStart_);
        atStart_ = now;
    }
};

// An exception nobody handles ends the test program at once, with its code,
// its address and exit code 3. Left to the system, Wine would start its
// debugger, which waits for ever on the virtual display, and the test would
// sit until its time-out with no word of where it crashed.
LONG WINAPI EndAtAnUnhandledException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    std::fprintf(stderr, "unhandled exception %08lX at %p: the test program ends here\n",
                 record ? record->ExceptionCode : 0ul, record ? record->ExceptionAddress : nullptr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(EndAtAnUnhandledException);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ExceptionWatchListener);
    int status = RUN_ALL_TESTS();
    // A fault between tests, or after the last one, still fails the run.
    if (long hits = ExceptionsInWatchedImages()) {
        std::fprintf(stderr, "%ld exception(s) inside our images in all:\n%s", hits,
                     DescribeExceptionsInWatchedImages(0).c_str());
        if (status == 0) status = 1;
    }
    return status;
}
