#include "system_parameters.h"

#include "number_text.h"
#include "os_version.h"

namespace {

enum SpiGroup : BYTE {
    GROUP_FLAG,
    GROUP_NUMBER,
    GROUP_TRAILS,
    GROUP_WALLPAPER,
    GROUP_GATE5,  // "0" up to Windows 2000
    GROUP_GATE7,  // "0" up to Windows Server 2003
};

struct SpiAction {
    WORD code;
    SpiGroup group;
    // How a gated code is read above its gate: on/off settings as a flag,
    // speeds, delays, sizes, time-outs, counts, contrast and types as a number.
    SpiTreatment reading;
};

const SpiAction kActions[] = {
    {0x0001, GROUP_FLAG, SPI_FLAG},    // SPI_GETBEEP
    {0x0076, GROUP_FLAG, SPI_FLAG},    // SPI_GETSCREENSAVESECURE
    {0x0005, GROUP_NUMBER, SPI_NUMBER},  // SPI_GETBORDER
    {0x000D, GROUP_NUMBER, SPI_NUMBER},  // SPI_ICONHORIZONTALSPACING
    {0x000E, GROUP_NUMBER, SPI_NUMBER},  // SPI_GETSCREENSAVETIMEOUT
    {0x0016, GROUP_NUMBER, SPI_NUMBER},  // SPI_GETKEYBOARDDELAY
    {0x0018, GROUP_NUMBER, SPI_NUMBER},  // SPI_ICONVERTICALSPACING
    {0x0070, GROUP_NUMBER, SPI_NUMBER},  // SPI_GETMOUSESPEED
    {0x2006, GROUP_NUMBER, SPI_NUMBER},  // SPI_GETCARETWIDTH
    {0x005E, GROUP_TRAILS, SPI_TRAILS},  // SPI_GETMOUSETRAILS
    {0x0073, GROUP_WALLPAPER, SPI_WALLPAPER},  // SPI_GETDESKWALLPAPER

    {0x000A, GROUP_GATE5, SPI_NUMBER},  // SPI_GETKEYBOARDSPEED
    {0x0010, GROUP_GATE5, SPI_FLAG},    // SPI_GETSCREENSAVEACTIVE
    {0x0019, GROUP_GATE5, SPI_FLAG},    // SPI_GETICONTITLEWRAP
    {0x001B, GROUP_GATE5, SPI_FLAG},    // SPI_GETMENUDROPALIGNMENT
    {0x0026, GROUP_GATE5, SPI_FLAG},    // SPI_GETDRAGFULLWINDOWS
    {0x0038, GROUP_GATE5, SPI_FLAG},    // SPI_GETSHOWSOUNDS
    {0x0044, GROUP_GATE5, SPI_FLAG},    // SPI_GETKEYBOARDPREF
    {0x0046, GROUP_GATE5, SPI_FLAG},    // SPI_GETSCREENREADER
    {0x004A, GROUP_GATE5, SPI_FLAG},    // SPI_GETFONTSMOOTHING
    {0x005F, GROUP_GATE5, SPI_FLAG},    // SPI_GETSNAPTODEFBUTTON
    {0x0062, GROUP_GATE5, SPI_NUMBER},  // SPI_GETMOUSEHOVERWIDTH
    {0x0064, GROUP_GATE5, SPI_NUMBER},  // SPI_GETMOUSEHOVERHEIGHT
    {0x0066, GROUP_GATE5, SPI_NUMBER},  // SPI_GETMOUSEHOVERTIME
    {0x0068, GROUP_GATE5, SPI_NUMBER},  // SPI_GETWHEELSCROLLLINES
    {0x006A, GROUP_GATE5, SPI_NUMBER},  // SPI_GETMENUSHOWDELAY
    {0x006C, GROUP_GATE5, SPI_NUMBER},  // SPI_GETWHEELSCROLLCHARS
    {0x006E, GROUP_GATE5, SPI_FLAG},    // SPI_GETSHOWIMEUI
    {0x1000, GROUP_GATE5, SPI_FLAG},    // SPI_GETACTIVEWINDOWTRACKING
    {0x1002, GROUP_GATE5, SPI_FLAG},    // SPI_GETMENUANIMATION
    {0x1004, GROUP_GATE5, SPI_FLAG},    // SPI_GETCOMBOBOXANIMATION
    {0x1006, GROUP_GATE5, SPI_FLAG},    // SPI_GETLISTBOXSMOOTHSCROLLING
    {0x1008, GROUP_GATE5, SPI_FLAG},    // SPI_GETGRADIENTCAPTIONS
    {0x100A, GROUP_GATE5, SPI_FLAG},    // SPI_GETKEYBOARDCUES
    {0x100C, GROUP_GATE5, SPI_FLAG},    // SPI_GETACTIVEWNDTRKZORDER
    {0x100E, GROUP_GATE5, SPI_FLAG},    // SPI_GETHOTTRACKING
    {0x1012, GROUP_GATE5, SPI_FLAG},    // SPI_GETMENUFADE
    {0x1014, GROUP_GATE5, SPI_FLAG},    // SPI_GETSELECTIONFADE
    {0x1016, GROUP_GATE5, SPI_FLAG},    // SPI_GETTOOLTIPANIMATION
    {0x1018, GROUP_GATE5, SPI_FLAG},    // SPI_GETTOOLTIPFADE
    {0x101A, GROUP_GATE5, SPI_FLAG},    // SPI_GETCURSORSHADOW
    {0x101C, GROUP_GATE5, SPI_FLAG},    // SPI_GETMOUSESONAR
    {0x101E, GROUP_GATE5, SPI_FLAG},    // SPI_GETMOUSECLICKLOCK
    {0x1020, GROUP_GATE5, SPI_FLAG},    // SPI_GETMOUSEVANISH
    {0x2000, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFOREGROUNDLOCKTIMEOUT
    {0x2002, GROUP_GATE5, SPI_NUMBER},  // SPI_GETACTIVEWNDTRKTIMEOUT
    {0x2004, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFOREGROUNDFLASHCOUNT
    {0x2008, GROUP_GATE5, SPI_NUMBER},  // SPI_GETMOUSECLICKLOCKTIME
    {0x200A, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFONTSMOOTHINGTYPE
    {0x200C, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFONTSMOOTHINGCONTRAST
    {0x200E, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFOCUSBORDERWIDTH
    {0x2010, GROUP_GATE5, SPI_NUMBER},  // SPI_GETFOCUSBORDERHEIGHT

    {0x1022, GROUP_GATE7, SPI_FLAG},    // SPI_GETFLATMENU
    {0x1024, GROUP_GATE7, SPI_FLAG},    // SPI_GETDROPSHADOW
    {0x1026, GROUP_GATE7, SPI_FLAG},    // SPI_GETBLOCKSENDINPUTRESETS
    {0x103E, GROUP_GATE7, SPI_FLAG},    // SPI_GETUIEFFECTS
    {0x1040, GROUP_GATE7, SPI_FLAG},    // SPI_GETDISABLEOVERLAPPEDCONTENT
    {0x1042, GROUP_GATE7, SPI_FLAG},    // SPI_GETCLIENTAREAANIMATION
    {0x1048, GROUP_GATE7, SPI_FLAG},    // SPI_GETCLEARTYPE
    {0x2012, GROUP_GATE7, SPI_NUMBER},  // SPI_GETFONTSMOOTHINGORIENTATION
    {0x2016, GROUP_GATE7, SPI_NUMBER},  // SPI_GETMESSAGEDURATION
};
static_assert(sizeof(kActions) / sizeof(kActions[0]) == 61, "61 action codes");

const SpiAction* FindAction(int code) {
    for (const SpiAction& action : kActions) {
        if (action.code == code) return &action;
    }
    return nullptr;
}

}  // namespace

SpiTreatment SpiTreatmentFor(int code, int osCode) {
    const SpiAction* action = FindAction(code);
    if (!action) return SPI_REJECT;
    switch (action->group) {
        case GROUP_TRAILS:
        case GROUP_GATE5:
            if (osCode <= OS_2000) return SPI_ZERO;
            break;
        case GROUP_GATE7:
            if (osCode <= OS_2003) return SPI_ZERO;
            break;
        default:
            break;
    }
    return action->reading;
}

SpiOutcome AnswerSystemParameter(int code, int osCode, SpiFunction spi, wchar_t* result, int capacity) {
    SpiTreatment treatment = SpiTreatmentFor(code, osCode);
    wchar_t text[FORMAT_NUMBER_CHARS];
    text[0] = 0;

    switch (treatment) {
        case SPI_REJECT:
            return SPI_REJECTED;
        case SPI_ZERO:
            WriteResult(result, capacity, L"0");
            return SPI_ANSWERED;
        case SPI_WALLPAPER: {
            wchar_t path[WALLPAPER_PATH_CHARS];
            ZeroMemory(path, sizeof(path));
            // This code takes the buffer's size in characters; with 0 some
            // systems (Wine among them) answer an empty path.
            if (!spi((UINT)code, WALLPAPER_PATH_CHARS, path, 0)) return SPI_SILENT;
            path[WALLPAPER_PATH_CHARS - 1] = 0;
            WriteResult(result, capacity, path);
            return SPI_ANSWERED;
        }
        default:
            break;
    }

    int value = 0;
    if (!spi((UINT)code, 0, &value, 0)) return SPI_SILENT;
    switch (treatment) {
        case SPI_FLAG: WriteResult(result, capacity, value != 0 ? L"1" : L"0"); break;
        case SPI_TRAILS: WriteResult(result, capacity, value > 1 ? L"1" : L"0"); break;
        default: WriteResult(result, capacity, FormatNumber(value, text)); break;
    }
    return SPI_ANSWERED;
}
