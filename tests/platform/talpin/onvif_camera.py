#!/usr/bin/python3
"""A camera on loopback for Talpin's tests: GStreamer's RTSP server (digest on) serves a test pattern, and
a small ONVIF device service in front of it answers what Talpin asks, checking the WS-UsernameToken or
HTTP Digest as a device does. Every operation it is asked for goes to the log file as one line; the first
line, "ready http=H rtsp=R discovery=D", tells the ports."""

import argparse
import base64
import calendar
import hashlib
import http.server
import os
import re
import signal
import socket
import sys
import threading
import time
import xml.etree.ElementTree as ET

try:
    import gi

    gi.require_version("Gst", "1.0")
    gi.require_version("GstRtsp", "1.0")
    gi.require_version("GstRtspServer", "1.0")
    from gi.repository import GLib, Gst, GstRtsp, GstRtspServer
except (ImportError, ValueError) as error:
    print("GStreamer's RTSP server is missing (gir1.2-gst-rtsp-server-1.0, python3-gi): %s" % error,
          file=sys.stderr)
    sys.exit(3)

SOAP = "http://www.w3.org/2003/05/soap-envelope"
WSSE = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"
WSU = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"
TT = "http://www.onvif.org/ver10/schema"

args = None
log_lock = threading.Lock()
preset_count = [0]
pulls = [0]


def log(line):
    with log_lock, open(args.log, "a") as f:
        f.write(line + "\n")


def envelope(body):
    # Prefixes other than Talpin's own, as devices choose theirs.
    return ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" '
            'xmlns:tds="http://www.onvif.org/ver10/device/wsdl" xmlns:trt="http://www.onvif.org/ver10/media/wsdl" '
            'xmlns:tptz="http://www.onvif.org/ver20/ptz/wsdl" xmlns:tev="http://www.onvif.org/ver10/events/wsdl" '
            'xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" xmlns:wsa5="http://www.w3.org/2005/08/addressing" '
            'xmlns:sch="%s" xmlns:ter="http://www.onvif.org/ver10/error"><SOAP-ENV:Body>%s</SOAP-ENV:Body>'
            '</SOAP-ENV:Envelope>' % (SOAP, TT, body)).encode()


REFUSED = envelope('<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>'
                   '<SOAP-ENV:Subcode><SOAP-ENV:Value>ter:NotAuthorized</SOAP-ENV:Value></SOAP-ENV:Subcode>'
                   '</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang="en">Sender not authorized'
                   '</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>')


def device_time():
    return time.time() + args.clock_offset


def iso(t):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t))


def token_ok(root):
    token = root.find(".//{%s}UsernameToken" % WSSE)
    if token is None:
        return False
    user = token.findtext("{%s}Username" % WSSE, "")
    password = token.findtext("{%s}Password" % WSSE, "")
    nonce = base64.b64decode(token.findtext("{%s}Nonce" % WSSE, ""))
    created = token.findtext("{%s}Created" % WSU, "")
    expected = base64.b64encode(hashlib.sha1(nonce + created.encode() + args.password.encode()).digest())
    try:
        stamp = calendar.timegm(time.strptime(created, "%Y-%m-%dT%H:%M:%SZ"))
    except ValueError:
        return False
    return user == args.user and password.encode() == expected and abs(stamp - device_time()) < 30


def digest_ok(header):
    if not header or not header.startswith("Digest "):
        return False
    fields = dict(re.findall(r'(\w+)="?([^",]*)"?', header[7:]))
    ha1 = hashlib.md5(("%s:korvi:%s" % (args.user, args.password)).encode()).hexdigest()
    ha2 = hashlib.md5(("POST:%s" % fields.get("uri", "")).encode()).hexdigest()
    expected = hashlib.md5(("%s:%s:%s:%s:auth:%s" % (ha1, fields.get("nonce"), fields.get("nc"),
                                                      fields.get("cnonce"), ha2)).encode()).hexdigest()
    return fields.get("username") == args.user and fields.get("nonce") == "n0nce" and fields.get("response") == expected


def profiles():
    out = []
    sizes = [(640, 480), (320, 240)] if args.sub else [(640, 480)]
    for i, (w, h) in enumerate(sizes):
        out.append('<trt:Profiles token="prof%d" fixed="true"><sch:Name>p%d</sch:Name>'
                   '<sch:VideoSourceConfiguration token="vsc0"><sch:SourceToken>src0</sch:SourceToken>'
                   '</sch:VideoSourceConfiguration><sch:VideoEncoderConfiguration token="enc%d">'
                   '<sch:Encoding>%s</sch:Encoding><sch:Resolution><sch:Width>%d</sch:Width><sch:Height>%d'
                   '</sch:Height></sch:Resolution></sch:VideoEncoderConfiguration>'
                   '<sch:PTZConfiguration token="ptz0"/></trt:Profiles>'
                   % (i, i, i, "H265" if args.codec == "h265" else "H264", w, h))
    # A profile whose picture Talpin cannot show.
    out.append('<trt:Profiles token="jpeg"><sch:VideoSourceConfiguration token="vsc0"><sch:SourceToken>src0'
               '</sch:SourceToken></sch:VideoSourceConfiguration><sch:VideoEncoderConfiguration token="encj">'
               '<sch:Encoding>JPEG</sch:Encoding><sch:Resolution><sch:Width>1920</sch:Width><sch:Height>1080'
               '</sch:Height></sch:Resolution></sch:VideoEncoderConfiguration></trt:Profiles>')
    return "".join(out)


def answer(op, root, port):
    base = "http://%s:%d/onvif" % (args.address, port)
    text = lambda local: root.findtext(".//{*}" + local, "")
    if op == "GetSystemDateAndTime":
        t = time.gmtime(device_time())
        return ('<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><sch:DateTimeType>Manual'
                '</sch:DateTimeType><sch:UTCDateTime><sch:Time><sch:Hour>%d</sch:Hour><sch:Minute>%d</sch:Minute>'
                '<sch:Second>%d</sch:Second></sch:Time><sch:Date><sch:Year>%d</sch:Year><sch:Month>%d</sch:Month>'
                '<sch:Day>%d</sch:Day></sch:Date></sch:UTCDateTime></tds:SystemDateAndTime>'
                '</tds:GetSystemDateAndTimeResponse>' % (t.tm_hour, t.tm_min, t.tm_sec, t.tm_year, t.tm_mon, t.tm_mday))
    if op == "GetCapabilities":
        # The media service named by an address nobody answers on (the listener is on its own address only):
        # Talpin keeps the dialled host.
        return ('<tds:GetCapabilitiesResponse><tds:Capabilities><sch:Device><sch:XAddr>%s/device_service'
                '</sch:XAddr><sch:IO><sch:InputConnectors>2</sch:InputConnectors><sch:RelayOutputs>1'
                '</sch:RelayOutputs></sch:IO></sch:Device><sch:Events><sch:XAddr>%s/events</sch:XAddr></sch:Events>'
                '<sch:Media><sch:XAddr>http://127.0.0.9:%d/onvif/media</sch:XAddr></sch:Media><sch:PTZ><sch:XAddr>'
                '%s/ptz</sch:XAddr></sch:PTZ></tds:Capabilities></tds:GetCapabilitiesResponse>'
                % (base, base, port, base))
    if op == "GetDeviceInformation":
        return ('<tds:GetDeviceInformationResponse><tds:Manufacturer>Loopback</tds:Manufacturer><tds:Model>'
                'TestCam</tds:Model><tds:FirmwareVersion>1.2.3</tds:FirmwareVersion><tds:SerialNumber>GST0001'
                '</tds:SerialNumber><tds:HardwareId>HW7</tds:HardwareId></tds:GetDeviceInformationResponse>')
    if op == "GetVideoSources":
        return ('<trt:GetVideoSourcesResponse><trt:VideoSources token="src0"><sch:Framerate>25</sch:Framerate>'
                '</trt:VideoSources></trt:GetVideoSourcesResponse>')
    if op == "GetProfiles":
        return "<trt:GetProfilesResponse>%s</trt:GetProfilesResponse>" % profiles()
    if op == "GetStreamUri":
        path = "sub" if text("ProfileToken") == "prof1" else "main"
        # A bare '&' as real cameras send it.
        return ('<trt:GetStreamUriResponse><trt:MediaUri><sch:Uri>rtsp://%s:%d/%s?channel=1&subtype=0'
                '</sch:Uri></trt:MediaUri></trt:GetStreamUriResponse>'
                % (args.stream_host or args.address, args.rtsp_port, path))
    if op == "SetSynchronizationPoint":
        log("SetSynchronizationPoint %s" % text("ProfileToken"))
        return "<trt:SetSynchronizationPointResponse/>"
    if op == "ContinuousMove":
        pt = root.find(".//{%s}PanTilt" % TT)
        zoom = root.find(".//{%s}Zoom" % TT)
        if pt is not None:
            log("ContinuousMove pantilt %s %s" % (pt.get("x"), pt.get("y")))
        if zoom is not None:
            log("ContinuousMove zoom %s" % zoom.get("x"))
        return "<tptz:ContinuousMoveResponse/>"
    if op == "Stop":
        log("Stop")
        return "<tptz:StopResponse/>"
    if op == "SetPreset":
        preset_count[0] += 1
        token = text("PresetToken") or "tok-%d" % preset_count[0]
        log("SetPreset %s %s" % (text("PresetName"), token))
        return "<tptz:SetPresetResponse><tptz:PresetToken>%s</tptz:PresetToken></tptz:SetPresetResponse>" % token
    if op in ("GotoPreset", "RemovePreset"):
        log("%s %s" % (op, text("PresetToken")))
        return "<tptz:%sResponse/>" % op
    if op == "GetPresets":
        return ('<tptz:GetPresetsResponse><tptz:Preset token="old-5"><sch:Name>5</sch:Name></tptz:Preset>'
                '</tptz:GetPresetsResponse>')
    if op == "SetSystemDateAndTime":
        log("SetSystemDateAndTime %s %s-%s-%s" % (text("TZ"), text("Year"), text("Month"), text("Day")))
        # The device's clock follows, so later tokens must be stamped in the new time.
        fields = [int(text(k)) for k in ("Year", "Month", "Day", "Hour", "Minute", "Second")]
        args.clock_offset = calendar.timegm(tuple(fields) + (0, 0, 0)) - time.time()
        return "<tds:SetSystemDateAndTimeResponse/>"
    if op == "SystemReboot":
        log("SystemReboot")
        return "<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>"
    if op == "CreatePullPointSubscription":
        log("CreatePullPointSubscription")
        now = device_time()
        return ('<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa5:Address>%s/pull/1'
                '</wsa5:Address></tev:SubscriptionReference><wsnt:CurrentTime>%s</wsnt:CurrentTime>'
                '<wsnt:TerminationTime>%s</wsnt:TerminationTime></tev:CreatePullPointSubscriptionResponse>'
                % (base, iso(now), iso(now + 60)))
    if op == "PullMessages":
        pulls[0] += 1
        messages = ""
        if pulls[0] == 1:
            messages = ('<wsnt:NotificationMessage><wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/'
                        'topicExpression/ConcreteSet">tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic>'
                        '<wsnt:Message><sch:Message UtcTime="%s" PropertyOperation="Changed"><sch:Source>'
                        '<sch:SimpleItem Name="VideoSourceConfigurationToken" Value="vsc0"/></sch:Source>'
                        '<sch:Data><sch:SimpleItem Name="IsMotion" Value="true"/></sch:Data></sch:Message>'
                        '</wsnt:Message></wsnt:NotificationMessage>' % iso(device_time()))
        else:
            time.sleep(1)
        return "<tev:PullMessagesResponse>%s</tev:PullMessagesResponse>" % messages
    if op in ("Renew", "Unsubscribe"):
        log(op)
        return "<wsnt:%sResponse/>" % op
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def send(self, code, body, extra=()):
        self.send_response(code)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        data = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        root = ET.fromstring(data)
        body = root.find("{%s}Body" % SOAP)
        op = re.sub(r"^\{.*\}", "", body[0].tag) if body is not None and len(body) else ""
        if op != "GetSystemDateAndTime":
            if args.auth == "digest" and not digest_ok(self.headers.get("Authorization")):
                return self.send(401, b"", [("WWW-Authenticate", 'Digest realm="korvi", qop="auth", nonce="n0nce"')])
            if args.auth == "token" and not token_ok(root):
                return self.send(400, REFUSED)
        reply = answer(op, root, self.server.server_address[1])
        if reply is None:
            return self.send(400, envelope('<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver'
                                           '</SOAP-ENV:Value></SOAP-ENV:Code></SOAP-ENV:Fault>'))
        self.send(200, envelope(reply))


def discovery(sock, http_port):
    while True:
        data, peer = sock.recvfrom(65536)
        match = re.search(rb"<[^>]*MessageID>([^<]*)<", data)
        reply = ('<?xml version="1.0"?><e:Envelope xmlns:e="%s" xmlns:w="http://schemas.xmlsoap.org/ws/2004/08/'
                 'addressing" xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery"><e:Header><w:RelatesTo>%s'
                 '</w:RelatesTo></e:Header><e:Body><d:ProbeMatches><d:ProbeMatch><w:EndpointReference><w:Address>'
                 'urn:uuid:0b7e1a5c-0000-4000-8000-00000000cafe</w:Address></w:EndpointReference><d:Types>'
                 'dn:NetworkVideoTransmitter</d:Types><d:Scopes>onvif://www.onvif.org/name/Loop%%20Cam '
                 'onvif://www.onvif.org/hardware/TestCam</d:Scopes><d:XAddrs>http://%s:%d/onvif/'
                 'device_service</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches>'
                 '</e:Body></e:Envelope>' % (SOAP, match.group(1).decode() if match else "", args.address,
                                             http_port)).encode()
        # Devices answer each probe more than once over UDP.
        sock.sendto(reply, peer)
        sock.sendto(reply, peer)


def client_connected(server, client):
    log("RTSP client")

    def setup(client, context):
        _, transport = context.request.get_header(GstRtsp.RTSPHeaderField.TRANSPORT, 0)
        log("SETUP %s" % ("RTP/AVP/TCP" if "TCP" in (transport or "") else "RTP/AVP"))
        return GstRtsp.RTSPStatusCode.OK

    client.connect("pre-setup-request", setup)


def media_configure(factory, media):
    # As a client that joins a camera refreshing by intra slices long after its one IDR picture: pictures
    # keep their parameter sets (for the SDP) and lose their IDR slices (the encoder starts again at one
    # whenever the server seeks), so only recovery points are left to start at.
    def strip_idr(pad, info):
        buffer = info.get_buffer()
        ok, mapped = buffer.map(Gst.MapFlags.READ)
        data = bytes(mapped.data)
        buffer.unmap(mapped)
        starts = (i for i in range(len(data) - 3) if data[i:i + 3] == b"\0\0\1" and data[i + 3] & 0x1F == 5)
        cut = next(starts, None)
        if cut is None:
            return Gst.PadProbeReturn.OK
        while cut > 0 and data[cut - 1] == 0:
            cut -= 1
        replacement = Gst.Buffer.new_wrapped(data[:cut])
        replacement.pts, replacement.dts, replacement.duration = buffer.pts, buffer.dts, buffer.duration
        pad.push(replacement)
        return Gst.PadProbeReturn.DROP

    media.get_element().get_by_name("enc").get_static_pad("src").add_probe(Gst.PadProbeType.BUFFER, strip_idr)


def drop_clients(server):
    server.client_filter(lambda server, client: GstRtspServer.RTSPFilterResult.REMOVE)
    log("dropped sessions")
    return True


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--codec", default="h264")
    parser.add_argument("--sub", action="store_true")
    # The parameter sets only in the SDP, never in the stream, as some cameras send them.
    parser.add_argument("--sdp-only-headers", action="store_true")
    parser.add_argument("--auth", default="token")
    parser.add_argument("--clock-offset", type=float, default=0)
    parser.add_argument("--user", default="admin")
    parser.add_argument("--password", default="secret")
    # Video alone, and a pattern that moves so every picture carries a change, as a benchmark wants it.
    parser.add_argument("--no-audio", action="store_true")
    parser.add_argument("--moving", action="store_true")
    # The loopback address it serves on; a benchmark gives each of its cameras its own.
    parser.add_argument("--address", default="127.0.0.1")
    # Stream URIs on another address, as a camera behind NAT names its private one.
    parser.add_argument("--stream-host", default="")
    # Several slices a picture with the parameter sets before every key slice, as many encoders send them.
    parser.add_argument("--sliced", action="store_true")
    # Periodic intra refresh with recovery-point SEI and no IDR picture, as a client that joins long after
    # the one a camera sent sees the stream.
    parser.add_argument("--intra-refresh", action="store_true")
    # RTP over UDP only: a SETUP asking for TCP interleaving is refused with 461.
    parser.add_argument("--udp-only", action="store_true")
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address(args.address)
    server.set_service("0")
    auth = GstRtspServer.RTSPAuth()
    auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
    token = GstRtspServer.RTSPToken()
    token.set_string("media.factory.role", args.user)
    auth.add_digest(args.user, args.password, token)
    server.set_auth(auth)
    repeat = " config-interval=-1" if args.sliced else ""
    if args.codec == "h265":
        slices = ' option-string="slices=4"' if args.sliced else ""
        encode = ("x265enc tune=zerolatency speed-preset=ultrafast key-int-max=25%s ! rtph265pay name=pay0 pt=96%s"
                  % (slices, repeat))
    else:
        headers = ' option-string="repeat-headers=0"' if args.sdp_only_headers else ""
        if args.sliced:
            headers += " sliced-threads=true threads=4"
        if args.intra_refresh:
            headers += " intra-refresh=true name=enc"
        # Start codes, so the pictures can be cut where their NAL units begin.
        form = " ! video/x-h264,stream-format=byte-stream" if args.intra_refresh else ""
        encode = ("x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25%s%s ! rtph264pay name=pay0 pt=96%s"
                  % (headers, form, repeat))
    mounts = server.get_mount_points()
    for path, (w, h), audio in (("/main", (640, 480), True), ("/sub", (320, 240), False)):
        factory = GstRtspServer.RTSPMediaFactory()
        source = "videotestsrc is-live=true%s" % (" horizontal-speed=4" if args.moving else "")
        launch = "( %s ! video/x-raw,width=%d,height=%d,framerate=25/1 ! %s" % (source, w, h, encode)
        if audio and not args.no_audio:
            launch += " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1"
        factory.set_launch(launch + " )")
        if args.intra_refresh:
            factory.connect("media-configure", media_configure)
        # A media refused over TCP is not left half set up for the next client.
        factory.set_shared(not args.udp_only)
        if args.udp_only:
            factory.set_protocols(GstRtsp.RTSPLowerTrans.UDP)
        factory.add_role_from_structure(Gst.Structure.from_string(
            "%s, media.factory.access=(boolean)true, media.factory.construct=(boolean)true" % args.user)[0])
        mounts.add_factory(path, factory)
    server.connect("client-connected", client_connected)
    server.attach(None)
    # SIGUSR1 ends every RTSP session, as a server that drops one stream does.
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, drop_clients, server)
    args.rtsp_port = server.get_bound_port()

    httpd = http.server.ThreadingHTTPServer((args.address, 0), Handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((args.address, 0))
    threading.Thread(target=discovery, args=(udp, httpd.server_address[1]), daemon=True).start()
    log("ready http=%d rtsp=%d discovery=%d" % (httpd.server_address[1], args.rtsp_port, udp.getsockname()[1]))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
