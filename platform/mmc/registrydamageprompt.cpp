/*
 * Goes through the machine and user hives in turn, asks about each one that reports damage, and on
 * a yes has the registry layer start it afresh and shows how that went. A hive without damage is
 * passed over without a message.
 */
#include "platform/mmc/registrydamageprompt.h"

#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/uidefs.h"
#include "platform/win/registry.h"

#include <QCoreApplication>

int CRegistryDamagePrompt::Run()
{
    const QString caption = QCoreApplication::translate("CRegistryDamagePrompt", "Damaged registry file");
    int left = 0;
    for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        const QString damage = RegGetHiveDamage(hive);
        if (damage.isEmpty()) continue;
        const QString question =
            QCoreApplication::translate("CRegistryDamagePrompt",
                                        "%1\n\nThe console leaves it as it is, so nothing it holds can be changed now "
                                        "(registered snap-ins, the server directory, console settings).\n\n"
                                        "Start afresh with an empty file? The damaged file is kept beside it with "
                                        "\".damaged-\" and the time added to its name; snap-ins and servers must "
                                        "then be registered again.")
                .arg(damage);
        if (MessageBoxW(nullptr, CString(question).GetString(), CString(caption).GetString(), MB_ICONWARNING | MB_YESNO)
            != IDYES) {
            // A refusal leaves the file untouched and the hive counts as damaged; the loop still
            // goes on to the next hive.
            ++left;
            continue;
        }
        QString keptAs;
        const LSTATUS status = RegStartHiveAfresh(hive, &keptAs);
        const QString answer = status == ERROR_SUCCESS
            ? QCoreApplication::translate("CRegistryDamagePrompt", "The damaged file was kept as %1.").arg(keptAs)
            : QCoreApplication::translate("CRegistryDamagePrompt", "The damaged file could not be moved aside (error %1).")
                  .arg(status);
        // A failed fresh start counts like a refusal. With both hives damaged, one refused and one
        // started afresh, Run returns 1; it returns 0 when neither is damaged or both were
        // replaced.
        if (status != ERROR_SUCCESS) ++left;
        MessageBoxW(nullptr, CString(answer).GetString(), CString(caption).GetString(),
                    status == ERROR_SUCCESS ? MB_ICONINFORMATION : MB_ICONERROR);
    }
    return left;
}
