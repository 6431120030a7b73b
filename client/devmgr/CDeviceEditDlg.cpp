/*
 * Shows one form for both adding and editing a device and hands the result to CGlobalLogic. The
 * stored device id picks the mode: -1 adds, a positive id edits. Callers set the id before they
 * show the dialog, because showEvent runs iniDlg, which fills the fields from the settings or from
 * the stored record. The selected login type decides which rows are visible and which fields are
 * checked. On saving, the text checks, the host check and the port range come first; then the
 * device is added, or saveEdit changes its record. A refusal shows a message and leaves the typed
 * values in place.
 */
#include "devmgr/CDeviceEditDlg.h"

#include "core/CDeviceLists.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CFieldRanges.h"
#include "kit/DeviceFields.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include "FixedText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
constexpr int kFieldWidth = 250;
constexpr int kFieldHeight = 25;
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

// One choice of the vendor selector. The bit is a position in the mask getVendorCap returns, and
// the vendor is the value kept as the item's data and sent when a device is added.
struct VendorEntry
{
    int bit;
    int vendor;
    const char* text;
};
// In the order the selector offers them; the first one's text comes from the settings.
const VendorEntry kVendors[] = {{0, DeviceVendor_Olv, nullptr}, {2, DeviceVendor_HK, "HK"},
                                {3, DeviceVendor_DH, "DH"},     {1, DeviceVendor_Onvif, "Onvif"},
                                {5, DeviceVendor_JC, "JC"},     {6, DeviceVendor_iCatch, "iCatch"}};

// An automatic login counts as a login by address, so such a device is shown in the form under
// IP/Domain.
bool addressLogin(int type)
{
    return type == DeviceLoginType_Addr || type == DeviceLoginType_Auto;
}

// Decides whether the login type of a device being edited may be changed; for other vendors the
// selector is disabled.
bool ownKind(int vendor)
{
    return vendor == DeviceVendor_Olv || vendor == DeviceVendor_Yadrel || vendor == DeviceVendor_Yadrel_Harlo;
}

// Returns the widget it was given, so a field is created, named and sized in one expression. The
// object name matters beyond styling: field() and combo() find the widgets by it.
template <class W> W* deviceEditDlgSized(W* widget, const QString& name)
{
    widget->setObjectName(name);
    widget->setMaximumWidth(kFieldWidth);
    widget->setFixedHeight(kFieldHeight);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    return widget;
}
} // namespace

CDeviceEditDlg::CDeviceEditDlg(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CDeviceEditDlg"));
    setContentsMargins(6, 38, 6, 6);
    resize(521, 496);
    setWindowTitle(tr("Add Device"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(14);
    grid->setContentsMargins(44, 16, 44, 10);

    DeviceName = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("DeviceName"));
    DeviceName->setMaxLength(63);
    Group = deviceEditDlgSized(new QComboBox(this), QStringLiteral("Group"));
    Group->setView(new QListView(Group));
    LoginType = deviceEditDlgSized(new QComboBox(this), QStringLiteral("LoginType"));
    IPorDomain = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("IPorDomain"));
    IPorDomain->setMaxLength(64);
    Port = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("Port"));
    CloudID = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("CloudID"));
    CloudID->setMaxLength(16);
    // Limits typing to hexadecimal digits. The validator alone does not settle the length;
    // refusal() accepts 10, 12 or 16 characters.
    CloudID->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-fA-F]+$")), CloudID));
    lineEditUUID = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("lineEditUUID"));
    lineEditIPV6Address = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("lineEditIPV6Address"));
    UserName = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("UserName"));
    UserName->setMaxLength(31);
    Password = deviceEditDlgSized(new QLineEdit(this), QStringLiteral("Password"));
    Password->setMaxLength(31);
    Password->setEchoMode(QLineEdit::Password);
    comboBoxVendor = deviceEditDlgSized(new QComboBox(this), QStringLiteral("comboBoxVendor"));

    const QString cloudName = CMainIni::DeviceDefaultCloudName();
    labelAddr = new QLabel(tr("IP/Domain:"), this);
    labelPort = new QLabel(tr("Port:"), this);
    labelCloudID = new QLabel(cloudName, this);
    labelUUID = new QLabel(tr("UID"), this);
    labelIPV6Address = new QLabel(tr("IPv6 Address"), this);
    labelVendor = new QLabel(tr("Vendor:"), this);
    const QList<QPair<QLabel*, QWidget*>> rows = {{new QLabel(tr("Device Name:"), this), DeviceName},
                                                  {new QLabel(tr("Group:"), this), Group},
                                                  {new QLabel(tr("Login Type:"), this), LoginType},
                                                  {labelAddr, IPorDomain},
                                                  {labelPort, Port},
                                                  {labelCloudID, CloudID},
                                                  {labelUUID, lineEditUUID},
                                                  {labelIPV6Address, lineEditIPV6Address},
                                                  {new QLabel(tr("User Name:"), this), UserName},
                                                  {new QLabel(tr("Password:"), this), Password},
                                                  {labelVendor, comboBoxVendor}};
    // The row number in the grid is the position in the list, so moving an entry moves its label
    // and field together. The buttons and the stretch below take their rows from the size of the
    // same list.
    for (int r = 0; r < rows.size(); ++r) {
        rows[r].first->setFixedHeight(kFieldHeight);
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    SaveAndContinueBtn = new QPushButton(tr("Save And Continue"), this);
    SaveAndContinueBtn->setMinimumSize(130, 33);
    auto* accept = new QToolButton(this);
    accept->setText(tr("OK"));
    accept->setMinimumSize(80, 33);
    auto* cancel = new QToolButton(this);
    cancel->setText(tr("Cancel"));
    cancel->setMinimumSize(80, 33);
    for (QWidget* b : {static_cast<QWidget*>(SaveAndContinueBtn), static_cast<QWidget*>(accept),
                       static_cast<QWidget*>(cancel)}) {
        b->setObjectName(QStringLiteral("CommonToolButton"));
        buttons->addWidget(b);
    }
    accept->setObjectName(QStringLiteral("CommonToolButton"));
    grid->addLayout(buttons, int(rows.size()), 0, 1, 2);
    // With 11 field rows the buttons sit in row 11 and this empty row 12 takes the spare height,
    // so the form stays packed at the top when rows are hidden.
    grid->setRowStretch(int(rows.size()) + 1, 1);

    // iniDlg selects the cloud entry by its index 1, so the order of these items must stay
    // address, cloud, IPv6, or that index must change with it.
    LoginType->addItem(tr("IP/Domain"), int(DeviceLoginType_Addr));
    LoginType->addItem(cloudName, int(DeviceLoginType_CloudSN));
    LoginType->addItem(tr("IPv6"), int(DeviceLoginType_IPV6));
    // The selection handler is connected further down, so adding the items did not set the visible
    // rows; they are set by hand here.
    showRows(true, true, false, false, false);

    const int cap = CGlobalLogic::Instance()->getVendorCap();
    // The mask decides what is offered. A mask of 5 has bits 0 and 2 set, which gives the first
    // vendor, named by the settings, and HK.
    for (const VendorEntry& v : kVendors) {
        if (cap & (1 << v.bit))
            comboBoxVendor->addItem(v.text ? tr(v.text) : CMainIni::DeviceDefaultVendor(), v.vendor);
    }
    comboBoxVendor->setCurrentIndex(0);
    // With one vendor there is nothing to choose, so the row is hidden. The selector still holds
    // that vendor, and onSaveDeviceInfo reads it from there.
    labelVendor->setVisible(comboBoxVendor->count() > 1);
    comboBoxVendor->setVisible(comboBoxVendor->count() > 1);

    const QList<QWidget*> order = {DeviceName, Group,    LoginType,      IPorDomain,         Port,   CloudID,
                                   UserName,   Password, comboBoxVendor, SaveAndContinueBtn, accept, cancel};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(accept, &QToolButton::clicked, this, &CDeviceEditDlg::onAccept);
    connect(SaveAndContinueBtn, &QPushButton::clicked, this, &CDeviceEditDlg::onSaveDeviceInfo);
    connect(cancel, &QToolButton::clicked, this, &CDeviceEditDlg::onCancel);
    AnswerKeys(this, accept, cancel);
    connect(LoginType, &QComboBox::currentIndexChanged, this, &CDeviceEditDlg::onSelectedLoginType);
    // Uses textEdited, which fires for typing but not for setText, so filling the form in iniDlg
    // does not rename the device. The name field below uses textChanged, so its check also covers
    // names set by code.
    for (QLineEdit* e : {IPorDomain, CloudID, lineEditUUID, lineEditIPV6Address})
        connect(e, &QLineEdit::textEdited, this, &CDeviceEditDlg::onAddrChanged);
    connect(DeviceName, &QLineEdit::textChanged, this, &CDeviceEditDlg::onDeviceNameChanged);
    // Has to come last, since it writes to the widgets created above and relies on the name
    // handler being connected. The id is still -1 here, so the form starts in add mode.
    iniDlg();
}

// Returns null when the dialog has no line edit of that name.
QLineEdit* CDeviceEditDlg::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QComboBox* CDeviceEditDlg::combo(const QString& objectName) const
{
    return findChild<QComboBox*>(objectName);
}

// Shows or hides each label together with its field. The hidden state of the port field is more
// than looks: onSaveDeviceInfo checks the port range only while that field is not hidden.
void CDeviceEditDlg::showRows(bool address, bool port, bool cloud, bool uid, bool ipv6)
{
    labelAddr->setVisible(address);
    IPorDomain->setVisible(address);
    labelPort->setVisible(port);
    Port->setVisible(port);
    labelCloudID->setVisible(cloud);
    CloudID->setVisible(cloud);
    labelUUID->setVisible(uid);
    lineEditUUID->setVisible(uid);
    labelIPV6Address->setVisible(ipv6);
    lineEditIPV6Address->setVisible(ipv6);
}

// Selects by the stored value instead of the position. A type the selector does not offer leaves
// the selection as it was.
void CDeviceEditDlg::setCurLoginType(int type)
{
    const int index = LoginType->findData(type);
    if (index >= 0)
        LoginType->setCurrentIndex(index);
}

// Sets the visible rows for the chosen type. An index outside the list, such as the -1 of an empty
// selector, is ignored, and a type without a case leaves the rows alone.
void CDeviceEditDlg::onSelectedLoginType(int index)
{
    if (index < 0 || index >= LoginType->count())
        return;
    switch (LoginType->itemData(index).toInt()) {
    case DeviceLoginType_Addr:
        showRows(true, true, false, false, false);
        break;
    case DeviceLoginType_CloudSN:
        showRows(false, false, true, false, false);
        labelCloudID->setText(CMainIni::DeviceDefaultCloudName());
        break;
    case DeviceLoginType_UUID:
        showRows(false, false, false, true, false);
        break;
    case DeviceLoginType_IPV6:
        showRows(false, false, false, false, true);
        break;
    default:
        break;
    }
}

// Rebuilds the group list with the group id as item data, then widens the popup for long names.
// Clearing it loses the selection, so iniDlg selects a group again afterwards.
void CDeviceEditDlg::fillGroups()
{
    Group->clear();
    int longest = 0;
    for (const DeviceFields::Group& g : DeviceFields::groups()) {
        Group->addItem(g.name, g.id);
        longest = std::max(longest, int(g.name.toUtf8().size()));
    }
    int width = 250;
    // Tried from the widest down, and the first limit exceeded wins. A longest name of 40 UTF-8
    // bytes passes 55 and 45 but exceeds 35, which gives 450 pixels; one of 25 bytes exceeds none
    // and keeps 250.
    for (const auto& [bytes, pixels] : {std::pair{55, 650}, {45, 550}, {35, 450}, {25, 350}}) {
        if (longest > bytes) {
            width = pixels;
            break;
        }
    }
    Group->view()->setMinimumWidth(width);
}

// Resets the form for the mode the device id selects. Adding starts from the default port, user
// and password in the settings with the other text fields empty; editing reads the stored record.
// The restrictions for cloud accounts come last, so that they override what either branch
// selected.
void CDeviceEditDlg::iniDlg()
{
    fillGroups();
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    m_shownPassword.clear();
    if (m_lDeviceID == -1) {
        setWindowTitle(tr("Add Device"));
        SaveAndContinueBtn->show();
        LoginType->setCurrentIndex(0);
        // Called directly as well, because setCurrentIndex sends no signal when index 0 is
        // selected already, and the rows of the last edited device would stay visible.
        onSelectedLoginType(0);
        Port->setText(CMainIni::DeviceDefaultPort());
        UserName->setText(CMainIni::DeviceDefaultUser());
        Password->setText(CMainIni::DeviceDefaultPwd());
        for (QLineEdit* e : {DeviceName, IPorDomain, CloudID, lineEditUUID, lineEditIPV6Address})
            e->clear();
        Group->setCurrentIndex(0);
        comboBoxVendor->setEnabled(true);
        m_strDeviceName.clear();
    } else {
        // The vendor cannot be changed on an added device; saveEdit does not write it either.
        comboBoxVendor->setEnabled(false);
        setWindowTitle(tr("Edit Device"));
        SaveAndContinueBtn->hide();
        Olvar_DeviceInfo info;
        if (CGlobalLogic::Instance()->getDeviceInfo(m_lDeviceID, &info) <= 0) {
            FancyMessageBox::showMessage(tr("Could not read the device information"));
        } else {
            // findData gives -1 for a vendor this build does not offer, which would leave the
            // selector empty; the first entry is shown instead.
            comboBoxVendor->setCurrentIndex(std::max(0, comboBoxVendor->findData(info.vendorType)));
            const QString address = ReadFixedText(info.IP);
            const QString serial = ReadFixedText(info.cloudSn);
            Port->setText(QString::number(info.port));
            UserName->setText(ReadFixedText(info.username));
            // Set before the name, whose change handler keeps the last good name.
            m_strDeviceName = ReadFixedText(info.name);
            DeviceName->setText(m_strDeviceName);
            m_shownPassword = ReadFixedText(info.password);
            Password->setText(m_shownPassword);
            IPorDomain->setText(address);
            CloudID->setText(serial);
            if (addressLogin(info.loginType)) {
                setCurLoginType(DeviceLoginType_Addr);
                // Set explicitly because selecting the type sends no signal when it was selected
                // before. The same holds for the other login types below.
                showRows(true, true, false, false, false);
            } else if (info.loginType == DeviceLoginType_CloudSN) {
                setCurLoginType(DeviceLoginType_CloudSN);
                showRows(false, false, true, false, false);
            } else if (info.loginType == DeviceLoginType_UUID) {
                setCurLoginType(DeviceLoginType_UUID);
                lineEditUUID->setText(serial);
                showRows(false, false, false, true, false);
            } else if (info.loginType == DeviceLoginType_IPV6) {
                setCurLoginType(DeviceLoginType_IPV6);
                lineEditIPV6Address->setText(address);
                // The port row stays visible for a stored IPv6 device, so its port can be edited
                // and goes through the range check on saving.
                showRows(false, true, false, false, true);
            } else {
                LoginType->setCurrentIndex(0);
            }
            LoginType->setEnabled(ownKind(info.vendorType));
            Group->setCurrentIndex(std::max(0, Group->findData(info.lGroupID)));
        }
    }
    // A cloud account works by serial number alone: the cloud entry is forced, group and login
    // type are locked, and the serial number can be typed only while adding.
    if (user.accountType == Account_Cloud) {
        Group->setEnabled(false);
        LoginType->setCurrentIndex(1);
        LoginType->setEnabled(false);
        CloudID->setEnabled(m_lDeviceID == -1);
    }
}

void CDeviceEditDlg::onAddrChanged(const QString& text)
{
    const QString name = DeviceName->text().trimmed();
    if (name.size() < text.size() && text.toUtf8().startsWith(name.toUtf8()))
        DeviceName->setText(text);
}

// Puts the last accepted name back when a forbidden character appears. That setText runs this
// handler again with the accepted name, which then passes and is stored once more.
void CDeviceEditDlg::onDeviceNameChanged(const QString& text)
{
    if (DeviceFields::hasForbiddenNameChar(text)) {
        FancyMessageBox::showMessage(DeviceFields::forbiddenNameMessage());
        DeviceName->setText(m_strDeviceName);
        return;
    }
    m_strDeviceName = text;
}

// Returns the first reason not to save, or an empty string when the fields pass. Address, serial
// number, UID and IPv6 fields are checked only for their own login type, so leftovers in hidden
// rows do not block saving. Whether the address is well formed is checked separately by holdsHost.
QString CDeviceEditDlg::refusal(int loginType) const
{
    const QString name = DeviceName->text();
    if (name.isEmpty())
        return tr("The device name is empty");
    if (!DeviceFields::fits(name, DeviceFields::kTextField))
        return DeviceFields::tooLongMessage(tr("Device name"), DeviceFields::kTextField);
    if (loginType == DeviceLoginType_CloudSN) {
        const int n = int(CloudID->text().size());
        if (n != 10 && n != 12 && n != 16)
            return tr("Wrong serial number format");
    }
    if (loginType == DeviceLoginType_UUID) {
        if (lineEditUUID->text().isEmpty())
            return tr("Enter the UUID");
        if (!DeviceFields::fits(lineEditUUID->text(), DeviceFields::kTextField))
            return DeviceFields::tooLongMessage(tr("UID"), DeviceFields::kTextField);
    }
    if (loginType == DeviceLoginType_IPV6) {
        if (lineEditIPV6Address->text().isEmpty())
            return tr("Please enter an IPv6 address");
        if (!DeviceFields::fits(lineEditIPV6Address->text(), DeviceFields::kTextField))
            return DeviceFields::tooLongMessage(tr("IPv6 Address"), DeviceFields::kTextField);
    }
    if (loginType == DeviceLoginType_Addr) {
        if (IPorDomain->text().isEmpty())
            return tr("Enter an IP or domain");
        if (!DeviceFields::fits(IPorDomain->text(), DeviceFields::kTextField))
            return DeviceFields::tooLongMessage(tr("IP/Domain"), DeviceFields::kTextField);
    }
    if (UserName->text().isEmpty())
        return tr("The user name is empty");
    if (!DeviceFields::fits(UserName->text(), DeviceFields::kTextField))
        return DeviceFields::tooLongMessage(tr("User name"), DeviceFields::kTextField);
    if (!DeviceFields::fits(Password->text(), DeviceFields::kTextField))
        return DeviceFields::tooLongMessage(tr("Password"), DeviceFields::kTextField);
    return QString();
}

bool CDeviceEditDlg::holdsHost(const QString& text) const
{
    if (DeviceFields::isAddress(text) || DeviceFields::isHostName(text, DeviceFields::kTextField))
        return true;
    // Numbers and dots alone are meant as an address, which is what the operator needs to hear.
    static const QRegularExpression kDotted(QStringLiteral("^[0-9.]+$"));
    const QString name = tr("IP/Domain");
    // When both checks above turn the text down, "10.0.0" gets the message about addresses and
    // "cam_1" the one about host names.
    CFieldRanges::refuse(IPorDomain, kDotted.match(text).hasMatch()
                                         ? CFieldRanges::addressMessage(name)
                                         : CFieldRanges::hostMessage(name, DeviceFields::kTextField));
    return false;
}

// Starts from the stored record and overwrites only what the form edits, so that values without a
// field, such as the MAC address and the vendor, survive. Returns a negative error code on
// failure; a record that was not found, reported as 0, is turned into one, because the caller
// takes 0 for success.
int CDeviceEditDlg::saveEdit(int loginType, int group, int port)
{
    Olvar_DeviceInfo info;
    const int read = CGlobalLogic::Instance()->getDeviceInfo(m_lDeviceID, &info);
    if (read <= 0)
        return read == 0 ? OLVAR_CLIENT_ERROR_NOT_EXIST : read;
    CopyFixedText(info.username, UserName->text());
    if (Password->text() != m_shownPassword)
        CopyFixedText(info.password, Password->text());
    CopyFixedText(info.name, DeviceName->text());
    CopyFixedText(info.IP, IPorDomain->text());
    // An automatic device is shown as IP/Domain in the form. Its stored type is kept, or merely
    // changing its name would turn it into a plain address login.
    if (info.loginType != DeviceLoginType_Auto)
        info.loginType = loginType;
    // One record field holds either the serial number or the UID, depending on the type. For IPv6
    // the address copied above is replaced by the one from the IPv6 field. An automatic device
    // matches no case and keeps its stored serial number.
    switch (info.loginType) {
    case DeviceLoginType_Addr:
        CopyFixedText(info.cloudSn, CloudID->text());
        break;
    case DeviceLoginType_IPV6:
        CopyFixedText(info.IP, lineEditIPV6Address->text());
        CopyFixedText(info.cloudSn, CloudID->text());
        break;
    case DeviceLoginType_CloudSN:
        CopyFixedText(info.cloudSn, CloudID->text());
        break;
    case DeviceLoginType_UUID:
        CopyFixedText(info.cloudSn, lineEditUUID->text());
        break;
    default:
        break;
    }
    info.port = port;
    info.lGroupID = group;
    // Compares the address as it now stands in the record, after it was copied into the fixed-size
    // field, and before anything is sent.
    const bool byAddress = info.loginType == DeviceLoginType_Addr || info.loginType == DeviceLoginType_Auto;
    if (byAddress && addressTaken(ReadFixedText(info.IP), port))
        return OLVAR_CLIENT_ERROR_ADDRESS_USED;
    return CGlobalLogic::Instance()->editDevice(m_lDeviceID, &info);
}

// Walks the devices of every group and compares port and address, ignoring case and outer spaces.
// The edited device is skipped by its id, or saving it unchanged would be refused. An empty
// address matches nothing.
bool CDeviceEditDlg::addressTaken(const QString& address, int port) const
{
    const QString wanted = address.trimmed();
    if (wanted.isEmpty())
        return false;
    for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
        for (const Olvar_DeviceInfo& other : CDeviceLists::devicesOf(group.ID)) {
            if (other.ID != m_lDeviceID && other.port == port &&
                ReadFixedText(other.IP).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Checks, then adds or edits, and returns true only when the engine accepted. A text that is not a
// number gives port 0, which the range check turns down while the port row is shown. The return
// value tells onAccept whether to close; "Save And Continue" ignores it and keeps the dialog open.
bool CDeviceEditDlg::onSaveDeviceInfo()
{
    const int loginType = LoginType->currentData().toInt();
    const int group = Group->currentData().toInt();
    const int port = Port->text().toInt();
    const QString refused = refusal(loginType);
    if (!refused.isEmpty()) {
        FancyMessageBox::showMessage(refused);
        return false;
    }
    if (loginType == DeviceLoginType_Addr && !holdsHost(IPorDomain->text().trimmed()))
        return false;
    // isHidden tells whether the row itself was hidden, whether or not the dialog is on screen;
    // isVisible would also be false while the dialog is closed.
    if (!Port->isHidden() && !CFieldRanges::holds(Port, kLowestPort, kHighestPort)) {
        CFieldRanges::refuse(Port, CFieldRanges::rangeMessage(tr("Port"), kLowestPort, kHighestPort));
        return false;
    }
    const int vendor = comboBoxVendor->currentData().toInt();
    int result = 0;
    if (m_lDeviceID > 0) {
        result = saveEdit(loginType, group, port);
    } else {
        QString address = IPorDomain->text();
        QString id;
        // A serial number of "1234567890" is sent as "1234567890_000000000000".
        if (loginType == DeviceLoginType_CloudSN)
            id = QStringLiteral("%1_000000000000").arg(CloudID->text());
        else if (loginType == DeviceLoginType_UUID)
            id = lineEditUUID->text();
        else if (loginType == DeviceLoginType_IPV6)
            address = lineEditIPV6Address->text();
        result = CGlobalLogic::Instance()->addDevice(group, loginType, address, port, id, UserName->text(),
                                                     Password->text(), DeviceName->text(), vendor);
        // Adding succeeds with a positive result only, so 0 becomes an error. For an edit 0 counts
        // as success, which is why this stays inside the add branch.
        if (result == 0)
            result = OLVAR_CLIENT_ERROR_PARAM;
    }
    if (result < 0) {
        FancyMessageBox::showMessage(DeviceFields::deviceRefusal(result));
        return false;
    }
    // After adding, this empties the form for the next device; after an edit, it reads the stored
    // record back.
    iniDlg();
    return true;
}

void CDeviceEditDlg::onAccept()
{
    if (onSaveDeviceInfo())
        accept();
}

void CDeviceEditDlg::onCancel()
{
    reject();
}

// The dialog object is kept and shown again for different devices, so the form is refilled on each
// show. setDeviceID only stores the id and changes nothing on screen.
void CDeviceEditDlg::showEvent(QShowEvent* event)
{
    iniDlg();
    CBoxDialog::showEvent(event);
}
