/*
 * Holds the XML namespace names as inline constants, so the sources that include it share one
 * object of each. XML compares these names character by character: they are identifiers, not pages
 * to fetch, and a changed slash or version no longer matches.
 */
#pragma once

#include <QString>

// The namespace URIs of what Talpin sends and reads.
namespace onvifns {
inline const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kDevice = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");
inline const QString kMedia = QStringLiteral("http://www.onvif.org/ver10/media/wsdl");
inline const QString kPtz = QStringLiteral("http://www.onvif.org/ver20/ptz/wsdl");
inline const QString kEvents = QStringLiteral("http://www.onvif.org/ver10/events/wsdl");
inline const QString kNotification = QStringLiteral("http://docs.oasis-open.org/wsn/b-2");
inline const QString kSchema = QStringLiteral("http://www.onvif.org/ver10/schema");
inline const QString kAddressing = QStringLiteral("http://www.w3.org/2005/08/addressing");
// WS-Discovery of 2005/04 is defined over this older addressing namespace, so the two addressing
// names are not interchangeable.
inline const QString kAddressing2004 = QStringLiteral("http://schemas.xmlsoap.org/ws/2004/08/addressing");
inline const QString kDiscovery = QStringLiteral("http://schemas.xmlsoap.org/ws/2005/04/discovery");
inline const QString kSecurity =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
inline const QString kUtility =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
} // namespace onvifns
