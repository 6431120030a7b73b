/*
 * Shows the groups of a device record, and sends the chosen one back to the device as a delete
 * request. setAddUserInfo takes the record and fills the list; from then on a list row is also the
 * index into groupList, so the two must change together. onbtnOK notes the row it sends, and
 * onUpdateDeleteGroupResult takes that row out of both once the device confirms.
 */
#include "devconfig/users/CUserManagerDeleteGroup.h"

#include "core/FailureText.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigTypes.h>
#include <OlvarConfigUsers.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

CUserManagerDeleteGroup::CUserManagerDeleteGroup(QWidget* parent)
    : CAccountDialog(parent, "CUserManagerDeleteGroup", QSize(400, 260)),
      _deleteGroupInfo(std::make_unique<tagOlvar_UserGroupInfo>())
{
    addLabel("labelGroup", tr("Group"), 0);
    comboBoxGroup = addComboBox("comboBoxGroup", 0);
    addLabel("labelGroupName", tr("Group Name"), 1);
    lineEditGroupName = addLineEdit("lineEditGroupName", 16, 1);
    addLabel("labelDescribe", tr("Memo"), 2)->hide();
    lineEditDescribe = addLineEdit("lineEditDescribe", 25, 2);
    // The memo row is built but hidden; addGroupInfo still fills it.
    lineEditDescribe->hide();
    addButtons(tr("OK"), &toolButtonOK, &toolButtonCancel);
    connect(toolButtonOK, &QToolButton::clicked, this, &CUserManagerDeleteGroup::onbtnOK);
    connect(comboBoxGroup, &QComboBox::currentIndexChanged, this,
            &CUserManagerDeleteGroup::onGroupNameChanged);
}

CUserManagerDeleteGroup::~CUserManagerDeleteGroup() = default;

int CUserManagerDeleteGroup::setAddUserInfo(long device, int channel, int type,
                                            const tagOlvar_UserManageInfo* info)
{
    if (!takeRecord(device, channel, type, info))
        return 0;
    // A row noted under an earlier record would point at the wrong group in this one.
    m_pendingIndex = -1;
    fillGroups(comboBoxGroup, QString());
    lineEditGroupName->clear();
    lineEditDescribe->clear();
    addGroupInfo(0);
    return 1;
}

void CUserManagerDeleteGroup::addGroupInfo(int index)
{
    // Stops the -1 that the box reports when it has no current item; the fields then keep what
    // they show.
    if (index < 0 || index >= comboBoxGroup->count())
        return;
    const tagOlvar_UserGroupInfo& group = _userManagerInfo->groupList[index];
    lineEditGroupName->setText(ReadFixedText(group.name));
    lineEditDescribe->setText(ReadFixedText(group.memo));
}

void CUserManagerDeleteGroup::onGroupNameChanged(int index)
{
    addGroupInfo(index);
}

void CUserManagerDeleteGroup::onbtnOK()
{
    const int index = comboBoxGroup->currentIndex();
    if (index < 0)
        return;
    *_deleteGroupInfo = _userManagerInfo->groupList[index];
    m_pendingIndex = index;
    send(DeviceConfig_UserManagerDeleteGroup, _deleteGroupInfo.get(), sizeof(tagOlvar_UserGroupInfo));
}

void CUserManagerDeleteGroup::onUpdateDeleteGroupResult(int result)
{
    if (result <= 0) {
        FancyMessageBox::showMessage(FailureText(tr("Could not delete the group"), result));
        return;
    }
    FancyMessageBox::showMessage(tr("Group deleted"));
    // The entry sent, not whatever the list shows by now, leaves the list.
    const int index = m_pendingIndex;
    m_pendingIndex = -1;
    if (index < 0 || index >= comboBoxGroup->count())
        return;
    auto* groups = _userManagerInfo->groupList;
    // Closes the gap from the front, as a move to lower addresses within one array requires: with
    // index 2, entry 3 goes to 2, then 4 to 3. The last slot keeps stale content, so it is blanked
    // next.
    std::move(groups + index + 1, groups + kOlvarDeviceGroups, groups + index);
    groups[kOlvarDeviceGroups - 1] = tagOlvar_UserGroupInfo{};
    // Limits the count before and after subtracting: 0 stays 0, and a count above the capacity
    // becomes the capacity minus one.
    _userManagerInfo->groupNum =
        std::max(0, std::clamp(_userManagerInfo->groupNum, 0, kOlvarDeviceGroups) - 1);
    {
        // Removing the current row would otherwise run onGroupNameChanged in the middle of the
        // update; the fields are reloaded once below.
        const QSignalBlocker quiet(comboBoxGroup);
        comboBoxGroup->removeItem(index);
        comboBoxGroup->setCurrentIndex(comboBoxGroup->count() > 0 ? 0 : -1);
    }
    lineEditGroupName->clear();
    lineEditDescribe->clear();
    // Does nothing when the last group is gone, which is why the fields are cleared first.
    addGroupInfo(0);
}
