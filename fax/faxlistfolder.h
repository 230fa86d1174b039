#pragma once
// CFaxListFolder<Row>: a fax node whose result list is read from the store at the start of every
// enumeration. The rows of the previous reading stay until the next one, so the console never
// holds a row that is gone.
#include "console/serverchildfolder.h"

#include <list>
#include <vector>

class CAccessCDS;

template <typename Row>
class CFaxListFolder : public CServerChildFolder {
public:
    using CServerChildFolder::CServerChildFolder;

    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override
    {
        if (!cursor || !record)
            return FALSE;
        if (*cursor == 0) {
            m_retired.splice(m_retired.end(), m_rows);
            // Rows the console had two readings ago are no longer referred to.
            while (m_retired.size() > m_keep)
                m_retired.pop_front();
            ReadRows(m_rows);
            ++m_generation;
            for (Row& row : m_rows) {
                row.owner = this;
                row.value = reinterpret_cast<LPARAM>(&row);
                row.generation = m_generation;
            }
            m_keep = m_rows.size();
            m_cursor = m_rows.begin();
        }
        if (m_cursor == m_rows.end())
            return FALSE;
        *record = &*m_cursor;
        if (image)
            *image = RowImage();
        ++m_cursor;
        ++*cursor;
        return TRUE;
    }
    BOOL AllowMultiSelect() override { return TRUE; }
    void ReleaseData() override
    {
        m_rows.clear();
        m_retired.clear();
        m_cursor = m_rows.end();
        CServerChildFolder::ReleaseData();
    }

    // The row behind a result item of this node; null for anything else.
    Row* RowOf(LPARAM item) const
    {
        // The console hands back items of the last two readings, which this node still holds.
        auto* row = reinterpret_cast<Row*>(item);
        return row && static_cast<const CFolder*>(row->owner) == static_cast<const CFolder*>(this) &&
                       row->generation + 1 >= m_generation && row->generation <= m_generation
                   ? row
                   : nullptr;
    }
    const std::list<Row>& Rows() const { return m_rows; }

protected:
    // Reads the rows anew (the list is empty when called).
    virtual void ReadRows(std::list<Row>& rows) = 0;
    virtual int RowImage() const { return GetKind().rowImage; }

    std::list<Row> m_rows;

private:
    std::list<Row> m_retired;
    typename std::list<Row>::iterator m_cursor = m_rows.end();
    size_t m_keep = 0;
    unsigned m_generation = 0;
};
