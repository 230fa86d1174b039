#pragma once
// CAddNumberMappingWizard: collects new number mappings in six modes. The number-mappings node
// runs 0 (one mapping), 1 (a range) and 5 (change a mapping's public number) and writes the result
// itself; the numbers pages of users and groups run 2 (a new internal number), 3 (a range) and 4
// (a public number for a listed number) and keep the result in their own list until Apply.
#include "directory/phonebookwizardsheet.h"
#include "store/numbermappingrecords.h"
#include "store/userrecords.h"
#include "platform/mfc/ui/combobox.h"

#include <memory>
#include <vector>

class CAccessCDS;
struct UserNumbersWizardRun;
class CAddNumberMappingWizardInternalNumberPage;
class CAddNumberMappingWizardInternalNumberSelectionPage;
class CAddNumberMappingWizardMappingPage;
class CAddNumberMappingWizardUserSelectionPage;
class CAddNumberMappingWizardInternalNumbersRangePage;
class CAddNumberMappingWizardRangeMappingPage;

class CAddNumberMappingWizard : public CPhonebookWizardSheet {
public:
    enum Mode { NewMapping = 0, NewRange = 1, PageNumber = 2, PageRange = 3, PagePublicNumber = 4, ChangeMapping = 5 };

    CAddNumberMappingWizard();
    ~CAddNumberMappingWizard() override;

    // Adds the mode's pages, each titled with the title string (when given), and runs the wizard:
    // TRUE unless it was cancelled.
    BOOL Run(CWnd* parent, UINT titleId);
    // The numbers pages' run (modes 2 to 4) over their working copy; TRUE after Finish.
    static BOOL RunForNumbersPage(CWnd* parent, UserNumbersWizardRun& run);
    // The template ids of a mode's pages, in order (none for an unknown mode).
    static std::vector<UINT> PagesOfMode(int mode);

    // Adds the server's public numbers (not SIP addresses) that end with the internal number,
    // normalised, to the combo; the index of the first added, -1 for none.
    int AddNumbersEndingWith(CComboBox& combo, const CString& internal) const;

    // Mode 0: the new mapping (public number, internal number, user). FALSE for a null record.
    BOOL GetMappingInput(NumberMappingRecord* out) const;
    // Modes 1 and 3: the range (last = first when empty), visibility, first public number, user.
    int GetRangeInput(CString* first, CString* last, BOOL* visible, CString* firstPublic, int* userId) const;
    // Whether the range page's numbers are visible.
    BOOL GetRangeVisible() const;
    // How many internal numbers the wizard makes: 1 in mode 0, the range's count in mode 1, else 0.
    int GetRangeCount() const;

    // Set by the caller before Run.
    int m_mode = NewMapping;
    CAccessCDS* m_access = nullptr;
    std::vector<CString> m_publicNumbers;
    // The caller's numbers (modes 2 to 5); mode 3 appends to it.
    std::vector<_InternalNumberDef>* m_internalNumbers = nullptr;
    NumberMappingRecord m_selectedMapping;
    // Receives the chosen public number: the caller's in mode 2, the selection page's in 4 and 5.
    _InternalNumberDef* m_target = nullptr;
    BOOL m_fax = FALSE;

    // Handed from page to page.
    CString m_currentNumber;
    CString m_rangeEnd;
    CString m_chosenPublicNumber;
    CString m_title;

    // The pages, made at construction.
    std::unique_ptr<CAddNumberMappingWizardInternalNumberPage> m_numberPage;
    std::unique_ptr<CAddNumberMappingWizardInternalNumberSelectionPage> m_selectionPage;
    std::unique_ptr<CAddNumberMappingWizardMappingPage> m_mappingPage;
    std::unique_ptr<CAddNumberMappingWizardUserSelectionPage> m_userPage;
    std::unique_ptr<CAddNumberMappingWizardInternalNumbersRangePage> m_rangePage;
    std::unique_ptr<CAddNumberMappingWizardRangeMappingPage> m_rangeMappingPage;
};
