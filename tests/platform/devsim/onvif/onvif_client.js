// An outside ONVIF client (the npm "onvif" package) driving a devsim device; prints one JSON line per step.
//   node onvif_client.js walk|refused|events HOST PORT USER PASSWORD
//   node onvif_client.js discover
'use strict';
const onvif = require('onvif');

const [mode, host, port, user, password] = process.argv.slice(2);

function print(step, value) {
    console.log(JSON.stringify({step: step, value: value}));
}

function fail(step, err) {
    print(step, {error: err ? String(err.message || err) : 'no answer'});
    process.exit(1);
}

// Node-style calls as promises, so the walk reads in order.
function call(cam, name, ...args) {
    return new Promise((resolve, reject) => {
        cam[name](...args, (err, value) => (err ? reject(err) : resolve(value)));
    });
}

async function walk(cam) {
    await call(cam, 'connect');
    print('timeShiftSeconds', Math.round(cam.timeShift / 1000 - (Date.now() / 1000 - process.uptime())));
    print('profiles', cam.profiles.map(p => [p.$.token, p.videoEncoderConfiguration.encoding,
        p.videoEncoderConfiguration.resolution.width, p.videoEncoderConfiguration.resolution.height].join(' ')));
    print('information', await call(cam, 'getDeviceInformation'));
    print('uri', (await call(cam, 'getStreamUri', {protocol: 'RTSP', profileToken: cam.profiles[1].$.token})).uri);
    await call(cam, 'continuousMove', {x: -0.5, y: 0, zoom: 0});
    print('moved', true);
    await call(cam, 'stop', {panTilt: true, zoom: true});
    print('stopped', true);
    await call(cam, 'setPreset', {presetName: 'door'});
    const presets = await call(cam, 'getPresets', {});
    print('presets', presets);
    await call(cam, 'gotoPreset', {preset: presets.door});
    print('went', presets.door);
    await call(cam, 'removePreset', {presetToken: presets.door});
    print('presetsAfterRemove', await call(cam, 'getPresets', {}));
    const set = await call(cam, 'setSystemDateAndTime', {
        dateTimeType: 'Manual', daylightSavings: false, timezone: 'CST-8',
        dateTime: new Date(Date.UTC(2030, 0, 2, 3, 4, 5))});
    print('time', set.toISOString());
    const interfaces = await call(cam, 'getNetworkInterfaces');
    print('mac', (Array.isArray(interfaces) ? interfaces[0] : interfaces).info.hwAddress);
    await call(cam, 'setSynchronizationPoint', {profileToken: cam.profiles[0].$.token});
    print('keyFrame', true);
    print('reboot', await call(cam, 'systemReboot'));
}

async function refused(cam) {
    await call(cam, 'connect');
    try {
        await call(cam, 'getDeviceInformation');
    } catch (err) {
        print('refused', String(err.message || err));
        return;
    }
    fail('refused', 'the device took the wrong password');
}

async function events(cam) {
    await call(cam, 'connect');
    await call(cam, 'createPullPointSubscription');
    await call(cam, 'renew', {});
    print('subscribed', true);
    // Two events are sent: motion, then an alarm input.
    const seen = [];
    for (let i = 0; i < 10 && seen.length < 2; ++i) {
        const messages = await call(cam, 'pullMessages', {timeout: 5000, messageLimit: 10});
        if (messages && messages.notificationMessage)
            seen.push(...[].concat(messages.notificationMessage));
    }
    print('messages', seen);
    if (seen.length < 2)
        fail('events', 'fewer events arrived than were sent');
    await call(cam, 'unsubscribe');
}

function discover() {
    onvif.Discovery.probe({timeout: 5000, resolve: false}, (err, matches) => {
        if (err)
            fail('discover', err);
        print('found', matches.map(m => m.probeMatches.probeMatch.XAddrs));
        process.exit(0);
    });
}

if (mode === 'discover') {
    discover();
} else {
    const cam = new onvif.Cam({hostname: host, port: Number(port), username: user, password: password,
        timeout: 20000, autoconnect: false});
    const steps = {walk: walk, refused: refused, events: events}[mode];
    steps(cam).then(() => process.exit(0), err => fail(mode, err));
}
