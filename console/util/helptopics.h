#pragma once
// Help ids of nodes and pages mapped to topics of the compiled help file. The topics come from the
// help map file, which the module start-up reads with ResetHelpTopics, FindHelpIdByName and
// SetHelpTopic; the tables live as long as the module.
#include "platform/mfc/cstring.h"

// Every row back to no topic.
void ResetHelpTopics();
// Help id of a symbolic name of the help map file (exact, case-sensitive); -1 when unknown.
int FindHelpIdByName(LPCWSTR name);
// FALSE when the id has no topic row.
BOOL SetHelpTopic(int helpId, LPCWSTR topic);
// The id's topic, owned by the table (valid until the row changes); null when it has none.
LPCWSTR FindHelpTopic(int helpId);
// "<help file>::<topic>" for the help viewer, allocated with CoTaskMemAlloc (the caller frees it with
// CoTaskMemFree); null without topic or help file. Every call leaves a trace entry.
wchar_t* GetHelpTopicPath(int helpId);
// Releases the topics: every row goes back to no topic.
void FreeHelpTopics();

// Full path of the help file, set by the start-up when the file exists; empty otherwise.
void SetHelpFilePath(const CString& path);
const CString& GetHelpFilePath();
