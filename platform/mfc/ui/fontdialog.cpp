/*
 * Shows Qt's font dialog filled from m_font and writes the choice back there only on OK, so after
 * a cancel Chosen() still gives the font from before.
 */
#include "platform/mfc/ui/fontdialog.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QFontDialog>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kTenths = 10;
} // namespace

INT_PTR CFontDialog::DoModal()
{
    QFont font(m_font.face.q());
    // Without a positive size the default QFont's size stays; 105 becomes 10.5 points.
    if (m_font.sizeTenths > 0)
        font.setPointSizeF(m_font.sizeTenths / static_cast<double>(kTenths));
    // QFont takes weights from 1 to 1000, so 0 becomes 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(m_font.weight, 1, 1000)));
    font.setItalic(m_font.italic != FALSE);
    font.setUnderline(m_font.underline != FALSE);
    QFontDialog dialog(font, m_parent ? m_parent->GetWidget() : nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::Dialog) != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog.selectedFont();
    m_font.face = CString(chosen.family());
    m_font.sizeTenths = static_cast<int>(std::lround(chosen.pointSizeF() * kTenths));
    m_font.weight = static_cast<int>(chosen.weight());
    m_font.italic = chosen.italic() ? TRUE : FALSE;
    m_font.underline = chosen.underline() ? TRUE : FALSE;
    return IDOK;
}
