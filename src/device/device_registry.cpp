/*
 * Maps each device id string to its model's profile through one function-local static map built on
 * the first call, so every lookup returns the same profile object. get looks an id up and gives
 * nullptr when it is absent; ids lists the keys in the map's insertion order.
 */
#include "device/device_registry.h"

#include "device/profiles/corvel.h"
#include "device/profiles/fenrik.h"
#include "device/profiles/gallix.h"
#include "device/profiles/pirok.h"
#include "device/profiles/quimbel.h"
#include "device/profiles/rovane.h"
#include "device/profiles/rovane2.h"
#include "device/profiles/sundra.h"
#include "device/profiles/sundra2.h"
#include "device/profiles/wenlo.h"

namespace {

const OrderedMap<QString, const DeviceProfile *> &profiles()
{
    // Built once, on the first call of get or ids; each profile accessor runs then.
    static const OrderedMap<QString, const DeviceProfile *> map{
        {"tavrik-corvel", &corvelProfile()},   {"tavrik-sundra", &sundraProfile()},
        {"tavrik-sundra2", &sundra2Profile()}, {"tavrik-pirok", &pirokProfile()},
        {"tavrik-rovane", &rovaneProfile()},   {"tavrik-rovane2", &rovane2Profile()},
        {"tavrik-quimbel", &quimbelProfile()}, {"tavrik-wenlo", &wenloProfile()},
        {"tavrik-fenrik", &fenrikProfile()},   {"tavrik-gallix", &gallixProfile()},
    };
    return map;
}

} // namespace

const DeviceProfile *DeviceRegistry::get(const QString &id)
{
    return profiles().valueOr(id, nullptr);
}

QStringList DeviceRegistry::ids() { return profiles().keys(); }
