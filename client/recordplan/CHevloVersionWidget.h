/*
 * Declares a page of labels that get their texts at construction; the accessors hand out the value
 * labels, which stay children of the page.
 */
#pragma once

#include <QWidget>

class QLabel;

// The record plan service's name, channel limit and version.
class CHevloVersionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloVersionWidget(QWidget* parent = nullptr);

    QLabel* nameValue() const { return labelName2; }
    QLabel* channelsValue() const { return labelMaxSupportChannels2; }
    QLabel* versionValue() const { return labelVersion2; }

private:
    QLabel* labelName2;
    QLabel* labelMaxSupportChannels2;
    QLabel* labelVersion2;
};
