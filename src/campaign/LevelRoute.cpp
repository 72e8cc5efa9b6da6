/*
 * Contains no logic, only the registration that exposes the route's four fields by name.
 */
#include "campaign/LevelRoute.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(LevelRoute) {
    c.field("waypoints", &LevelRoute::waypoints);
    c.field("cruiseSpeed", &LevelRoute::cruiseSpeed);
    c.field("stopAt", &LevelRoute::stopAt);
    c.field("waitFor", &LevelRoute::waitFor);
}
