#include "listing.h"

#include "../formfit/command_grammar.h"
#include "../formfit/layout.h"
#include "console_text.h"
#include "dpi_awareness.h"
#include "windows_outside.h"

namespace {

std::wstring Padded(const std::wstring& text, size_t width) {
    return text.size() >= width ? text + L" " : text + std::wstring(width - text.size(), L' ');
}

// A skeleton line, or where formfit would cut its argument text, the comment
// that says so.
std::wstring SkeletonLine(FormfitCommand command, const std::wstring& args, const std::wstring& prefix) {
    std::wstring line;
    return ScriptLine(command, args, &line) ? prefix + line : line;
}

bool OwnVisibleBit(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

std::wstring ClassToken(const std::wstring& cls) {
    return cls.find_first_of(L" \t") == std::wstring::npos ? cls : L"\"" + cls + L"\"";
}

bool ScriptLine(FormfitCommand command, const std::wstring& args, std::wstring* line) {
    std::wstring name = GrammarOf(command).name;
    if (args.size() <= ARG_LIMIT_CHARS) {
        *line = name + L" " + args;
        return true;
    }
    *line = L"# (" + name + L" " + args +
            Format(L": the class is too long for a line: formfit reads %d characters of arguments, not %d, and a cut "
                   L"class never matches)",
                   (int)ARG_LIMIT_CHARS, (int)args.size());
    return false;
}

std::wstring ClientWidthAndScale(LONG clientWidth) {
    return Format(L"client width %ld: scale %ld/%d", clientWidth, ScaledReferenceFor(clientWidth),
                  (int)REFERENCE_CLIENT_WIDTH);
}

void PrintListing(HWND dialog, bool tsv) {
    std::vector<Descendant> all = DescendantsInOrder(dialog);
    if (tsv) {
        // class, index, depth, visible, left, top, width, height, text
        for (const Descendant& d : all) {
            RECT r = RectInParentOf(d.window);
            PrintOut(Format(L"%ls\t%d\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t", OneLine(d.cls).c_str(), d.index, d.depth,
                            OwnVisibleBit(d.window) ? 1 : 0, r.left, r.top, r.right - r.left, r.bottom - r.top) +
                     OneLine(TextOutside(d.window)));
        }
        return;
    }

    std::wstring cls = ClassNameW(dialog);
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    LONG clientWidth = client.right - client.left;
    RECT screen = {0, 0, 0, 0};
    GetWindowRect(dialog, &screen);
    PrintOut(L"dialog " + HandleText(dialog) + L" class " + cls + L" caption " + Quoted(TextOutside(dialog)));
    PrintOut(L"  screen rectangle: " + DescribeRect(screen));
    PrintOut(L"  " + ClientWidthAndScale(clientWidth));
    const std::wstring dpiNote = SystemDpiNote(dialog, SystemDpiForProcessOfThisSystem());
    if (!dpiNote.empty()) PrintOut(dpiNote);
    PrintOut(L"");
    PrintOut(Format(L"controls in formfit's order (%d): class and index as AddControl and AddCondition take them,",
                    (int)all.size()));
    PrintOut(L"rectangles in the parent's client area");
    size_t width = 0;
    for (const Descendant& d : all) {
        size_t w = 2 * d.depth + d.cls.size() + 1 + std::to_wstring(d.index).size();
        if (w > width) width = w;
    }
    for (const Descendant& d : all) {
        std::wstring name = std::wstring(2 * d.depth, L' ') + d.cls + L" " + std::to_wstring(d.index);
        PrintOut(Padded(name, width + 2) + Quoted(TextOutside(d.window)) + L"  " + DescribeRect(RectInParentOf(d.window)) +
                 (OwnVisibleBit(d.window) ? L"  visible" : L"  hidden"));
    }
    PrintOut(L"");
    PrintOut(L"skeleton");
    PrintOut(SkeletonLine(COMMAND_ADD_DIALOG, ClassToken(cls), L""));
    for (const Descendant& d : all)
        PrintOut(SkeletonLine(COMMAND_ADD_CONTROL, ClassToken(d.cls) + L" " + std::to_wstring(d.index), L"# "));
}
