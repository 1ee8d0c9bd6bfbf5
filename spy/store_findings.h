// The values of a formfit line that do something other than the writer
// thinks, seen in what formfit's own commands store: /SAVE bits that switch
// on other behaviour, ignored /CENTER bits, a wait no user waits for, a
// number past 32 bits, an offset that leaves no width or height, a second
// AddControl for the same control that drops the first one's changes, a
// definition that an earlier one always takes the place of, and a copy/move
// definition without its pinned variant. With -v: what a title or a text
// becomes.
#pragma once

#include <string>
#include <vector>

#include "../formfit/command_grammar.h"
#include "script_check.h"
#include "script_findings.h"

// The word for one position bit of /SAVE ("left", "top", "width", "height").
const wchar_t* PositionBitWord(DWORD bit);

class StoreFindings {
public:
    // Around each formfit command that the check runs through formfit.
    void Before(FormfitCommand command);
    void After(int line, FormfitCommand command, const std::vector<ArgToken>& read, bool refused,
               std::vector<Finding>* out);
    // Once the definitions are frozen: `definitionLines[i]` is the line of
    // definition i; `hostLines` are the lines of the host's own commands.
    void AtEnd(const std::vector<int>& definitionLines, const std::vector<int>& hostLines, std::vector<Finding>* out);

private:
    struct EditState {
        LONG index, x, y, width, height;
        std::wstring text;
    };
    struct GroupState {
        std::string className;
        std::vector<EditState> edits;
    };
    // Where the changes of one control edit of the current definition came from.
    struct Origin {
        int group, edit;
        int line;
        std::vector<std::wstring> offsets;  // the offset switches of that line
        std::wstring text;
    };
    std::vector<GroupState> groupsBefore_;
    std::wstring titleBefore_;
    LONG conditionsBefore_ = 0;
    std::vector<Origin> origins_;
};
