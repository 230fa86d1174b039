/*
 * Fills the editable phonebook, either from a fixed table or with as many made-up entries as asked
 * for. Both ways collect rows as the additions of one change set and pass it to the admin facade
 * in a single import call. Nothing is looked up first, so neither depends on users or numbers
 * being there.
 */
#include "storedemophonebook.h"
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmlibmanager.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

struct DemoEntry {
    const char* name;
    // Free text and not digits alone: one entry below holds a SIP address.
    const char* number;
    const char* description;
    bool hidden;
};

// The texts are read as UTF-8, so this source must stay in that encoding for "Süd" to come out
// right. An empty description is passed on as an empty text.
const DemoEntry kDemoEntries[] = {
    {"Reception", "100", "Front desk, ground floor", false},
    {"Facility management", "+49301234800", "Building, heating, keys", false},
    {"IT service desk", "+49301234999", "Mon-Fri 7:00-19:00", false},
    {"Canteen", "+49301234650", "Menu of the day", false},
    {"Security", "+49301234110", "Night watch", false},
    {"Company doctor", "+49301234660", "Appointments only", false},
    {"Works council", "+49301234700", "", false},
    {"Travel office", "+49301234720", "Bookings and expenses", false},
    {"Mail room", "+49301234730", "", false},
    {"Print shop", "+49301234740", "Large orders two days ahead", false},
    {"Taxi Berlin", "+493020202020", "Taxi ordering", false},
    {"Pizza Roma", "+49307788990", "Lunch orders", false},
    {"Florist Rosengarten", "+49304455660", "", false},
    {"Hotel Am Park", "+49303344550", "Guests of the company", false},
    {"Car rental", "+49301112223", "Pool cars", false},
    {"Locksmith", "+49309988776", "Emergency service, 24 h", false},
    {"Elevator service", "+49305566778", "Fault report", false},
    {"Heating contractor", "+49306677889", "", false},
    {"Cleaning service", "+49307766554", "", false},
    {"Post office", "+49302233445", "", false},
    {"Bank branch", "+49303322110", "Account manager Ms. Weber", false},
    {"Tax advisor", "+49304433221", "Mr. Hoffmann", false},
    {"Law firm Klein", "+49305544332", "Contracts", false},
    {"Insurance broker", "+49306655443", "", false},
    {"Supplier Nord", "+49407788990", "Orders, delivery dates", false},
    {"Supplier Süd", "+49897788990", "Orders, delivery dates", false},
    {"Customer hotline", "+498001234567", "Free of charge", false},
    {"Partner support", "sip:support@partner.example.com", "SIP address of the partner's support", false},
    {"Board office", "+49301234001", "Only for assistants", true},
    {"Managing director mobile", "+491701234567", "Emergencies only", true},
    {"Data centre on-call", "+491709876543", "On-call duty", true},
    {"Alarm centre", "+49301234112", "Direct line", true},
};

// Builds one addition; the row's first field is 0 for all of them, and the rest comes from the
// caller in the order of the row's fields.
CMEditablePhoneBookChanges::Row Row(const QString& name, const QString& number, const QString& description, bool hidden)
{
    return {0, name, number, description, hidden};
}

} // namespace

void CStoreDemoPhonebook::Fill(CMLibManager& manager)
{
    CMEditablePhoneBookChanges changes;
    for (const DemoEntry& e : kDemoEntries)
        changes.additions.push_back(Row(QString::fromUtf8(e.name), QString::fromUtf8(e.number),
                                        QString::fromUtf8(e.description), e.hidden));
    manager.GetAdminFacade().ImportEditablePhoneBookEntries(changes);
}

// Makes entries that differ from each other by counting: i picks the kind, the city, the number
// and the hidden flag, so the same count gives the same entries again. The count must not be
// negative, because it is cast to an unsigned size for reserve(); 0 imports an empty change set.
void CStoreDemoPhonebook::FillGenerated(CMLibManager& manager, int count)
{
    static const char* const kinds[] = {"Branch", "Customer", "Supplier", "Partner", "Service"};
    static const char* const cities[] = {"Berlin", "Hamburg", "Munich", "Cologne", "Leipzig", "Dresden", "Bremen"};
    CMEditablePhoneBookChanges changes;
    changes.additions.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Five kinds and seven cities have no common factor, so a pair of them comes back only
        // after 35 entries; the running number in the name keeps even those apart.
        const QString city = QString::fromUtf8(cities[i % std::size(cities)]);
        // For i = 9 this gives "Service Munich 10" with the number +49305000009, and it is hidden,
        // as every tenth entry is. The two texts are filled in by one arg() call, so the number
        // that follows goes to the third place.
        changes.additions.push_back(Row(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kinds[i % std::size(kinds)]), city).arg(i + 1),
                                        QStringLiteral("+4930%1").arg(5000000 + i), QStringLiteral("Generated entry in ") + city,
                                        i % 10 == 9));
    }
    manager.GetAdminFacade().ImportEditablePhoneBookEntries(changes);
}
