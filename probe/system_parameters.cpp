#include "system_parameters.h"

#include "number_text.h"
#include "os_version.h"

namespace {

enum class SpiGroup : BYTE {
    Flag,
    Number,
    Trails,          // "0" up to Windows 2000, like ZeroUpTo2000
    Wallpaper,
    ZeroUpTo2000,    // "0" on Windows 2000 and unnamed versions, read above
    ZeroUpTo2003,    // "0" also on XP and Server 2003 (not 2003 R2), read above
};

struct SpiAction {
    WORD code;
    SpiGroup group;
    // How a gated code is read above its gate: on/off settings as a flag,
    // speeds, delays, sizes, time-outs, counts, contrast and types as a number.
    SpiTreatment reading;
};

const SpiAction kActions[] = {
    {0x0001, SpiGroup::Flag, SpiTreatment::Flag},                   // SPI_GETBEEP
    {0x0076, SpiGroup::Flag, SpiTreatment::Flag},                   // SPI_GETSCREENSAVESECURE
    {0x0005, SpiGroup::Number, SpiTreatment::Number},               // SPI_GETBORDER
    {0x000D, SpiGroup::Number, SpiTreatment::Number},               // SPI_ICONHORIZONTALSPACING
    {0x000E, SpiGroup::Number, SpiTreatment::Number},               // SPI_GETSCREENSAVETIMEOUT
    {0x0016, SpiGroup::Number, SpiTreatment::Number},               // SPI_GETKEYBOARDDELAY
    {0x0018, SpiGroup::Number, SpiTreatment::Number},               // SPI_ICONVERTICALSPACING
    {0x0070, SpiGroup::Number, SpiTreatment::Number},               // SPI_GETMOUSESPEED
    {0x2006, SpiGroup::Number, SpiTreatment::Number},               // SPI_GETCARETWIDTH
    {0x005E, SpiGroup::Trails, SpiTreatment::Trails},               // SPI_GETMOUSETRAILS
    {0x0073, SpiGroup::Wallpaper, SpiTreatment::Wallpaper},         // SPI_GETDESKWALLPAPER

    {0x000A, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETKEYBOARDSPEED
    {0x0010, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSCREENSAVEACTIVE
    {0x0019, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETICONTITLEWRAP
    {0x001B, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMENUDROPALIGNMENT
    {0x0026, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETDRAGFULLWINDOWS
    {0x0038, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSHOWSOUNDS
    {0x0044, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETKEYBOARDPREF
    {0x0046, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSCREENREADER
    {0x004A, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETFONTSMOOTHING
    {0x005F, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSNAPTODEFBUTTON
    {0x0062, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETMOUSEHOVERWIDTH
    {0x0064, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETMOUSEHOVERHEIGHT
    {0x0066, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETMOUSEHOVERTIME
    {0x0068, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETWHEELSCROLLLINES
    {0x006A, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETMENUSHOWDELAY
    {0x006C, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETWHEELSCROLLCHARS
    {0x006E, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSHOWIMEUI
    {0x1000, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETACTIVEWINDOWTRACKING
    {0x1002, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMENUANIMATION
    {0x1004, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETCOMBOBOXANIMATION
    {0x1006, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETLISTBOXSMOOTHSCROLLING
    {0x1008, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETGRADIENTCAPTIONS
    {0x100A, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETKEYBOARDCUES
    {0x100C, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETACTIVEWNDTRKZORDER
    {0x100E, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETHOTTRACKING
    {0x1012, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMENUFADE
    {0x1014, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETSELECTIONFADE
    {0x1016, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETTOOLTIPANIMATION
    {0x1018, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETTOOLTIPFADE
    {0x101A, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETCURSORSHADOW
    {0x101C, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMOUSESONAR
    {0x101E, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMOUSECLICKLOCK
    {0x1020, SpiGroup::ZeroUpTo2000, SpiTreatment::Flag},           // SPI_GETMOUSEVANISH
    {0x2000, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFOREGROUNDLOCKTIMEOUT
    {0x2002, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETACTIVEWNDTRKTIMEOUT
    {0x2004, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFOREGROUNDFLASHCOUNT
    {0x2008, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETMOUSECLICKLOCKTIME
    {0x200A, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFONTSMOOTHINGTYPE
    {0x200C, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFONTSMOOTHINGCONTRAST
    {0x200E, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFOCUSBORDERWIDTH
    {0x2010, SpiGroup::ZeroUpTo2000, SpiTreatment::Number},         // SPI_GETFOCUSBORDERHEIGHT

    {0x1022, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETFLATMENU
    {0x1024, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETDROPSHADOW
    {0x1026, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETBLOCKSENDINPUTRESETS
    {0x103E, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETUIEFFECTS
    {0x1040, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETDISABLEOVERLAPPEDCONTENT
    {0x1042, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETCLIENTAREAANIMATION
    {0x1048, SpiGroup::ZeroUpTo2003, SpiTreatment::Flag},           // SPI_GETCLEARTYPE
    {0x2012, SpiGroup::ZeroUpTo2003, SpiTreatment::Number},         // SPI_GETFONTSMOOTHINGORIENTATION
    {0x2016, SpiGroup::ZeroUpTo2003, SpiTreatment::Number},         // SPI_GETMESSAGEDURATION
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
    if (!action) return SpiTreatment::NotListed;
    switch (action->group) {
        case SpiGroup::Trails:
        case SpiGroup::ZeroUpTo2000:
            if (osCode <= OS_2000) return SpiTreatment::GatedZero;
            break;
        case SpiGroup::ZeroUpTo2003:
            if (osCode <= OS_2003) return SpiTreatment::GatedZero;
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
        case SpiTreatment::NotListed:
            return SpiOutcome::CodeNotListed;
        case SpiTreatment::GatedZero:
            WriteResult(result, capacity, L"0");
            return SpiOutcome::Answered;
        case SpiTreatment::Wallpaper: {
            wchar_t path[WALLPAPER_PATH_CHARS];
            ZeroMemory(path, sizeof(path));
            // This code takes the buffer's size in characters; with 0 some
            // systems (Wine among them) answer an empty path.
            if (!spi((UINT)code, WALLPAPER_PATH_CHARS, path, 0)) return SpiOutcome::WindowsFailed;
            path[WALLPAPER_PATH_CHARS - 1] = 0;
            WriteResult(result, capacity, path);
            return SpiOutcome::Answered;
        }
        default:
            break;
    }

    int value = 0;
    if (!spi((UINT)code, 0, &value, 0)) return SpiOutcome::WindowsFailed;
    switch (treatment) {
        case SpiTreatment::Flag: WriteResult(result, capacity, value != 0 ? L"1" : L"0"); break;
        case SpiTreatment::Trails: WriteResult(result, capacity, value > 1 ? L"1" : L"0"); break;
        default: WriteResult(result, capacity, FormatNumber(value, text)); break;
    }
    return SpiOutcome::Answered;
}
