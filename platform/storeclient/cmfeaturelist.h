#pragma once
// The client features the server offers (table "features", in its order), and whether each is
// enabled for one user through the user's feature profile.
#include "platform/win/wintypes.h"
#include <QString>
#include <map>
#include <vector>

namespace ZConfigStore {

class CMFeatureListBase {
public:
    // The feature that lets a user route calls by rules of their own.
    static GUID get_ZClFeatureCallRouting();
};

class CMFeature {
public:
    GUID get_FeatureID() const { return m_id; }
    void set_FeatureID(const GUID& id) { m_id = id; }
    BOOL get_Enabled() const { return m_enabled ? TRUE : FALSE; }
    void set_Enabled(BOOL enabled) { m_enabled = enabled != FALSE; }
    QString NameLocalized() const { return m_name; }
    QString DescriptionLocalized() const { return m_description; }
    void SetTexts(const QString& name, const QString& description)
    {
        m_name = name;
        m_description = description;
    }

private:
    GUID m_id{};
    bool m_enabled = false;
    QString m_name;
    QString m_description;
};

class CMFeatureList : public CMFeatureListBase {
public:
    // A feature added twice keeps its first place.
    void Add(const GUID& id, const CMFeature& feature);
    // The feature with that ID; throws CMException ("KeyNotFoundException") when there is none.
    CMFeature& get_Item(const GUID& id);
    const CMFeature& get_Item(const GUID& id) const;
    int get_Count() const { return static_cast<int>(m_order.size()); }
    // The IDs in the order they were added (the store's order for the server's list).
    const std::vector<GUID>& GetFeatureIDs() const { return m_order; }

private:
    struct Less {
        bool operator()(const GUID& a, const GUID& b) const;
    };
    std::vector<GUID> m_order;
    std::map<GUID, CMFeature, Less> m_items;
};

} // namespace ZConfigStore
