// CMAdminFacade: the client features the server offers and which of them a user may use.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmsession.h"
#include <QSqlQuery>

namespace ZConfigStore::ZAdmin {

// Lists the client features held in the store and marks which of them one user may use.
// CreateUserFeatureList fills the list from the features table; CheckFeatureList takes such a list
// and sets the enabled flag of its entries from the feature profile the user is assigned to. Both
// skip a row whose ID does not parse as a GUID.
CMFeatureList CMAdminFacade::CreateUserFeatureList() const
{
    CMFeatureList list;
    QSqlQuery q = SessionOrThrow()->Exec(
        QStringLiteral("SELECT \"FeatureID\", \"Name\", \"Description\" FROM \"features\" ORDER BY \"SortOrder\", \"FeatureID\""));
    while (q.next()) {
        GUID id{};
        if (!GuidFromString(q.value(0).toString().toStdWString().c_str(), &id))
            continue;
        CMFeature feature;
        feature.set_FeatureID(id);
        feature.SetTexts(q.value(1).toString(), q.value(2).toString());
        list.Add(id, feature);
    }
    return list;
}

void CMAdminFacade::CheckFeatureList(int userId, CMFeatureList& list) const
{
    // Everything is switched off first, so nothing stays on from an earlier check and a user
    // without a profile ends with no feature.
    for (const GUID& id : list.GetFeatureIDs())
        list.get_Item(id).set_Enabled(FALSE);
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT e.\"FeatureID\" FROM \"users\" u JOIN \"feature_profile_entries\" e "
                                                        "ON e.\"FeatureProfileID\" = u.\"FeatureProfileID\" WHERE u.\"UserID\" = ?"),
                                         {userId});
    while (q.next()) {
        GUID id{};
        if (!GuidFromString(q.value(0).toString().toStdWString().c_str(), &id))
            continue;
        // A profile may name a feature the list lacks; only IDs found in the list are looked up.
        for (const GUID& wanted : list.GetFeatureIDs())
            if (wanted == id)
                list.get_Item(id).set_Enabled(TRUE);
    }
}

} // namespace ZConfigStore::ZAdmin
