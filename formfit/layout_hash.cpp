#include "layout_hash.h"

namespace {

const int LAYOUT_TEXT_BYTES = 2048;

// Appends `text` to `out` (which holds `used` bytes of `capacity`), cut so
// that the terminator still fits.
void Append(char* out, int capacity, int& used, const char* text) {
    for (; *text && used < capacity - 1; ++text) out[used++] = *text;
    out[used] = 0;
}

}  // namespace

DWORD TextHash(const char* text, DWORD seed) {
    DWORD h = seed;
    if (!text) return h;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        h += *p;
        h -= (h << 13) | (h >> 19);
    }
    return h;
}

void LayoutText(const DialogDef& def, char* out, int outBytes) {
    if (outBytes <= 0) return;
    ZeroMemory(out, outBytes);
    int used = 0;
    Append(out, outBytes, used, def.className);
    for (LONG i = 0; i < ConditionCountOf(def); ++i) {
        const DialogCondition& c = def.conditions[i];
        Append(out, outBytes, used, c.className);
        char number[16];
        wsprintfA(number, "%d", (int)c.index);
        Append(out, outBytes, used, number);
        switch (c.type) {
            case COND_VISIBLE: Append(out, outBytes, used, "VIS1"); break;
            case COND_HIDDEN: Append(out, outBytes, used, "VIS0"); break;
            case COND_EXISTS: Append(out, outBytes, used, "EXI1"); break;
            case COND_ABSENT: Append(out, outBytes, used, "EXI0"); break;
            case COND_TEXT: {
                char text[TEXT_CHARS * 2];
                text[0] = 0;
                if (!WideCharToMultiByte(CP_ACP, 0, c.text, -1, text, sizeof(text), 0, 0)) text[0] = 0;
                text[sizeof(text) - 1] = 0;
                Append(out, outBytes, used, text);
                break;
            }
            default: break;
        }
    }
}

DWORD ComputeLayoutHash(const DialogDef& def) {
    char text[LAYOUT_TEXT_BYTES];
    LayoutText(def, text, LAYOUT_TEXT_BYTES);
    return TextHash(text, 0);
}
