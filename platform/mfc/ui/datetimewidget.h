#pragma once
// QmfcDateTime: a date or time field in the locale's format, with an optional "none" check box.
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

class QmfcDateTime : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showNone READ showNone WRITE setShowNone)
    Q_PROPERTY(bool timeFormat READ timeFormat WRITE setTimeFormat)
    Q_PROPERTY(QString text READ text)
public:
    explicit QmfcDateTime(QWidget* parent = nullptr);
    bool showNone() const { return m_showNone; }
    void setShowNone(bool on);
    bool timeFormat() const { return m_time; }
    // Time of day (the locale's time format) instead of a date (the locale's short date format).
    void setTimeFormat(bool on);
    void setLongDateFormat(bool on);
    void setCustomFormat(const QString& format);
    bool isNone() const;
    void setNone(bool none);
    QDateTime dateTime() const;
    void setDateTime(const QDateTime& value);
    void setRange(const QDateTime& low, const QDateTime& high);
    QString text() const;
    QDateTimeEdit* editor() const { return m_edit; }

signals:
    void changed();

private:
    void applyFormat();
    QCheckBox* m_none = nullptr;
    QDateTimeEdit* m_edit = nullptr;
    bool m_showNone = false;
    bool m_time = false;
    bool m_long = false;
    QString m_custom;
};
