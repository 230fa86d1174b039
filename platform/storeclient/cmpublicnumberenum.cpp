/*
 * Deletes a single public number, provided the stored row still matches what the caller read. Both
 * public overloads only differ in the form of that earlier read; each hands DeleteAsRead a
 * callback that lays it over the freshly loaded row. DeleteAsRead then checks the session and the
 * right, loads, applies the callback, removes and stores, in that order.
 */
#include "platform/storeclient/cmpublicnumberenum.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"

namespace ZConfigStore::ZUsers {

void CMPublicNumberEnum::DeletePublicNumberEntry(int publicNumberId, const CMZEntryData& listed)
{
    DeleteAsRead(publicNumberId, [&](CMZEntry& stored) {
        stored.ReadAs(listed);
        // A mapping's list shows the public number under a name of its own: the number the
        // question named is compared too, so that one another console changed since stays.
        const int shown = listed.def->FieldIndex(QStringLiteral("PublicNumber"));
        // The extra comparison applies only to rows of a view built on the public numbers' own
        // definition; in another table a column of that name could mean something else.
        if (shown >= 0 && listed.def->base && &listed.def->base() == &CMPublicNumberEntry::Definition())
            stored.Data()->Put(CMPublicNumberEntry::Number, listed.Value(shown));
    });
}

void CMPublicNumberEnum::DeletePublicNumberEntry(int publicNumberId, const QVariantList& asRead)
{
    // The values are matched by position, so the list must have exactly one per column, at present
    // four.
    if (asRead.size() != static_cast<qsizetype>(CMPublicNumberEntry::Definition().fields.size()))
        throw CMZSqlMapper::NoRead(QStringLiteral("public number"));
    DeleteAsRead(publicNumberId, [&](CMZEntry& stored) { stored.ReadAs(asRead); });
}

void CMPublicNumberEnum::DeleteAsRead(int publicNumberId, const std::function<void(CMZEntry& stored)>& holdRead)
{
    // The enumerator does not keep its session alive: the lock fails once the session is gone, and
    // a session that still exists may already be closed.
    auto* d = RequireAs<CMZEnumData>();
    const auto session = d->session.lock();
    if (!session || !session->IsOpen())
        throw CMException(QStringLiteral("ObjectDisposedException"),
                          QStringLiteral("The connection this enumerator belonged to has been closed."));
    const CMZTableDef& def = CMPublicNumberEntry::Definition();
    // The right first: without it the caller learns nothing about the number.
    session->RequireRole(def.writeRole);
    auto found = CMZSqlMapper::Select(session, def,
                                      CMZSqlMapper::Quote(def.fields[CMPublicNumberEntry::PublicNumberID].name) +
                                          QStringLiteral(" = ?"),
                                      {publicNumberId});
    if (found->items.empty())
        throw CMZSqlMapper::RecordGone(QStringLiteral("public number"));
    // Shares its data with the row in `found`, so what the callback puts into it is what the
    // removal below is checked against.
    CMZEntry stored(found->items.front());
    holdRead(stored);
    // Removal only marks the loaded collection; Store carries it out in the database.
    CMZCollection(found).RemoveAt(0);
    CMZSqlMapper::Store(session, *found);
}

} // namespace ZConfigStore::ZUsers
