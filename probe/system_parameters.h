// The action-code table of the SystemParametersInfo script function: which
// read-only codes it answers, how, and on which Windows versions.
#pragma once

#include <windows.h>

// How one code is answered on one OsCode.
enum SpiTreatment {
    SPI_REJECT,     // not in the table: message with the code, nothing written
    SPI_ZERO,       // gated out on this Windows: "0" without asking Windows
    SPI_FLAG,       // read a 32-bit value: "1" if nonzero, else "0"
    SPI_NUMBER,     // read a signed 32-bit value: its decimal text
    SPI_TRAILS,     // read the trail length: "1" if greater than 1, else "0"
    SPI_WALLPAPER,  // read the wallpaper path
};

SpiTreatment SpiTreatmentFor(int code, int osCode);

// The shape of SystemParametersInfoW, so that a test can stand in for it.
typedef BOOL(WINAPI* SpiFunction)(UINT action, UINT uiParam, void* pvParam, UINT winIni);

enum SpiOutcome {
    SPI_ANSWERED,  // the result buffer holds the answer
    SPI_SILENT,    // Windows refused: nothing written, nothing to say
    SPI_REJECTED,  // the code is not answered at all; the caller says so
};

// Answers `code` into `result` (`capacity` characters, terminator included).
SpiOutcome AnswerSystemParameter(int code, int osCode, SpiFunction spi, wchar_t* result, int capacity);

// Characters of the buffer that receives the wallpaper path.
enum { WALLPAPER_PATH_CHARS = 260 };
