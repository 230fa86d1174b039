#include "platform/mmc/processhooks.h"

#include <QCoreApplication>
#include <QVariant>
#include <map>
#include <string>

namespace qmmc {
namespace {

constexpr char kChangeHook[] = "qmmc.propertyChangeHook";
constexpr char kHelpHook[] = "qmmc.propertyHelpHook";

std::map<std::string, quintptr>& LocalHooks()
{
    static std::map<std::string, quintptr> hooks;
    return hooks;
}

quintptr Get(const char* name)
{
    if (QCoreApplication* app = QCoreApplication::instance()) return app->property(name).value<quintptr>();
    return LocalHooks()[name];
}

quintptr Set(const char* name, quintptr value)
{
    const quintptr previous = Get(name);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(name, value ? QVariant::fromValue(value) : QVariant());
    else
        LocalHooks()[name] = value;
    return previous;
}

} // namespace

PropertyChangeHook SetPropertyChangeHook(PropertyChangeHook hook)
{
    return reinterpret_cast<PropertyChangeHook>(Set(kChangeHook, reinterpret_cast<quintptr>(hook)));
}

PropertyHelpHook SetPropertyHelpHook(PropertyHelpHook hook)
{
    return reinterpret_cast<PropertyHelpHook>(Set(kHelpHook, reinterpret_cast<quintptr>(hook)));
}

PropertyChangeHook CurrentPropertyChangeHook()
{
    return reinterpret_cast<PropertyChangeHook>(Get(kChangeHook));
}

PropertyHelpHook CurrentPropertyHelpHook()
{
    return reinterpret_cast<PropertyHelpHook>(Get(kHelpHook));
}

} // namespace qmmc
