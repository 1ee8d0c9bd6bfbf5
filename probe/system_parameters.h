// The action-code table of the SystemParametersInfo script function: which
// read-only codes it answers, how, and on which Windows versions.
#pragma once

#include <windows.h>

// How one code is to be answered on one OsCode.
enum class SpiTreatment {
    NotListed,  // not in the table: the caller reports the code, nothing is written
    GatedZero,  // gated out on this Windows: "0" without asking Windows
    Flag,       // read a 32-bit value: "1" if nonzero, else "0"
    Number,     // read a signed 32-bit value: its decimal text
    Trails,     // read the trail length: "1" if greater than 1, else "0"
    Wallpaper,  // read the wallpaper path
};

SpiTreatment SpiTreatmentFor(int code, int osCode);

// The shape of SystemParametersInfoW, so that a test can stand in for it.
typedef BOOL(WINAPI* SpiFunction)(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// What answering one call came to.
enum class SpiOutcome {
    Answered,       // the result buffer holds the answer
    WindowsFailed,  // Windows did not answer a listed code: nothing written, nothing to say
    CodeNotListed,  // the code is not in the table: nothing written; the caller says so
};

// Answers `code` into `result` (`capacity` characters, terminator included).
SpiOutcome AnswerSystemParameter(int code, int osCode, SpiFunction spi, wchar_t* result, int capacity);

// Characters of the buffer that receives the wallpaper path.
enum { WALLPAPER_PATH_CHARS = 260 };
