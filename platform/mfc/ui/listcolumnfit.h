#pragma once
// A list's columns fitted to what they show.
class CListCtrl;

// Every column as wide as its heading and cells ask, and the list at least as wide as its columns,
// so that the page holding it grows to show them whole.
void FitListColumnsToContents(CListCtrl& list);
