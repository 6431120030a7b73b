/*
 * Adds or changes a device group in one dialog, with the mode held in _nConfigType.
 * setAddGroupInfo has to return 1 before the dialog is used: it stores the record, creates the
 * request, lists the device's rights and fills the fields through addGroupInfo. In modify mode
 * another choice in the group box runs addGroupInfo again. onbtnOK checks the input, builds the
 * request from the widgets and sends it, and the answer arrives later in one of the two result
 * slots.
 */
#include "devconfig/users/CUserManagerAddGroup.h"

#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigTypes.h>
#include <OlvarConfigUsers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

#include <algorithm>

CUserManagerAddGroup::CUserManagerAddGroup(QWidget* parent)
    : CAccountDialog(parent, "CUserManagerAddGroup", QSize(460, 560)),
      m_RightModel(new QStandardItemModel(this))
{
    labelGroupName = addLabel("labelGroupName", tr("Group Name"), 0);
    comboBoxGroupName = addComboBox("comboBoxGroupName", 0);
    addLabel("labelGroup", tr("Group"), 1);
    lineEditGroup = addLineEdit("lineEditGroup", 15, 1);
    addLabel("labelDescribe", tr("Memo"), 2);
    lineEditDescribe = addLineEdit("lineEditDescribe", 25, 2);
    checkBoxSelectAll = addCheckBox("checkBoxSelectAll", tr("Select All"), 3);
    addRightsTable(m_RightModel, 4);
    addButtons(tr("OK"), &toolButtonOK, &toolButtonCancel);

    connect(toolButtonOK, &QToolButton::clicked, this, &CUserManagerAddGroup::onbtnOK);
    connect(checkBoxSelectAll, &QCheckBox::stateChanged, this, &CUserManagerAddGroup::onIsSelectAll);
    connect(comboBoxGroupName, &QComboBox::currentIndexChanged, this,
            &CUserManagerAddGroup::onGroupNameChanged);
}

// The unique_ptr member needs the complete tagOlvar_ConfigModifyGroup here, which the header only
// declares.
CUserManagerAddGroup::~CUserManagerAddGroup() = default;

// A null info returns 0 and leaves the dialog as it was. A null table keeps the language table
// already held.
int CUserManagerAddGroup::setAddGroupInfo(long device, int channel, int type,
                                          const tagOlvar_UserManageInfo* info,
                                          const STR_RIGHT_LANGUAGE* table)
{
    if (!takeRecord(device, channel, type, info))
        return 0;
    m_request = std::make_unique<tagOlvar_ConfigModifyGroup>();
    if (table != nullptr)
        _strRight_Language = *table;
    // This comes before the rows are ticked: unchecking a checked box runs onIsSelectAll, which
    // would clear the ticks that addGroupInfo sets below.
    checkBoxSelectAll->setChecked(false);
    const bool modify = type == DeviceConfig_UserManagerModifyGroup;
    {
        // Signals are held so that filling the box does not load a group each time the index
        // moves; addGroupInfo(0) at the end loads the first one once.
        const QSignalBlocker quiet(comboBoxGroupName);
        comboBoxGroupName->clear();
        if (modify) {
            const int groups = std::clamp(_userManagerInfo->groupNum, 0, kOlvarDeviceGroups);
            for (int i = 0; i < groups; ++i) {
                const QString name = ReadFixedText(_userManagerInfo->groupList[i].name);
                // Groups go in without gaps, so an index in the box is also the index in
                // groupList, which addGroupInfo relies on.
                comboBoxGroupName->addItem(name, name);
            }
        }
    }
    // Only a change has an existing group to choose, so the selector row is hidden when adding.
    labelGroupName->setVisible(modify);
    comboBoxGroupName->setVisible(modify);
    QStringList keys;
    const int rights = std::clamp(_userManagerInfo->rigthNum, 0, kOlvarDeviceRights);
    for (int i = 0; i < rights; ++i)
        keys << ReadFixedText(_userManagerInfo->rightList[i].name);
    fillRightRows(m_RightModel, keys, _strRight_Language);
    addGroupInfo(0);
    return 1;
}

// Loads the fields for one group when changing. When adding, the index does not matter: the fields
// are emptied and all rights start ticked.
void CUserManagerAddGroup::addGroupInfo(int index)
{
    if (index < 0)
        return;
    if (_nConfigType != DeviceConfig_UserManagerModifyGroup) {
        lineEditGroup->clear();
        lineEditDescribe->clear();
        checkRightRows(m_RightModel, true);
        return;
    }
    // A record without groups ends here, since setAddGroupInfo passes index 0 and 0 >= 0; the
    // fields are emptied and no right stays ticked.
    if (index >= std::clamp(_userManagerInfo->groupNum, 0, kOlvarDeviceGroups)) {
        lineEditGroup->clear();
        lineEditDescribe->clear();
        checkRightRows(m_RightModel, false);
        return;
    }
    const tagOlvar_UserGroupInfo& group = _userManagerInfo->groupList[index];
    lineEditGroup->setText(ReadFixedText(group.name));
    lineEditDescribe->setText(ReadFixedText(group.memo));
    checkRightRows(m_RightModel, rightKeys(group.rights, group.rigthNum));
}

void CUserManagerAddGroup::onGroupNameChanged(int index)
{
    addGroupInfo(index);
}

void CUserManagerAddGroup::onIsSelectAll(int state)
{
    checkRightRows(m_RightModel, state == Qt::Checked);
}

void CUserManagerAddGroup::onbtnOK()
{
    if (!isTrueName(lineEditGroup->text())) {
        FancyMessageBox::showMessage(
            tr("Group name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"));
        return;
    }
    if (!fitsAccountField(lineEditGroup->text())) {
        FancyMessageBox::showMessage(tr("The name is too long"));
        return;
    }
    *m_request = tagOlvar_ConfigModifyGroup{};
    tagOlvar_UserGroupInfo& group = m_request->Group;
    // The request carries both names: renaming "guests" to "visitors" puts "guests" in GroupName,
    // from the box, and "visitors" in Group.name, from the edit.
    CopyFixedText(m_request->GroupName, comboBoxGroupName->currentData().toString());
    CopyFixedText(group.memo, lineEditDescribe->text());
    CopyFixedText(group.name, lineEditGroup->text());
    group.rigthNum = writeRightKeys(group.rights, kOlvarDeviceRights, checkedRightKeys(m_RightModel));
    // A group with no ticked right is refused before anything is sent, and the dialog stays open.
    if (group.rigthNum == 0) {
        FancyMessageBox::showMessage(tr("No rights"));
        return;
    }
    // The two operations take different records: a change sends the whole request with the old
    // name, an addition only the group inside it.
    if (_nConfigType == DeviceConfig_UserManagerModifyGroup)
        send(DeviceConfig_UserManagerModifyGroup, m_request.get(), sizeof(tagOlvar_ConfigModifyGroup));
    else
        send(DeviceConfig_UserManagerAddGroup, &group, sizeof(tagOlvar_UserGroupInfo));
}

void CUserManagerAddGroup::onUpdateAddGroupResult(int result)
{
    report(result, tr("Group added"), tr("Could not add the group"));
}

void CUserManagerAddGroup::onUpdateModifyGroupResult(int result)
{
    report(result, tr("Group changed"), tr("Could not change the group"));
}
