/*
 * Registers a plain data component: the route's fields get their names and descriptions here, with
 * no behaviour of their own.
 */
#include "campaign/LevelRoute.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(LevelRoute) {
    c.summary("The drive of one level for the autopilot: waypoints on the road from the vehicle's start to the "
              "level's end, in order, and stops where the vehicle waits for something to show. The level's own "
              "logic never reads it.");
    c.field("waypoints", &LevelRoute::waypoints)
        .meaning("World positions on the road, in driving order.");
    c.field("cruiseSpeed", &LevelRoute::cruiseSpeed)
        .meaning("Speed in m/s the autopilot keeps between bends.");
    c.field("stopAt", &LevelRoute::stopAt)
        .meaning("Indexes of the waypoints where the vehicle halts.");
    // Paired with stopAt by position: with stopAt {3, 7} and a single waitFor entry, that entry
    // belongs to waypoint 3, and waypoint 7 is a stop for good.
    c.field("waitFor", &LevelRoute::waitFor)
        .meaning("For each stop, the object whose showing lets the vehicle drive on; empty (or none given): it waits "
                 "for good.");
}
