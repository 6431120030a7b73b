#pragma once

#include <QComboBox>

// A combo box of tickable items, each carrying "device:channel:ticked" as its data; the first item
// may be "All" (device and channel -100), which ticks or unticks every other item.
class CCheckCombox : public QComboBox
{
    Q_OBJECT
public:
    explicit CCheckCombox(QWidget* parent = nullptr);

    void appendItem(const QString& text, bool ticked, long device, int channel);
    bool isTicked(int index) const;
    void toggle(int index) { updateIndexStatus(index); }

signals:
    void checkedStateChange(int index, bool state);

public slots:
    void onCheckedStateChange(int index, bool state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hidePopup() override;

private:
    void updateIndexStatus(int index);
    void setTicked(int index, bool ticked);
};
