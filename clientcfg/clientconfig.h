#pragma once
// CClientConfig: one user's telephony client configuration record in memory, read from and written
// to the byte string the store keeps (version 8 written; versions 3 to 8 read).
#include "clientcfg/clientconfigelements.h"
#include "clientcfg/clientconfiglist.h"
#include "clientcfg/clientconfigstring.h"
#include "platform/mfc/cstring.h"

#include <QByteArray>
#include <functional>
#include <span>

namespace ClientConfigDetail {
class Reader;
}

// A text of the resource library, or the fallback when the library has none (a reader used alone).
CString ClientCfgText(UINT id, const wchar_t* fallback);

struct ClientDateTime {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    friend bool operator==(const ClientDateTime&, const ClientDateTime&) = default;
};

struct ClientTriple {
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
    friend bool operator==(const ClientTriple&, const ClientTriple&) = default;
};

class CClientConfig {
public:
    using Tag4Element = ClientConfigElements::Tag4Element;
    using Tag6Element = ClientConfigElements::Tag6Element;
    using Tag36Element = ClientConfigElements::Tag36Element;
    using Tag45Element = ClientConfigElements::Tag45Element;
    using Tag48Element = ClientConfigElements::Tag48Element;
    using Tag52Element = ClientConfigElements::Tag52Element;
    using Tag53Element = ClientConfigElements::Tag53Element;
    using Tag63Element = ClientConfigElements::Tag63Element;
    using Tag75Element = ClientConfigElements::Tag75Element;
    using Tag80Element = ClientConfigElements::Tag80Element;
    using Tag102Element = ClientConfigElements::Tag102Element;

    // Why a record must not be written back.
    enum class WriteState {
        Writable,
        VersionTooNew, // a newer client's record: the stored bytes are kept and left alone
        Unreadable,    // the stored record could not be read whole
        ItemTooLarge,  // an item would be longer than the client reads (GetOversizedTag names it)
    };

    CClientConfig();
    CClientConfig(const CClientConfig&) = delete;
    CClientConfig& operator=(const CClientConfig&) = delete;

    int SetDefaults();
    void CopyTo(CClientConfig* target) const;

    // Reads a stored byte string; never reads past length. S_OK, or kResultInvalidData (version
    // below 3, damaged record) or kResultVersionTooNew (version above 8).
    HRESULT ReadFromBlob(const BYTE* blob, size_t length);
    HRESULT ReadFromBlob(const QByteArray& blob)
    {
        return ReadFromBlob(reinterpret_cast<const BYTE*>(blob.constData()), static_cast<size_t>(blob.size()));
    }
    // Exact length of the version 8 record; 0 when the record must not be written (see GetWriteState).
    unsigned GetBlobSize() const;
    // Writes GetBlobSize() bytes (nothing when that is 0). Returns 0.
    int WriteToBlob(BYTE* out) const;
    QByteArray ToBlob() const;

    WriteState GetWriteState() const;
    int GetOversizedTag() const; // the item that is too long, with ItemTooLarge
    // The stored bytes of a record that is kept as it was (VersionTooNew, Unreadable).
    const QByteArray& GetKeptBlob() const { return m_keptBlob; }
    // The administrator's message for a refused save: for a kept record only the first time it is
    // asked (FALSE afterwards), for a too long item every time. FALSE when the record is writable.
    BOOL TakeSaveRefusalText(CString* text);
    // The UI layer shows the message of a refused save through this function.
    using NoticeHandler = std::function<void(const CString& text)>;
    static void SetNoticeHandler(NoticeHandler handler);
    // Tells the administrator why the save was refused (through the notice handler) when there is
    // something to tell; returns TRUE when the record may be written.
    BOOL CheckWritable();

    int Version = 8;
    int TotalSize = 648;
    int HeaderValue = 0;
    int ItemCount = 0;

    int ClientItem7 = 0, ClientItem8 = 0, ClientItem10 = 0, ClientItem11 = 0, ClientItem13 = 0, ClientItem14 = 0;
    int ClientItem15 = 15, ClientItem17 = 0, ClientItem18 = 0, ClientItem20 = 0, ClientItem21 = 1, ClientItem22 = 0;
    int ClientItem23 = 1, ClientItem24 = 0, ClientItem25 = 0, ClientItem26 = 0, ClientItem27 = 1, ClientItem31 = 3;
    int ClientItem32 = 3, ClientItem37 = 103, ClientItem38 = 102, ClientItem39 = 0, ClientItem40 = 0;
    int ClientItem41 = 0, ClientItem42 = 0, ClientItem43 = 0, ClientItem44 = 0, ClientItem46 = 1, ClientItem47 = 1;
    int ClientItem49 = 1, ClientItem50 = 1, ClientItem54 = 0, ClientItem55 = 60, ClientItem56 = 1, ClientItem57 = 0;
    int ClientItem58 = 0, ClientItem59 = 1, ClientItem61 = 0, ClientItem64 = 0, ClientItem65 = 1, ClientItem66 = 1;
    int ClientItem68 = 1, ClientItem69 = 1, ClientItem70 = 0, ClientItem72 = 1, ClientItem73 = 1, ClientItem74 = 0;
    int ClientItem76 = 50, ClientItem77 = 50, ClientItem78 = 0, ClientItem79 = 0, ClientItem81 = 2, ClientItem84 = 1;
    int ClientItem85 = 0, ClientItem87 = 1, ClientItem88 = 1, ClientItem89 = 1, ClientItem90 = 1, ClientItem91 = 0;
    int ClientItem100 = 0, ClientItem101 = 1, ClientItem103 = 1, ClientItem104 = 1;

    CClientConfigString ClientItem9, ClientItem12, ClientItem16, ClientItem19, ClientItem28, ClientItem29;
    CClientConfigString ClientItem30, ClientItem60, ClientItem82, ClientItem97;

    ClientDateTime ClientItem33;
    ClientDateTime ClientItem83;
    ClientTriple ClientItem98;
    ClientTriple ClientItem99;

    // The element count of each list is its GetCount(); it is the count that is written.
    CClientConfigList<Tag4Element> ClientItem4;
    CClientConfigList<Tag6Element> ClientItem6;
    CClientConfigList<Tag36Element> ClientItem36;
    CClientConfigList<Tag45Element> ClientItem45;
    CClientConfigList<Tag48Element> ClientItem48;
    CClientConfigList<Tag52Element> ClientItem52;
    CClientConfigList<Tag53Element> ClientItem53;
    CClientConfigList<Tag63Element> ClientItem63;
    CClientConfigList<Tag75Element> ClientItem75;
    CClientConfigList<Tag80Element> ClientItem80;
    CClientConfigList<Tag102Element> ClientItem102;

    // Items of other writers (tag, length, value each), in reading order.
    QByteArray PreservedItems;
    int PreservedItemCount = 0;

    // Tables of the scalar items: tag and member, in the order they are written.
    struct IntItem {
        int tag;
        int CClientConfig::*member;
        int defaultValue;
    };
    struct TextItem {
        int tag;
        CClientConfigString CClientConfig::*member;
    };
    static std::span<const IntItem> IntItems();   // the 62 written int items
    static std::span<const TextItem> TextItems(); // the ten texts
    static const int kDefaultHotKeyCommands[51];

private:
    HRESULT ReadVersion8(ClientConfigDetail::Reader& in);
    HRESULT ReadFixedLayout(ClientConfigDetail::Reader& in);
    void ApplyCorrections();
    bool Serialise(QByteArray* out, int* oversizedTag) const;
    void MarkUnreadable(const BYTE* blob, size_t length);

    WriteState m_state = WriteState::Writable;
    QByteArray m_keptBlob;
    bool m_noticeGiven = false;
};
