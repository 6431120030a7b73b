/*
 * Converts alarm linkage between an XML tree and two maps: sources, keyed by device, channel and
 * channel type, and global settings, keyed by alarm type. Loading fills the sources through
 * parseXmlInside; saving builds a fresh tree from both maps in packetXmlInside. The maps own their
 * objects, so a pointer handed out ends when its entry is replaced, deleted or cleared. The walk
 * position lives in the object, so one walk over the sources runs at a time.
 */
#include "XMLAlarmLink.h"

#include "XmlFile.h"

#include <string>

namespace {
// Pairs an alarm type with its element name. Reading and writing share these names, so a changed
// spelling makes the elements of existing files look absent.
struct TypeElement
{
    int16_t type;
    const char* name;
};
// The written and read order of the named types.
constexpr TypeElement kTypes[] = {{XAT_MOTION_DETECT, "MotionDetecet"},
                                  {XAT_VIDEO_LOST, "VideoLost"},
                                  {XAT_ALARM_SENSOR, "AlarmSensor"},
                                  {XAT_VIDEO_SHELTER, "VideoShelter"}};

// Reads straight into the type, so when one attribute fails, the fields ahead of it already hold
// values from the file.
bool readType(const TiXmlElement* element, XMLAlarmType& type)
{
    using XmlFile::ReadNumber;
    return ReadNumber(element, "AlarmRecord", type.m_nAlarmRecordEnable) &&
           ReadNumber(element, "TimeBefore", type.m_nTimeBeforeAlarm) &&
           ReadNumber(element, "TimeAfter", type.m_nTimeAfterAlarm) &&
           ReadNumber(element, "Emap", type.m_nEmap) && ReadNumber(element, "Capture", type.m_nCapture) &&
           ReadNumber(element, "Sound", type.m_nSound);
}

bool readPolicy(const TiXmlElement* element, XMLAlarmPolicy& policy)
{
    using XmlFile::ReadNumber;
    return ReadNumber(element, "DevID", policy.m_lDevID) &&
           ReadNumber(element, "Channel", policy.m_nChannel) &&
           ReadNumber(element, "window", policy.m_nwindow) &&
           ReadNumber(element, "stayTime", policy.m_nstay) &&
           ReadNumber(element, "Prepoint", policy.m_nPrePoint) &&
           ReadNumber(element, "Decoder", policy.m_lDecoderID) &&
           ReadNumber(element, "DecoderChanner", policy.m_nDecoderChannel);
}
} // namespace

// Builds the map key: 10, 2, 1 gives "10:2:1". The colons keep 1, 12, 0 and 11, 2, 0 apart. As ':'
// sorts after the digits, "10:0:0" comes even before "1:0:0" in a walk and in the saved file.
std::string XMLAlarmLink::key(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
{
    return std::to_string(lDevID) + ':' + std::to_string(nChannel) + ':' + std::to_string(nChannelType);
}

int XMLAlarmLink::loadFile(const char* path)
{
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    if (loaded != 0)
        return loaded;
    // Cleared only once the document has loaded, so a missing or malformed file leaves the sources
    // as they were. A later error in parseXmlInside does not bring them back.
    clearSources();
    return parseXmlInside(doc);
}

int XMLAlarmLink::saveFile(const char* path) const
{
    if (!path)
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    packetXmlInside(doc);
    return XmlFile::Save(path, doc);
}

// Adds to the sources already held; clearing is left to loadFile. An error returns at once and
// keeps the devices read up to then, the last one possibly incomplete.
int XMLAlarmLink::parseXmlInside(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("AlarmLink");
    if (!root)
        return XmlFile::kNoRoot;
    for (const TiXmlElement* device = root->FirstChildElement("AlarmDevice"); device;
         device = device->NextSiblingElement("AlarmDevice")) {
        uint32_t devID = 0;
        int16_t channel = 0;
        int16_t channelType = 0;
        if (!XmlFile::ReadNumber(device, "DevID", devID) ||
            !XmlFile::ReadNumber(device, "Channel", channel) ||
            !XmlFile::ReadNumber(device, "ChannelType", channelType))
            return XmlFile::kNoNumber;
        // A second AlarmDevice with the same three numbers replaces the first with all its types,
        // so the last one in the file counts.
        XMLAlarmSource* source = addSource(devID, channel, channelType);
        for (const TypeElement& named : kTypes) {
            const TiXmlElement* element = device->FirstChildElement(named.name);
            if (!element)
                continue;
            XMLAlarmType* type = source->addAlarmType(named.type);
            if (!readType(element, *type))
                return XmlFile::kNoNumber;
            for (const TiXmlElement* item = element->FirstChildElement("Policy"); item;
                 item = item->NextSiblingElement("Policy")) {
                XMLAlarmPolicy policy;
                if (!readPolicy(item, policy))
                    return XmlFile::kNoNumber;
                type->addPolicy(policy);
            }
        }
    }
    return 0;
}

int XMLAlarmLink::packetXmlInside(TiXmlDocument& doc) const
{
    using XmlFile::SetNumber;
    XmlFile::AddDeclaration(doc);
    auto* root = new TiXmlElement("AlarmLink");
    TiXmlElement* set = XmlFile::AddChild(root, "AlarmSet");
    for (const TypeElement& named : kTypes) {
        const XMLAlarmGlobal* global = getAlarmGlobal(named.type);
        if (!global)
            continue;
        TiXmlElement* element = XmlFile::AddChild(set, named.name);
        SetNumber(element, "Enable", global->m_nEnable);
        SetNumber(element, "Sound", global->m_nSound);
        SetNumber(element, "Capture", global->m_nCapture);
        // strnlen stops at the array size, so a path that fills all 256 bytes without a terminator
        // is not read past its end.
        element->SetAttribute("SoundPath",
                              std::string(global->m_szoundPath, strnlen(global->m_szoundPath, 256)));
    }
    for (const auto& [sourceKey, source] : m_sources) {
        TiXmlElement* device = XmlFile::AddChild(root, "AlarmDevice");
        SetNumber(device, "DevID", source->getDevID());
        SetNumber(device, "Channel", source->getChannel());
        SetNumber(device, "ChannelType", source->getChannelType());
        for (const TypeElement& named : kTypes) {
            XMLAlarmType* type = source->getAlarmType(named.type);
            if (!type)
                continue;
            TiXmlElement* element = XmlFile::AddChild(device, named.name);
            SetNumber(element, "AlarmRecord", type->m_nAlarmRecordEnable);
            SetNumber(element, "TimeBefore", type->m_nTimeBeforeAlarm);
            SetNumber(element, "TimeAfter", type->m_nTimeAfterAlarm);
            SetNumber(element, "Emap", type->m_nEmap);
            SetNumber(element, "Capture", type->m_nCapture);
            SetNumber(element, "Sound", type->m_nSound);
            XMLAlarmPolicy policy;
            // This moves the type's own cursor although the method is const: a caller's walk over
            // the same policies is at its end afterwards and has to start again with firstPolicy.
            for (int more = type->firstPolicy(policy); more == 0; more = type->nextPolicy(policy)) {
                TiXmlElement* item = XmlFile::AddChild(element, "Policy");
                SetNumber(item, "DevID", policy.m_lDevID);
                SetNumber(item, "Channel", policy.m_nChannel);
                SetNumber(item, "window", policy.m_nwindow);
                SetNumber(item, "Prepoint", policy.m_nPrePoint);
                SetNumber(item, "stayTime", policy.m_nstay);
                SetNumber(item, "Decoder", policy.m_lDecoderID);
                SetNumber(item, "DecoderChanner", policy.m_nDecoderChannel);
            }
        }
    }
    // The document takes ownership of the root and the whole tree below it.
    doc.LinkEndChild(root);
    return 0;
}

bool XMLAlarmLink::isSourceExist(uint32_t lDevID, int16_t nChannel, int16_t nChannelType) const
{
    return m_sources.count(key(lDevID, nChannel, nChannelType)) != 0;
}

XMLAlarmSource* XMLAlarmLink::getSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType) const
{
    const auto found = m_sources.find(key(lDevID, nChannel, nChannelType));
    return found == m_sources.end() ? nullptr : found->second.get();
}

// Replaces rather than merges: a source already under this key is destroyed with its types. Use
// getSource to change what is there.
XMLAlarmSource* XMLAlarmLink::addSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
{
    auto& slot = m_sources[key(lDevID, nChannel, nChannelType)];
    slot = std::make_unique<XMLAlarmSource>(lDevID, nChannel, nChannelType);
    return slot.get();
}

// Takes ownership, so the source must come from new and must not be held here already, as reset
// deletes the previous entry of the key. The key is built from the source's numbers at this
// moment.
void XMLAlarmLink::addSource(XMLAlarmSource* source)
{
    if (source)
        m_sources[key(source->getDevID(), source->getChannel(), source->getChannelType())].reset(source);
}

// A walk may go on after a deletion, even of the source it just gave, because its position is a
// key and not a map iterator.
int XMLAlarmLink::delSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
{
    return m_sources.erase(key(lDevID, nChannel, nChannelType)) ? 0 : -1;
}

void XMLAlarmLink::clearSources()
{
    m_sources.clear();
    m_sourceIter.reset();
}

XMLAlarmSource* XMLAlarmLink::getFirstSource()
{
    m_sourceIter.reset();
    if (m_sources.empty())
        return nullptr;
    m_sourceIter = m_sources.begin()->first;
    return m_sources.begin()->second.get();
}

XMLAlarmSource* XMLAlarmLink::getNextSource()
{
    if (!m_sourceIter)
        return nullptr;
    // Finds the first key greater than the remembered one, whether or not that one still exists:
    // with "1:0:0" deleted, the walk moves on to "2:0:0". Sources added behind the position are
    // not visited.
    const auto next = m_sources.upper_bound(*m_sourceIter);
    if (next == m_sources.end()) {
        // Further calls now give null until getFirstSource starts a new walk.
        m_sourceIter.reset();
        return nullptr;
    }
    m_sourceIter = next->first;
    return next->second.get();
}

XMLAlarmGlobal* XMLAlarmLink::addAlarmGlobal(int16_t type)
{
    auto& slot = m_globalset[type];
    slot = std::make_unique<XMLAlarmGlobal>(type);
    return slot.get();
}

XMLAlarmGlobal* XMLAlarmLink::getAlarmGlobal(int16_t type) const
{
    const auto found = m_globalset.find(type);
    return found == m_globalset.end() ? nullptr : found->second.get();
}

int XMLAlarmLink::DelAlarmGlobal(int16_t type)
{
    return m_globalset.erase(type) ? 0 : -1;
}

int XMLAlarmLink::copy(const XMLAlarmLink* other)
{
    if (!other)
        return -1;
    // Without this check the clearing below would empty the very object being copied.
    if (other == this)
        return 0;
    clearSources();
    m_globalset.clear();
    for (const auto& [sourceKey, source] : other->m_sources)
        addSource(source->clone());
    for (const auto& [type, global] : other->m_globalset)
        m_globalset[type] = std::make_unique<XMLAlarmGlobal>(*global);
    return 0;
}

// The caller owns the result. The walk position is not carried over.
XMLAlarmLink* XMLAlarmLink::clone() const
{
    auto* copied = new XMLAlarmLink();
    copied->copy(this);
    return copied;
}
