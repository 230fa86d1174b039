#pragma once
// RuleDeskRedirection: the window of a user's three forwardings (always, when busy, on no
// answer): each on or off, to a number or to the voicemail, and the no-answer time-out. OK writes
// in one store transaction only what the administrator changed since the window showed it, against
// that read: a field another console changed meanwhile is refused, named by its label, with who
// and when. An administrator without the change right sees them only.
#include "platform/storeclient/cmforwardingwords.h"

#include <QDialog>
#include <QVariantList>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class RuleDeskSession;

class RuleDeskRedirection : public QDialog {
public:
    RuleDeskRedirection(RuleDeskSession& session, QWidget* owner);
    void accept() override;

private:
    struct Row {
        QCheckBox* on = nullptr;
        QRadioButton* toNumber = nullptr;
        QRadioButton* toVoicemail = nullptr;
        QLineEdit* number = nullptr;
        // The store's fields of the row, and what the row showed when the window opened.
        int kindField = 0;
        int numberField = 0;
        bool shownOn = false;
        QString shownTarget;
        // The target as the store takes it: the voicemail's marker, else the number typed.
        QString Target() const;
    };
    Row AddRow(class QGridLayout* grid, int line, const ZConfigStore::ZUsers::CMForwardingWords::Row& words, const QString& name);
    // The label of the row or box that shows a store field; empty for none.
    QString LabelOf(const QString& field) const;
    void Load();
    bool Save(QString* error);

    RuleDeskSession& m_session;
    Row m_always, m_busy, m_noAnswer;
    QSpinBox* m_timeout = nullptr;
    int m_shownTimeout = 0;
    // The user's row as read when the window opened; empty when it could not be read.
    QVariantList m_asRead;
};
