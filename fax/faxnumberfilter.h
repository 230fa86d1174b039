#pragma once
// Keeps only the characters of a number list (digits, ";", "-" and blanks) in an edit while it
// is typed into, the caret where it stood; true when the text changed.
class CEdit;

bool FilterNumberListEdit(CEdit& edit);
