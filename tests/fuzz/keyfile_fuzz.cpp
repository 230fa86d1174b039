// A desk phone's key file, in any of its encodings: its sections read as name keys and as a
// phone's keys, never more keys than the section holds lines.
#include "clientcfg/keyfile.h"
#include "clientcfg/namekeysetting.h"
#include "clientcfg/phonesetting.h"
#include "clientcfg/profilesection.h"
#include "platform/mfc/textcodec.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKeyFile keys;
    keys.Parse(DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    for (const QString& name : keys.SectionNames()) {
        QStringList lines;
        keys.GetSection(name, &lines);
        CProfileSection s;
        s.Parse(lines);
        CNameKeySetting key;
        key.ReadProfile(&s);
        CPhoneSetting phone;
        phone.ReadProfile(&s);
        FUZZ_CHECK(phone.NumberOfProgKeys <= s.GetCount());
    }
    return 0;
}
