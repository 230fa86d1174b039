#pragma once
// Writing the values of the client configuration record in their stored form: little-endian
// ints, zero-ended UTF-16 texts, lists by columns. The record's writer and its item-by-item view
// share these.
#include "clientcfg/clientconfigelements.h"

#include <QByteArray>
#include <QtEndian>

namespace ClientConfigDetail {

inline void PutInt(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

inline void PutText(QByteArray& out, const CClientConfigString& text)
{
    for (QChar ch : text.Get().q()) {
        char b[2];
        qToLittleEndian<quint16>(ch.unicode(), b);
        out.append(b, 2);
    }
    out.append("\0\0", 2);
}

template <class T>
void WriteList(QByteArray& out, const CClientConfigList<T>& list);

// One column's value of one element.
template <class T>
void WriteColumnValue(QByteArray& out, const ClientConfigElements::ColumnDef<T>& def, const T& element)
{
    if (def.intField) PutInt(out, element.*def.intField);
    else if (def.textField) PutText(out, element.*def.textField);
    else WriteList(out, element.*def.listField);
}

template <class T>
void WriteList(QByteArray& out, const CClientConfigList<T>& list)
{
    const auto columns = T::Columns();
    PutInt(out, list.GetCount());
    PutInt(out, static_cast<qint32>(columns.size()) + list.PreservedCount);
    for (const auto& def : columns) {
        PutInt(out, def.subTag);
        const qsizetype lengthAt = out.size();
        PutInt(out, 0);
        for (int i = 0; i < list.GetCount(); ++i) WriteColumnValue(out, def, *list.GetAt(i));
        qToLittleEndian<qint32>(static_cast<qint32>(out.size() - lengthAt - 4), out.data() + lengthAt);
    }
    out.append(list.PreservedColumns);
}

} // namespace ClientConfigDetail
