/*
 * Ties the dialog to its template; CDialog does the rest.
 */
#include "clientcfg/pages/startrecordingwavdialog.h"

#include "clientcfg/pages/clientpageids.h"

CStartRecordingWavDialog::CStartRecordingWavDialog(CWnd* parent) : CDialog(IDD_START_RECORDING_WAV, parent) {}
