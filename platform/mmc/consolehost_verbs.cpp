// CConsoleHost, verbs: which the selection offers, and running them.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/resultmodel.h"

#include <QAction>

// ---------------------------------------------------------------------------------------------
// Verbs

void CConsoleHost::ResetVerbs()
{
    // A verb without an entry counts as disabled, so after this nothing can run until the snap-in
    // enables it through SetVerbState.
    m_verbs.clear();
    m_defaultVerb = MMC_VERB_NONE;
    UpdateVerbActions();
}

void CConsoleHost::UpdateVerbActions()
{
    for (auto& [verb, action] : m_verbActions) {
        const auto it = m_verbs.find(verb);
        // A hidden verb is only disabled here; its action stays where it is. VerbEnabled makes the
        // same test, and the two must agree.
        const bool enabled = it != m_verbs.end() && it->second.enabled && !it->second.hidden;
        action->setEnabled(enabled);
        QFont f = action->font();
        f.setBold(verb == m_defaultVerb);
        action->setFont(f);
    }
}

HRESULT CConsoleHost::GetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL* set)
{
    if (!set) return E_POINTER;
    const auto it = m_verbs.find(verb);
    // Looked up with find, so that asking about an unset verb does not add an entry for it.
    const VerbState v = it == m_verbs.end() ? VerbState{} : it->second;
    switch (state) {
    case ENABLED: *set = v.enabled; break;
    case HIDDEN: *set = v.hidden; break;
    default: *set = FALSE; break;
    }
    return S_OK;
}

HRESULT CConsoleHost::SetVerbState(MMC_CONSOLE_VERB verb, MMC_BUTTON_STATE state, BOOL set)
{
    // Checked before the map is touched, because operator[] below creates an entry for whatever
    // verb it is given.
    if (verb < MMC_VERB_OPEN || verb > MMC_VERB_CUT) return E_INVALIDARG;
    VerbState& v = m_verbs[verb];
    if (state == ENABLED) {
        v.enabled = set;
        // Enabling also unhides. The reverse does not hold: hiding keeps the enabled flag, so
        // unhiding brings the verb back as it was.
        if (set) v.hidden = false;
    } else if (state == HIDDEN) {
        v.hidden = set;
    }
    UpdateVerbActions();
    return S_OK;
}

HRESULT CConsoleHost::SetDefaultVerb(MMC_CONSOLE_VERB verb)
{
    m_defaultVerb = verb;
    UpdateVerbActions();
    return S_OK;
}

HRESULT CConsoleHost::GetDefaultVerb(MMC_CONSOLE_VERB* verb)
{
    if (!verb) return E_POINTER;
    *verb = m_defaultVerb;
    return S_OK;
}

bool CConsoleHost::VerbEnabled(MMC_CONSOLE_VERB verb) const
{
    const auto it = m_verbs.find(verb);
    return it != m_verbs.end() && it->second.enabled && !it->second.hidden;
}

bool CConsoleHost::RunVerb(MMC_CONSOLE_VERB verb)
{
    // Tested again here, so a caller need not rely on the action's state.
    if (!m_component || !VerbEnabled(verb)) return false;
    Selection s = CurrentSelection();
    switch (verb) {
    case MMC_VERB_REFRESH:
        m_component->Notify(s.object, MMCN_REFRESH, 0, 0);
        return true;
    case MMC_VERB_DELETE: {
        // S_FALSE stands for "not handled yet". The component is asked first unless only a scope
        // node is selected; the component data gets its turn for a scope selection still at
        // S_FALSE.
        HRESULT hr = S_FALSE;
        if (!s.scope || !s.rows.isEmpty()) hr = m_component->Notify(s.object, MMCN_DELETE, 0, 0);
        if (hr == S_FALSE && s.scope && m_data) hr = m_data->Notify(s.object, MMCN_DELETE, 0, 0);
        return SUCCEEDED(hr);
    }
    case MMC_VERB_OPEN:
        // A single child node in the list opens like a double click; otherwise the shown node is
        // expanded in the tree.
        if (s.rows.size() == 1 && m_resultModel->ItemAt(s.rows.first())->scopeItem) DoubleClickResultRow(s.rows.first());
        else if (m_shown) ExpandScope(m_shown);
        return true;
    case MMC_VERB_COPY:
    case MMC_VERB_CUT:
        // The reference keeps the data object alive after the selection changes; nothing is copied
        // or removed until the paste.
        m_clipboard = s.object;
        m_clipboardCut = verb == MMC_VERB_CUT;
        return true;
    case MMC_VERB_PASTE: {
        if (!m_clipboard) return false;
        if (m_component->Notify(s.object, MMCN_QUERY_PASTE, reinterpret_cast<LPARAM>(m_clipboard.p), 0) != S_OK) return false;
        IDataObject* cut = nullptr;
        // Only a cut passes a place for the data object in which the target lists the items it
        // took over.
        const HRESULT hr = m_component->Notify(s.object, MMCN_PASTE, reinterpret_cast<LPARAM>(m_clipboard.p),
                                               m_clipboardCut ? reinterpret_cast<LPARAM>(&cut) : 0);
        if (cut) {
            // The source is then told to remove those items. The returned reference is released
            // here, and the clipboard is emptied so that a cut is pasted once; after a copy it can
            // be pasted again.
            m_component->Notify(nullptr, MMCN_CUTORMOVE, reinterpret_cast<LPARAM>(cut), 0);
            cut->Release();
            m_clipboard.Release();
        }
        return SUCCEEDED(hr);
    }
    case MMC_VERB_PROPERTIES:
        // Without selected rows the cookie is the shown node's, otherwise the first row's.
        return OpenProperties(s.object, s.extender, s.rows.isEmpty() ? ScopeCookie(m_shown) : ResultParam(s.rows.first()), s.scope);
    default:
        return false;
    }
}
