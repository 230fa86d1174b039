#pragma once
// A list's columns fitted to what they show.
class CListCtrl;

// Every column as wide as its heading and cells ask, and the list at least as wide as its columns,
// so that the page holding it grows to show them whole: also an open window, sized before the list
// was filled. The window stays within its screen; a list wider than that scrolls.
void FitListColumnsToContents(CListCtrl& list);
