#pragma once
// CNewUserWizard: the new-user wizard's object: the presets of the calling list, the pages, the
// page sequence by the answers given, and the new user's record made from the pages' values.
#include "store/userrecords.h"
#include "users/newuserwizardvalues.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CAccessCDS;
class CAccessServer;
class CBasePropertyPage;
class CUserFolder;
struct UserSelectionEntry;

class CNewUserWizard {
public:
    // The device kinds whose data go into the record.
    enum Device { DeviceWindows, DeviceDeskPhone, DeviceSip, DeviceH323, DeviceCount };

    CNewUserWizard();
    ~CNewUserWizard();
    CNewUserWizard(const CNewUserWizard&) = delete;
    CNewUserWizard& operator=(const CNewUserWizard&) = delete;

    // Runs the sheet over the calling list's users; TRUE when it ended with Finish and *out was
    // filled (its texts stay valid while this object lives). Finish fills *out and hands it to
    // `write` while the sheet is open; the sheet closes only when `write` answers true.
    BOOL Run(CAccessServer* access, NewUserRecord* out, CUserFolder* folder, UserSelectionEntry* users, int count, int filterKind,
             int filterId, const std::function<bool(const NewUserRecord&)>& write = {});
    // The presets of a list of the filter kind (1 group, 2 location, 3 rights profile, 4 feature
    // profile) and the voicemail page by the server's mail server; what Run does before the sheet.
    void Prepare(CAccessServer* access, UserSelectionEntry* users, int count, int filterKind, int filterId);

    UINT GetNextPage(UINT page);
    UINT GetPreviousPage(UINT page) const;
    BOOL GetUserList(UserSelectionEntry** users, int* count) const;
    CString GetUserName() const { return m_values.Name; }
    CString GetInternalNumber() const { return m_values.InternalNumber; }
    // TRUE when no user of the server has the SIP user ID (without regard to case). With fix, a
    // clash makes it unique by a number appended; the answer is then FALSE.
    BOOL MakeUniqueSipUserId(CString* id, BOOL fix);
    BOOL GetDefaultMailAddress(CString* out);
    // The record of the pages' values, as Finish fills it.
    void FillRecord(NewUserRecord* out);
    // The name up to the first character that ends an alias.
    static CString DefaultAlias(const CString& name);
    // The SIP authentication mode of an index of the SIP page's combo (2 the server's, 0, 1).
    static int SipAuthMode(int index);

    CAccessCDS* Access() const { return m_access; }
    NewUserWizardValues& Values() { return m_values; }
    BOOL Chosen(Device d) const { return m_chosen[d]; }
    BOOL VoicemailShown() const { return m_voicemailShown; }
    // Prepare sets it from the server's mail server.
    void ShowVoicemailPage(BOOL shown) { m_voicemailShown = shown; }
    int LocationPreset() const { return m_locationPreset; }
    int RightsProfilePreset() const { return m_rightsPreset; }
    int FeatureProfilePreset() const { return m_featurePreset; }
    int GroupPreset() const { return m_groupPreset; }

private:
    UINT VoicemailStep();
    UINT DeviceBefore() const;

    CAccessCDS* m_access = nullptr;
    int m_locationPreset = -1;
    int m_rightsPreset = -1;
    int m_featurePreset = -1;
    int m_groupPreset = -1;
    std::vector<std::unique_ptr<CBasePropertyPage>> m_pages;
    UserSelectionEntry* m_users = nullptr;
    int m_userCount = 0;
    std::array<BOOL, DeviceCount> m_chosen{};
    BOOL m_voicemailShown = TRUE;
    NewUserWizardValues m_values;
    // What the record's texts point at.
    NewUserWizardValues m_recordTexts;
};
