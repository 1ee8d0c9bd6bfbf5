// White-box fixture for matching and layout: a fresh FormfitState for every
// test, definitions filled in directly, and real windows of the stand-in file
// manager on the test thread.
#pragma once

#include "formfit_access.h"
#include <gtest/gtest.h>
#include <windows.h>

#include <new>
#include <vector>

#include "formfit_access.h"
#include "filemanager.h"
#include "main_window.h"

class MatchingTest : public ::testing::Test {
protected:
    HWND mainWindow = nullptr;
    std::vector<HWND> windows;  // destroyed after the test

    void SetUp() override {
        ResetFormfit();
        mainWindow = CreateStandInMainWindow();
        SetHostLink(nullptr, mainWindow);
    }
    void TearDown() override {
        for (size_t i = windows.size(); i-- > 0;)
            if (IsWindow(windows[i])) DestroyWindow(windows[i]);
        DestroyWindow(mainWindow);
    }

    HWND Dialog(const wchar_t* className, HWND owner, int width = 532, int height = 200, const wchar_t* title = L"") {
        HWND dialog = CreateCustomDialog(className, owner, width, height, title);
        windows.push_back(dialog);
        return dialog;
    }

    // Appends a definition of `className` and answers it.
    static DialogDef& AddDef(const char* className, LONG kind = DIALOG_CUSTOM) {
        DialogDef& def = *BeginDefinition();
        def.kind = kind;
        lstrcpynA(def.className, className, CLASS_NAME_BYTES);
        return def;
    }
    static DialogCondition& AddCond(DialogDef& def, LONG onParent, LONG index, LONG type, const char* className,
                                    const wchar_t* text = L"") {
        DialogCondition& condition = def.conditions[def.conditionCount++];
        condition.onParent = onParent;
        condition.index = index;
        condition.type = type;
        lstrcpynA(condition.className, className, CLASS_NAME_BYTES);
        lstrcpynW(condition.text, text, TEXT_CHARS);
        return condition;
    }
    static ControlEdit& AddEdit(DialogDef& def, const char* className, LONG index, LONG x, LONG y, LONG w, LONG h,
                                const wchar_t* text = L"") {
        ControlGroup* group = nullptr;
        for (LONG g = 0; g < def.groupCount; ++g)
            if (lstrcmpiA(def.groups[g].className, className) == 0) group = &def.groups[g];
        if (!group) {
            group = &def.groups[def.groupCount++];
            lstrcpynA(group->className, className, CLASS_NAME_BYTES);
        }
        ControlEdit& edit = group->edits[group->editCount++];
        edit.index = index;
        edit.x = x;
        edit.y = y;
        edit.width = w;
        edit.height = h;
        lstrcpynW(edit.text, text, TEXT_CHARS);
        return edit;
    }
};
