/*
 * Moves a trunk group's SIP settings between its record and the controls of a page, for whichever
 * parts the derived page asks for. LoadFromRecord turns the record into text and switch values,
 * DoDataExchange checks what was typed, and SaveToRecord writes back only the members that were
 * handed over as changed. ApplyProviderProfile replaces the settings in between and sets
 * m_profileChosen, which makes the next save write all of the page's parts. While OnInitDialog
 * fills the controls, m_initializing keeps their notifications from counting as edits.
 */
#include "trunks/trunkgroupprovidersettingspage.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkids.h"

#include <algorithm>

namespace {

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

bool InRange(const CString& text, int max)
{
    // The parsed number is dropped; whatever the reason for another answer than NUMBER_IN_RANGE,
    // the text is refused.
    int value = 0;
    return CheckNumberInRange(text, &value, 0, max) == NUMBER_IN_RANGE;
}

} // namespace

CTrunkGroupProviderSettingsPage::CTrunkGroupProviderSettingsPage(UINT templateId, int parts)
    : CRecordPage<ProviderSettingsValues>(templateId), m_parts(parts)
{
    using V = ProviderSettingsValues;
    // The parts are bits, so a page built with Stun | Realm (3) skips this block. The quoted names
    // are what Save hands back for changed fields; SaveToRecord looks them up by the same
    // spelling, and a mismatch would silently leave a field unsaved.
    if (Has(ProxyAndRegistrar))
        m_table.Text(IDC_TG_PROXY, &V::SIPProxyName, "SIPProxyName").Text(IDC_TG_PROXY_PORT, &V::SIPProxyPort, "SIPProxyPort", kPortChars);
    if (Has(Stun))
        m_table.Check(IDC_TG_STUN, &V::SIPSTUNEnable, "SIPSTUNEnable")
            .Text(IDC_TG_STUN_SERVER, &V::SIPSTUNServerName, "SIPSTUNServerName")
            .Text(IDC_TG_STUN_PORT, &V::SIPSTUNServerPort, "SIPSTUNServerPort", kPortChars);
    if (Has(Realm))
        m_table.Text(IDC_TG_REALM, &V::SIPRealm, "SIPRealm");
    m_table.ComboIndex(IDC_TG_DTMF, &V::DTMFMode, "DTMFMode");
    if (Has(ProxyAndRegistrar))
        m_table.Check(IDC_TG_REGISTRAR, &V::SIPRegistrarEnable, "SIPRegistrarEnable")
            .Text(IDC_TG_REGISTRAR_NAME, &V::SIPRegistrarName, "SIPRegistrarName")
            .Text(IDC_TG_REGISTRAR_PORT, &V::SIPRegistrarPort, "SIPRegistrarPort", kPortChars);
    if (Has(Interval))
        m_table.Spin(IDC_TG_INTERVAL_SPIN, 0, kIntervalMax)
            .Text(IDC_TG_INTERVAL, &V::SIPRegistrarInterval, "SIPRegistrarInterval", kIntervalChars);
    // Has no entry field: OnInitDialog and ApplyProviderProfile show it as plain text, and
    // SaveToRecord does not write it to the record.
    m_table.Carried(&V::ProviderSettingsName, "ProviderSettingsName");
}

void CTrunkGroupProviderSettingsPage::LoadFromRecord(const TrunkGroupRecord& r)
{
    ProviderSettingsValues v;
    v.ProviderSettingsName = r.ProviderSettingsName;
    v.SIPSTUNEnable = r.SIPSTUNEnable ? 1 : 0;
    v.SIPSTUNServerName = r.SIPSTUNServerName;
    v.SIPSTUNServerPort = Number(r.SIPSTUNServerPort);
    v.SIPProxyName = r.SIPProxyName;
    v.SIPProxyPort = Number(r.SIPProxyPort);
    v.SIPRealm = r.SIPRealm;
    // A mode outside the list is shown as entry 0. The record keeps its own number, for example
    // -1, unless the mode is changed or a profile is chosen.
    v.DTMFMode = r.DTMFMode >= 0 && r.DTMFMode < kDtmfModes ? r.DTMFMode : 0;
    v.SIPRegistrarEnable = r.SIPRegistrarEnable ? 1 : 0;
    v.SIPRegistrarName = r.SIPRegistrarName;
    v.SIPRegistrarPort = Number(r.SIPRegistrarPort);
    v.SIPRegistrarInterval = Number(r.SIPRegistrarInterval);
    m_profileChosen = false;
    Load(v);
}

bool CTrunkGroupProviderSettingsPage::SaveToRecord(TrunkGroupRecord& r)
{
    // The page's values with its controls taken. Only what was handed over is written: a value
    // the page cannot show as stored (a DTMF mode it does not list, a port out of range, a switch
    // stored as another number) stays as it is until the administrator changes that field. A
    // chosen provider profile sets all of its settings.
    std::vector<std::string> handed;
    if (!Save(m_values, &handed))
        return false;
    // Decides field by field: if only the realm was edited, handed holds "SIPRealm" and the other
    // members of the record stay untouched.
    const auto changed = [&](const char* member) {
        return m_profileChosen || std::find(handed.begin(), handed.end(), member) != handed.end();
    };
    const ProviderSettingsValues& v = m_values;
    if (changed("DTMFMode"))
        r.DTMFMode = v.DTMFMode;
    if (Has(Stun)) {
        if (changed("SIPSTUNEnable"))
            r.SIPSTUNEnable = v.SIPSTUNEnable ? TRUE : FALSE;
        if (changed("SIPSTUNServerName"))
            r.SIPSTUNServerName = v.SIPSTUNServerName;
        // With STUN switched off DoDataExchange does not check the port, so a changed text such as
        // "abc" can get here; it is stored as kDefaultStunPort.
        if (changed("SIPSTUNServerPort"))
            r.SIPSTUNServerPort = NumberOr(v.SIPSTUNServerPort, kPortMax, kDefaultStunPort);
    }
    if (Has(Realm) && changed("SIPRealm"))
        r.SIPRealm = v.SIPRealm;
    if (Has(ProxyAndRegistrar)) {
        if (changed("SIPProxyName"))
            r.SIPProxyName = v.SIPProxyName;
        if (changed("SIPProxyPort"))
            r.SIPProxyPort = NumberOr(v.SIPProxyPort, kPortMax, kDefaultSipPort);
        if (changed("SIPRegistrarEnable"))
            r.SIPRegistrarEnable = v.SIPRegistrarEnable ? TRUE : FALSE;
        if (changed("SIPRegistrarName"))
            r.SIPRegistrarName = v.SIPRegistrarName;
        if (changed("SIPRegistrarPort"))
            r.SIPRegistrarPort = NumberOr(v.SIPRegistrarPort, kPortMax, kDefaultSipPort);
    }
    if (Has(Interval) && changed("SIPRegistrarInterval"))
        r.SIPRegistrarInterval = NumberOr(v.SIPRegistrarInterval, kIntervalMax, kDefaultInterval);
    return true;
}

void CTrunkGroupProviderSettingsPage::OnSheetSaved()
{
    CRecordPage<ProviderSettingsValues>::OnSheetSaved();
    // The profile is stored now. Left set, the flag would make the next Apply write every setting
    // again instead of the edited ones.
    m_profileChosen = false;
}

// Works with or without a window: before the page is created only m_values changes, and
// OnInitDialog shows the result later.
void CTrunkGroupProviderSettingsPage::ApplyProviderProfile(const ProviderProfileRecord* p, const CString& name)
{
    // Takes over what is typed in the controls first; with no profile those values are kept, and
    // Refill would otherwise put older ones back.
    if (GetSafeHwnd())
        UpdateData(TRUE);
    ProviderSettingsValues v = Values();
    if (p) {
        // Makes SaveToRecord write the profile's values even where they equal the loaded ones and
        // are therefore not handed over.
        m_profileChosen = true;
        v.SIPRegistrarEnable = p->Registration ? 1 : 0;
        v.SIPRegistrarInterval = Number(p->ReRegistrationTimeout);
        v.SIPRegistrarName = p->RegistrarHost;
        v.SIPRegistrarPort = Number(p->RegistrarPort);
        v.SIPSTUNEnable = p->Stun ? 1 : 0;
        v.SIPSTUNServerName = p->StunHost;
        v.SIPSTUNServerPort = Number(p->StunPort);
        v.SIPRealm = p->Realm;
        v.DTMFMode = p->DtmfMode >= 0 && p->DtmfMode < kDtmfModes ? p->DtmfMode : 0;
        v.SIPProxyName = p->ProxyHost;
        v.SIPProxyPort = Number(p->ProxyPort);
    }
    v.ProviderSettingsName = name;
    // Only m_values is assigned. m_loaded is left alone here, so DoDataExchange can still tell the
    // profile's interval from the loaded one.
    m_values = v;
    if (GetSafeHwnd()) {
        Refill();
        SetDlgItemText(IDC_TG_PROVIDER_NAME, name.GetString());
        UpdateEnableStates();
    }
}

BOOL CTrunkGroupProviderSettingsPage::OnInitDialog()
{
    // Filling edit fields can send EN_CHANGE, which OnCommand would take for an edit and answer by
    // making the provider a custom one.
    m_initializing = true;
    // The combo needs its entries before the base class fills the controls, because the mode is
    // selected by index.
    FillDtmfCombo(this, IDC_TG_DTMF);
    const BOOL result = CRecordPage<ProviderSettingsValues>::OnInitDialog();
    SetDlgItemText(IDC_TG_PROVIDER_NAME, Values().ProviderSettingsName.GetString());
    UpdateEnableStates();
    m_initializing = false;
    return result;
}

void CTrunkGroupProviderSettingsPage::UpdateEnableStates()
{
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    if (Has(Stun)) {
        // Read from the check box, not from m_values, so that the fields follow a click at once,
        // before any data exchange.
        const bool stun = IsDlgButtonChecked(IDC_TG_STUN) != 0;
        enable(IDC_TG_STUN_SERVER, stun);
        enable(IDC_TG_STUN_PORT, stun);
    }
    if (Has(ProxyAndRegistrar)) {
        const bool registrar = IsDlgButtonChecked(IDC_TG_REGISTRAR) != 0;
        // The interval follows the registrar switch only on pages that have one; a gateway's
        // interval field is not touched here.
        enable(IDC_TG_INTERVAL, registrar);
        enable(IDC_TG_REGISTRAR_NAME, registrar);
        enable(IDC_TG_REGISTRAR_PORT, registrar);
    }
}

BOOL CTrunkGroupProviderSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<ProviderSettingsValues>::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool click = code == BN_CLICKED && (id == IDC_TG_STUN || id == IDC_TG_REGISTRAR);
    if (click)
        UpdateEnableStates();
    // EN_CHANGE counts from any edit field of the page, a selection change only from the DTMF
    // combo.
    const bool edited = code == EN_CHANGE || (code == CBN_SELCHANGE && id == IDC_TG_DTMF);
    if ((click || edited) && !m_initializing && m_select && Has(ProxyAndRegistrar))
        m_select->MakeCustom();
    return handled;
}

void CTrunkGroupProviderSettingsPage::DoDataExchange(CDataExchange* pDX)
{
    // The base class has to run first: when saving, it brings the controls into m_values, which
    // the checks below read.
    CRecordPage<ProviderSettingsValues>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    const ProviderSettingsValues& v = m_values;
    // An interval stored out of range must not block saving other fields, so it is checked only
    // once its text differs from the loaded one. Ports get no such exception: they are checked
    // whenever their part is in use.
    const bool intervalChanged = v.SIPRegistrarInterval != m_loaded.SIPRegistrarInterval;
    if (Has(ProxyAndRegistrar) && v.SIPRegistrarEnable) {
        if (v.SIPRegistrarName.q().trimmed().isEmpty())
            RefuseInput(pDX, IDC_TG_REGISTRAR_NAME, IDS_REGISTRAR_MISSING);
        if (!InRange(v.SIPRegistrarPort, kPortMax))
            RefuseInput(pDX, IDC_TG_REGISTRAR_PORT, IDS_PORT_INVALID);
        if (intervalChanged && !InRange(v.SIPRegistrarInterval, kIntervalMax))
            RefuseInput(pDX, IDC_TG_INTERVAL, IDS_INTERVAL_INVALID);
    }
    if (Has(Stun) && v.SIPSTUNEnable) {
        if (v.SIPSTUNServerName.q().trimmed().isEmpty())
            RefuseInput(pDX, IDC_TG_STUN_SERVER, IDS_STUN_SERVER_MISSING);
        if (!InRange(v.SIPSTUNServerPort, kPortMax))
            RefuseInput(pDX, IDC_TG_STUN_PORT, IDS_PORT_INVALID);
    }
    if (Has(ProxyAndRegistrar)) {
        // The proxy is required whether or not registration is on, and a name of blanks counts as
        // missing.
        if (v.SIPProxyName.q().trimmed().isEmpty())
            RefuseInput(pDX, IDC_TG_PROXY, IDS_PROXY_MISSING);
        if (!InRange(v.SIPProxyPort, kPortMax))
            RefuseInput(pDX, IDC_TG_PROXY_PORT, IDS_PORT_INVALID);
    }
    // A gateway's interval is checked whatever its registration.
    if (Has(Interval) && !Has(ProxyAndRegistrar) && intervalChanged && !InRange(v.SIPRegistrarInterval, kIntervalMax))
        RefuseInput(pDX, IDC_TG_INTERVAL, IDS_INTERVAL_INVALID);
}
