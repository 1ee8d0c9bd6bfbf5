// The refusals that the dialog modifier's commands send, exactly as a script
// writer reads them.
#pragma once

const wchar_t kMaxDialogs[] = L"Maximum dialogs count is reached!";
const wchar_t kNoDialog[] = L"No dialogs was defined! Please set one with AddDialog!";
const wchar_t kMaxControls[] = L"Maximum controls count for this dialog is reached!";
const wchar_t kMaxConditions[] = L"Maximum conditions count for this dialog is reached!";
