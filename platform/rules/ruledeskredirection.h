#pragma once
// RuleDeskRedirection: the window of a user's three forwardings (always, when busy, on no
// answer): each on or off, to a number or to the voicemail, and the no-answer time-out. OK writes
// them to the user in one store transaction; an administrator without the change right sees them
// only.
#include <QDialog>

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
    };
    Row AddRow(class QGridLayout* grid, int line, const QString& label, const QString& name);
    void Load();
    bool Save(QString* error);

    RuleDeskSession& m_session;
    Row m_always, m_busy, m_noAnswer;
    QSpinBox* m_timeout = nullptr;
};
