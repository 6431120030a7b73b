/*
 * Finds the configuration window a widget belongs to by climbing its parent chain, and reads the
 * bound device and channel from it.
 */
#include "devconfig/ConfigWindow.h"

#include "devconfig/CConfigPageBase.h"

IConfigWindow* ConfigWindowOf(const QObject* widget)
{
    for (QObject* o = const_cast<QObject*>(widget); o != nullptr; o = o->parent()) {
        if (const auto* page = qobject_cast<const CConfigPageBase*>(o); page && page->handedWindow())
            return page->handedWindow();
        if (auto* window = dynamic_cast<IConfigWindow*>(o))
            return window;
    }
    return nullptr;
}

const DeviceConfigCommonInfo& BoundOf(const QObject* widget)
{
    // Static because callers get a reference, which must outlive this call.
    static const DeviceConfigCommonInfo unbound{};
    const IConfigWindow* window = ConfigWindowOf(widget);
    return window != nullptr ? window->bound() : unbound;
}
