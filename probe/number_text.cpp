#include "number_text.h"

int ParseNumber(const wchar_t* text, int fallback) {
    if (!text) return fallback;
    char bytes[128];
    for (int i = 0; i < (int)sizeof(bytes); ++i) bytes[i] = 0;

    int length = lstrlenW(text);
    int converted = WideCharToMultiByte(CP_ACP, 0, text, length, bytes, sizeof(bytes), nullptr, nullptr);
    // The conversion carries no terminator of its own; the cleared buffer
    // supplies it, so the text must leave at least one byte free.
    if (converted <= 0 || converted >= (int)sizeof(bytes)) return fallback;

    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    while (*p >= 0x01 && *p <= 0x20) ++p;
    if (*p == 0) return 0;

    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }

    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
        p += 1;
    }

    unsigned long long value = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (*p >= 'a' && *p <= 'z') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'Z') digit = *p - 'A' + 10;
        else break;
        if (digit >= base) break;
        value = value * base + digit;  // wraps silently
    }
    if (negative) value = 0ULL - value;
    return (int)(unsigned)(value & 0xFFFFFFFFULL);
}

wchar_t* FormatUnsigned64(unsigned long long value, wchar_t* buffer) {
    wchar_t reversed[FORMAT_NUMBER64_CHARS];
    int count = 0;
    do {
        reversed[count++] = (wchar_t)(L'0' + (int)(value % 10));
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) buffer[i] = reversed[count - 1 - i];
    buffer[count] = 0;
    return buffer;
}

wchar_t* FormatSigned64(long long value, wchar_t* buffer) {
    if (value < 0) {
        buffer[0] = L'-';
        // Negating in unsigned arithmetic keeps the most negative value whole.
        FormatUnsigned64(0ULL - (unsigned long long)value, buffer + 1);
        return buffer;
    }
    return FormatUnsigned64((unsigned long long)value, buffer);
}

wchar_t* FormatNumber(int value, wchar_t* buffer) {
    return FormatSigned64(value, buffer);
}

void WriteResult(wchar_t* result, int capacity, const wchar_t* text) {
    if (!result || capacity <= 0) return;
    int i = 0;
    if (text) {
        for (; i < capacity - 1 && text[i]; ++i) result[i] = text[i];
    }
    result[i] = 0;
}
