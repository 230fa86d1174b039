/*
 * Declares the address entry widget, whose text property lets forms read and write the dotted
 * address. Its line edits are children of the widget, and the ranges start at the full 0..255.
 */
#pragma once
// QmfcIPAddress: four number fields of an IPv4 address, each with its own range.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QLineEdit;

class QmfcIPAddress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit QmfcIPAddress(QWidget* parent = nullptr);
    // Number of non-blank fields.
    int address(std::uint32_t* value) const;
    void setAddress(std::uint32_t value);
    void setFields(int f0, int f1, int f2, int f3);
    bool isBlank() const;
    void clear();
    void setFieldRange(int field, int low, int high);
    void setFieldFocus(int field);
    QString text() const;
    void setText(const QString& text);
    // The index isn't checked and must be 0..3.
    QLineEdit* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

signals:
    // Sent for each field whose text changes, so setting a whole address can send it up to four
    // times.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clampField(int index);
    std::array<QLineEdit*, 4> m_fields{};
    // Each low bound must stay at or below its high bound, as clampField relies on it.
    std::array<int, 4> m_low{0, 0, 0, 0};
    std::array<int, 4> m_high{255, 255, 255, 255};
};
