/*
 * Edits dynamic DNS entries through one set of controls, with a field table per entry, and runs a
 * separate apply request for a domain name. onBtnApply() checks the name, puts it in the record
 * and sends the record; the answer comes back to onUpdateConfigByType(), which reports it and then
 * asks for the connection status. That status arrives at the same slot under another type and ends
 * in the status label. The device and channel of the request are those stored by prepare(), so it
 * has to run before an apply.
 */
#include "devconfig/network/CNetDDNSConfig.h"

#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <cstring>

namespace {
// The suffix under which the brand service registers names.
const QString kBrandDomainSuffix = QStringLiteral(".harloddns.com");

struct ApplyAnswer
{
    int code;
    const char* text;
};

// tr() inside the class looks texts up under the context CNetDDNSConfig; the macro names it
// because this table stands outside the class.
#define DDNS_TR(text) QT_TRANSLATE_NOOP("CNetDDNSConfig", text)
// Successes such as -910 and -601 are in the table as well as failures, so a negative result alone
// does not mean that an apply failed.
constexpr ApplyAnswer kApplyAnswers[] = {
    {-912, DDNS_TR("Server is temporarily down, please try again later or contact support (912)")},
    {-911, DDNS_TR("Domain name creation failed, please try again later or contact support (911)")},
    {-910, DDNS_TR("Domain name successfully created (910)")},
    {-909, DDNS_TR("Domain name replaced successfully (909)")},
    {-908, DDNS_TR("Domain name successfully updated (908)")},
    {-907, DDNS_TR("The Domain name is already in use, please choose a different Domain name (907)")},
    {-906, DDNS_TR("Domain name creation failed, please try again later or contact support (906)")},
    {-905, DDNS_TR("Domain name creation failed, please try again later or contact support (905)")},
    {-904, DDNS_TR("Domain name creation failed, please try again later or contact support (904)")},
    {-903, DDNS_TR("This device is not allowed to work with Harlo DDNS – Free (903)")},
    {-902, DDNS_TR("Domain name creation failed, please try again later or contact support (902)")},
    {-901, DDNS_TR("Please enter a valid domain name (901)")},
    {-803, DDNS_TR("Flood Detected 30 second block(803)")},
    {-701, DDNS_TR("No record found(701)")},
    {-601, DDNS_TR("Domain name successfully removed(601)")},
    {-3, DDNS_TR("Connecting...")},
};
#undef DDNS_TR
constexpr int kDomainTaken = -907;

const char* const kNotes[] = {
    "Notes:",
    "1. To add the domain name",
    "   - Check Enable",
    "   - Input the domain name and press Apply button at first,then ",
    "     press OK button",
    "2. To remove the domain name ",
    "   - Uncheck the Enable and press Apply button at first,then press ",
    "     OK button",
    "3. Domain name field accepts only alpha numeric characters(a-z,0-9)",
    "   are valid",
};
} // namespace

CNetDDNSConfig::CNetDDNSConfig(QWidget* parent) : CConfigPage(parent, "CNetDDNSConfig")
{
    setWindowTitle(QStringLiteral("CDDNSConfig"));
    m_keepEdits = false;
    addEntries("comboBoxDDNSType", tr("DDNS Type"), "checkBoxEnable");
    lineEditDomain = addEdit("lineEditDomain", tr("Domain"));
    auto* suffix = new QLabel(kBrandDomainSuffix, this);
    suffix->setObjectName(QStringLiteral("labelDomainText"));
    toolButtonApply = new QToolButton(this);
    toolButtonApply->setText(tr("Apply"));
    toolButtonApply->setObjectName(QStringLiteral("NormalControlButton"));
    addBeside(suffix);
    addBeside(toolButtonApply, 3);
    QLineEdit* user = addEdit("lineEditUserName", tr("User Name"));
    QLineEdit* password = addPassword("lineEditPassword", tr("Password"));
    auto* mac = new QLabel(QStringLiteral("00-00-00-00-00-00"), this);
    mac->setObjectName(QStringLiteral("labelMacText"));
    addRow(tr("Mac"), mac);
    labelDDNSStatusText = new QLabel(tr("Status"), this);
    labelDDNSStatusText->setObjectName(QStringLiteral("labelDDNSStatusText"));
    addRow(tr("DDNS Status"), labelDDNSStatusText);
    QStringList notes;
    for (const char* line : kNotes)
        notes << tr(line);
    auto* notesLabel = new QLabel(notes.join(QLatin1Char('\n')), this);
    notesLabel->setObjectName(QStringLiteral("labelDDNSNotes"));
    addWidgetRow(notesLabel);
    // The captions are listed beside their widgets, so hiding a row leaves no label behind. The
    // domain, user and password stay out of the list because every entry uses them.
    m_brandWidgets = {
        suffix,    toolButtonApply, labelOf(mac), mac, labelOf(labelDDNSStatusText), labelDDNSStatusText,
        notesLabel};
    follow({lineEditDomain, password, user, toolButtonApply});
    // All tables bind the same four controls to different entries, so the controls can show just
    // one entry at a time. Table i has to match ddnsConfig[i].
    for (int i = 0; i < kEntries; ++i) {
        tagOlvar_NetDDNSConfig& entry = record().ddnsConfig[i];
        CFieldTable& table = m_tables[std::size_t(i)];
        table.add(m_enable, entry.Enable);
        table.add(lineEditDomain, WholeText(entry.HostName));
        table.add(user, WholeText(entry.Server.UserName));
        table.add(password, WholeText(entry.Server.Password));
    }
    connect(toolButtonApply, &QToolButton::clicked, this, &CNetDDNSConfig::onBtnApply);
}

QList<CEntryPage::Item> CNetDDNSConfig::items() const
{
    // Each listed name edits the entry of its place in the list.
    QList<Item> list;
    // The smaller count keeps the loop inside vDDNSType even if the device reports more types;
    // zero or less gives an empty list.
    for (int i = 0; i < std::min(record().nTypeNum, kOlvarDDNSTypes); ++i) {
        const QString name = ReadFixedText(record().vDDNSType[i]);
        // A blank name is skipped and takes no number: with names A, blank and B, A edits entry 0
        // and B entry 1.
        if (!name.isEmpty())
            list.append({tr(name.toUtf8().constData()), int(list.size())});
    }
    return list;
}

void CNetDDNSConfig::prepare()
{
    _lDeviceID = bound().lDeviceID;
    _nChannelNo = bound().nChannelNo;
    CEntryPage::prepare();
}

void CNetDDNSConfig::loaded()
{
    CEntryPage::loaded();
    // The brand service's widgets belong to a device that lists no service type of its own.
    if (entries()->count() > 0) {
        for (QWidget* w : m_brandWidgets)
            w->hide();
    }
}

bool CNetDDNSConfig::isValidDomain(const QString& domain)
{
    // The anchors make the whole text count: "cam1" passes, "ab" is too short and "Cam1" fails on
    // its capital.
    static const QRegularExpression kDomain(QStringLiteral("^[0-9a-z]{3,16}$"));
    return kDomain.match(domain).hasMatch();
}

QString CNetDDNSConfig::applyMessage(int result)
{
    for (const ApplyAnswer& a : kApplyAnswers) {
        if (a.code == result)
            return tr(a.text);
    }
    // Reached by any code not in the table, 0 included.
    return tr("Failed!");
}

// The name must be valid even with Enable unchecked, since a removal goes through this same
// request with Enable at 0.
void CNetDDNSConfig::onBtnApply()
{
    const QString domain = lineEditDomain->text();
    if (!isValidDomain(domain)) {
        FancyMessageBox::showMessage(
            tr("Invalid domain name: it must have 3 to 16 characters and no special characters"));
        return;
    }
    const int index = entries()->currentIndex();
    // With nothing selected the index is -1 and entry 0 takes the name.
    tagOlvar_NetDDNSConfig& entry = record().ddnsConfig[index < 0 ? 0 : entries()->itemData(index).toInt()];
    // Just these two fields are written, directly and not through m_tables, so this step does not
    // pick up edits of the user and password.
    entry.Enable = m_enable->isChecked() ? 1 : 0;
    CopyFixedText(entry.HostName, domain);
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannelNo, DeviceConfig_NetDDNS_APPLY, _pConfig,
                                               _nConfigSize);
    FancyMessageBox::showMessage(tr("Connecting..."));
    emit showLoading();
}

void CNetDDNSConfig::onUpdateConfigByType(long, int, int type, char* data, int result)
{
    if (type == DeviceConfig_NetDDNS_APPLY) {
        emit hideLoading();
        // If cam1 was applied earlier and cam2 is answered with -907, the field shows cam1 again.
        if (result == kDomainTaken)
            lineEditDomain->setText(_strLocalName);
        FancyMessageBox::showMessage(applyMessage(result));
        // Taken after the possible restore, so a name already in use is not remembered.
        _strLocalName = lineEditDomain->text();
        // The status lands in a buffer of the window's and is copied here when it answers.
        emit getConfig(DeviceConfig_NetDDNS_ADDR_INFO, reinterpret_cast<char*>(&record().ddnsInConfig),
                       sizeof record().ddnsInConfig);
        return;
    }
    if (type != DeviceConfig_NetDDNS_ADDR_INFO)
        return;
    // With no data the old status stays in the record, and the label below is drawn from that.
    if (data != nullptr && result > 0)
        std::memcpy(&record().ddnsInConfig, data, sizeof record().ddnsInConfig);
    const tagOlvar_NetDDNSInConfig& status = record().ddnsInConfig;
    labelDDNSStatusText->setText(
        status.state == 0 ? tr("Disconnected")
                          : QStringLiteral("%1(%2)").arg(tr("Connected"), ReadFixedText(status.IP)));
}
