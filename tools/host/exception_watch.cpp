#include "exception_watch.h"

#include <cstdio>
#include <cstring>

namespace {

const int kMaxImages = 1024;  // a soak loads the library hundreds of times
const int kMaxHitsKept = 16;

struct Image {
    ULONG_PTR begin;
    ULONG_PTR end;
    wchar_t name[64];
};

struct Hit {
    DWORD code;
    ULONG_PTR address;
    int image;
};

struct Watch {
    Image images[kMaxImages];
    volatile LONG imageCount;
    volatile LONG hits;
    Hit kept[kMaxHitsKept];
    void* handler;
};

Watch g_watch;

int ImageAt(ULONG_PTR address) {
    LONG count = g_watch.imageCount;
    if (count > kMaxImages) count = kMaxImages;
    // The newest first: an image loaded again at the same place is named as
    // the one loaded last.
    for (LONG i = count - 1; i >= 0; --i) {
        const Image& image = g_watch.images[i];
        if (address >= image.begin && address < image.end) return static_cast<int>(i);
    }
    return -1;
}

// One line for a hit, as DescribeExceptionsInWatchedImages prints it.
void FormatHit(const Hit& hit, char* line, size_t capacity) {
    const Image& image = g_watch.images[hit.image];
    char name[64];
    WideCharToMultiByte(CP_UTF8, 0, image.name, -1, name, sizeof(name), nullptr, nullptr);
    name[sizeof(name) - 1] = 0;
    snprintf(line, capacity, "exception %08lX at 0x%08lX, %s+0x%lX\n", hit.code,
             static_cast<unsigned long>(hit.address), name, static_cast<unsigned long>(hit.address - image.begin));
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    ULONG_PTR address = reinterpret_cast<ULONG_PTR>(record->ExceptionAddress);
    int image = ImageAt(address);
    if (image >= 0) {
        LONG n = InterlockedIncrement(&g_watch.hits) - 1;
        if (n < kMaxHitsKept) {
            g_watch.kept[n] = {record->ExceptionCode, address, image};
            // Told at once as well, on the standard error: an exception
            // nobody handles (a trap of the checked build on the
            // user-interface thread, say) ends the process before anybody
            // asks the watch.
            char line[256];
            FormatHit(g_watch.kept[n], line, sizeof(line));
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(strlen(line)), &written, nullptr);
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

ULONG_PTR ImageSize(HMODULE module) {
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return 0;
    return nt->OptionalHeader.SizeOfImage;
}

}  // namespace

void WatchImage(HMODULE module, const wchar_t* name) {
    if (!module) return;
    if (!g_watch.handler) g_watch.handler = AddVectoredExceptionHandler(1, OnException);
    ULONG_PTR begin = reinterpret_cast<ULONG_PTR>(module);
    ULONG_PTR size = ImageSize(module);
    if (!size) return;
    // The same image at the same place is recorded once.
    for (LONG i = 0; i < g_watch.imageCount && i < kMaxImages; ++i) {
        const Image& image = g_watch.images[i];
        if (image.begin == begin && image.end == begin + size && lstrcmpiW(image.name, name) == 0) return;
    }
    if (g_watch.imageCount >= kMaxImages) return;
    Image& image = g_watch.images[g_watch.imageCount];
    image.begin = begin;
    image.end = begin + size;
    lstrcpynW(image.name, name ? name : L"?", 64);
    // Published last: the handler may read it on another thread at once.
    InterlockedIncrement(&g_watch.imageCount);
}

long ExceptionsInWatchedImages() { return g_watch.hits; }

std::string DescribeExceptionsInWatchedImages(long first) {
    std::string text;
    long hits = g_watch.hits;
    for (long i = first; i < hits && i < kMaxHitsKept; ++i) {
        char line[256];
        FormatHit(g_watch.kept[i], line, sizeof(line));
        text += line;
    }
    if (hits > kMaxHitsKept && hits > first) text += "(" + std::to_string(hits - kMaxHitsKept) + " more not kept)\n";
    return text;
}
